#pragma once
// GfxObject: the base of every wrapper. A wrapper owns at most one native object (a Qt value
// behind a pointer) and is never copied, so one object is never freed twice.
#include <memory>
#include <utility>

namespace lorvane::gfx {

template <class Native>
class GfxObject {
public:
    using NativeType = Native;

    GfxObject(const GfxObject &) = delete;
    GfxObject &operator=(const GfxObject &) = delete;
    GfxObject(GfxObject &&) = delete;
    GfxObject &operator=(GfxObject &&) = delete;

    Native *native_handle() const { return native_.get(); }
    // Makes the wrapper own `native` (or nothing). Unlike GDI+, an object held before is freed
    // rather than leaked.
    void attach_native_handle(std::unique_ptr<Native> native) { native_ = std::move(native); }
    // Gives the object up without freeing it.
    std::unique_ptr<Native> detach_native_handle() { return std::move(native_); }
    bool has_object() const { return native_ != nullptr; }

protected:
    GfxObject() = default;
    ~GfxObject() = default;

    std::unique_ptr<Native> native_;
};

} // namespace lorvane::gfx
