#pragma once
// The parts of a zip container held in memory (an .xlsx file), read through libzip with the
// bounds of an outside file: the inflated bytes are counted as they come, never taken from the
// sizes the container declares.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sheets/sheet_types.h"

struct zip;

namespace lorvane::sheets {

class ZipArchive final {
public:
    // Opens the container in `bytes`, which must outlive the archive. Nullopt with `failure` set
    // when it is no zip file or holds too many entries.
    static std::optional<ZipArchive> open(std::string_view bytes, ReadFailure &failure);

    ZipArchive(ZipArchive &&) noexcept;
    ZipArchive &operator=(ZipArchive &&) noexcept;
    ~ZipArchive();

    bool contains(std::string_view name) const;

    // Hands the inflated bytes of part `name` to `take` piece by piece (`take` returns false to
    // stop). Fails when the part is missing or damaged, or inflates beyond `max_bytes` or beyond
    // the zip-bomb ratio; the reason names the part.
    using TakeBytes = std::function<bool(std::string_view piece)>;
    std::optional<ReadFailure> read_part(std::string_view name, std::size_t max_bytes, const TakeBytes &take) const;

private:
    explicit ZipArchive(struct zip *archive);
    struct Closer {
        void operator()(struct zip *archive) const;
    };
    std::unique_ptr<struct zip, Closer> archive_;
};

} // namespace lorvane::sheets
