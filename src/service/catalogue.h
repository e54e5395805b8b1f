#pragma once
// One catalogue of the service: the records it answers a lookup with.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/text.h"

namespace lorvane::service {

class Catalogue {
public:
    virtual ~Catalogue() = default;
    // The record of `isbn` (matching form, see leading_isbn), or nullopt.
    virtual std::optional<Bytes> find(std::string_view isbn) const = 0;
    // Up to `count` ISBNs that this catalogue finds, for people trying the service.
    virtual std::vector<std::string> sample_isbns(std::size_t count) const = 0;
};

// Demo catalogue `number` (1..4): records made on demand from the book number.
std::unique_ptr<Catalogue> make_demo_catalogue(int number);

// Records loaded from ISO 2709 bytes, served exactly as they stand. Every $a of fields 010
// and 020 that begins with an ISBN is indexed; the first record in file order wins an ISBN.
// A record whose directory cannot be read is kept (it is simply not found by any ISBN).
class FileCatalogue final : public Catalogue {
public:
    explicit FileCatalogue(Bytes file_bytes);
    FileCatalogue(const FileCatalogue &) = delete; // records_ points into bytes_
    FileCatalogue &operator=(const FileCatalogue &) = delete;

    std::optional<Bytes> find(std::string_view isbn) const override;
    std::vector<std::string> sample_isbns(std::size_t count) const override;

    std::size_t record_count() const { return records_.size(); }
    std::size_t isbn_count() const { return index_.size(); }
    // The records in file order.
    const std::vector<std::string_view> &records() const { return records_; }

private:
    Bytes bytes_;
    std::vector<std::string_view> records_;
    std::unordered_map<std::string, std::size_t> index_;
    std::vector<std::string> isbns_in_order_;
};

// Reads a whole ISO 2709 file; null when it cannot be read.
std::unique_ptr<FileCatalogue> load_catalogue_file(const std::filesystem::path &file);

} // namespace lorvane::service
