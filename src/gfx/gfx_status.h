#pragma once
// GfxLastStatus: the status of the most recent graphics-layer call, in the GDI+ numbering, so
// that the skin code reads the same values as the Windows program it mirrors.
#include <cstdint>

namespace lorvane::gfx {

enum class GfxStatus : std::int32_t {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
    ProfileNotFound = 21,
};

// One value per thread: a call on another thread never overwrites the status a caller is
// about to read (each thread that paints has its own).
inline thread_local std::int32_t GfxLastStatus = 0;

// Stores `status` as the last status; true when it is Ok.
inline bool gfx_report(GfxStatus status)
{
    GfxLastStatus = static_cast<std::int32_t>(status);
    return status == GfxStatus::Ok;
}

inline GfxStatus gfx_last_status()
{
    return static_cast<GfxStatus>(GfxLastStatus);
}

} // namespace lorvane::gfx
