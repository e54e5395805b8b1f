/*
 * Wraps a libzip archive opened over caller-owned memory and finds parts through locate, which
 * tries the exact name before a case-blind match. open checks that the bytes form a container and
 * that its entry count is within limits. read_part inflates a part in 64 KiB pieces into a
 * callback, counting the bytes itself and refusing a part that grows past the caller's cap or too
 * far beyond its compressed size. Each failure names its part through failure_with.
 */
#include "sheets/zip_archive.h"

#include <array>
#include <zip.h>

#include "sheets/sheet_limits.h"
#include "sheets/sheet_texts.h"

namespace lorvane::sheets {
namespace {

struct FileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

std::int64_t locate(zip_t *archive, std::string_view name)
{
    const std::string zero_ended(name);
    const zip_int64_t exact = zip_name_locate(archive, zero_ended.c_str(), 0);
    // Exact first, so an entry differing from another only in case still finds itself; the
    // case-blind lookup is only a fallback.
    return exact >= 0 ? exact : zip_name_locate(archive, zero_ended.c_str(), ZIP_FL_NOCASE);
}

ReadFailure failure_with(std::string_view text, std::string_view part)
{
    return ReadFailure{Text(text) + Text(part)};
}

} // namespace

void ZipArchive::Closer::operator()(struct zip *archive) const
{
    zip_discard(archive); // read only: nothing to write back
}

ZipArchive::ZipArchive(struct zip *archive) : archive_(archive) {}
ZipArchive::ZipArchive(ZipArchive &&) noexcept = default;
ZipArchive &ZipArchive::operator=(ZipArchive &&) noexcept = default;
ZipArchive::~ZipArchive() = default;

std::optional<ZipArchive> ZipArchive::open(std::string_view bytes, ReadFailure &failure)
{
    // Preset so every early nullopt carries the not-a-workbook reason; cleared only on success.
    failure = ReadFailure{Text(texts::kNotWorkbook)};
    zip_error_t error;
    zip_error_init(&error);
    // freep 0: the source does not own `bytes`, hence the rule that they outlive the archive.
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_error_fini(&error);
    if (source == nullptr)
        return std::nullopt;
    zip_error_init(&error);
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        // A failed open leaves the source to the caller to free; once opened, discarding the
        // archive frees it.
        zip_source_free(source);
        return std::nullopt;
    }
    // Wrapped before the entry count is checked, so a refused archive is discarded on that return
    // as well.
    ZipArchive opened(archive);
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    if (entries < 0 || static_cast<std::uint64_t>(entries) > limits::kMaxEntries) {
        failure = ReadFailure{Text(texts::kTooManyEntries)};
        return std::nullopt;
    }
    failure = {};
    return opened;
}

bool ZipArchive::contains(std::string_view name) const
{
    return locate(archive_.get(), name) >= 0;
}

std::optional<ReadFailure> ZipArchive::read_part(std::string_view name, std::size_t max_bytes,
                                                 const TakeBytes &take) const
{
    const std::int64_t index = locate(archive_.get(), name);
    if (index < 0)
        return failure_with(texts::kPartMissing, name);
    zip_stat_t info;
    zip_stat_init(&info);
    // The compressed size must be known, since the ratio check below compares against it.
    if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &info) != 0 ||
        (info.valid & ZIP_STAT_COMP_SIZE) == 0)
        return failure_with(texts::kPartDamaged, name);
    // A part the container itself declares too large is refused before any byte is inflated.
    if ((info.valid & ZIP_STAT_SIZE) != 0 && info.size > max_bytes)
        return failure_with(texts::kZipBomb, name);
    const std::unique_ptr<zip_file_t, FileCloser> file(
        zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0));
    if (!file)
        return failure_with(texts::kPartDamaged, name);
    const std::uint64_t compressed = info.comp_size;
    std::array<char, 65536> buffer;
    std::uint64_t inflated = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
        if (got < 0)
            return failure_with(texts::kPartDamaged, name);
        // End of the part.
        if (got == 0)
            return std::nullopt;
        inflated += static_cast<std::uint64_t>(got);
        // Two bounds on the running count: the caller's cap always, and once past kBombFloorBytes,
        // more than kBombRatio inflated bytes per compressed byte; small parts skip the ratio
        // test.
        if (inflated > max_bytes || (inflated > limits::kBombFloorBytes && inflated / limits::kBombRatio > compressed))
            return failure_with(texts::kZipBomb, name);
        // A stop asked for by `take` ends the read without failure.
        if (!take(std::string_view(buffer.data(), static_cast<std::size_t>(got))))
            return std::nullopt;
    }
}

} // namespace lorvane::sheets
