/*
 * Puts two kinds of catalogue behind one interface. Demo catalogues build a record on demand for a
 * book they hold. File catalogues split ISO 2709 bytes into records once and index them by ISBN.
 * Both answer find with a copy of a record's bytes, and sample_isbns with the first ISBNs they
 * hold.
 */
#include "service/catalogue.h"

#include <algorithm>
#include <optional>

#include "platform/files.h"
#include "service/demo_data.h"
#include "service/isbn.h"
#include "service/iso2709.h"

namespace lorvane::service {

namespace {

class DemoCatalogue final : public Catalogue {
public:
    explicit DemoCatalogue(int number) : number_(number) {}

    std::optional<Bytes> find(std::string_view isbn) const override
    {
        const auto book = demo_book(isbn);
        if (!book || !demo_holds(number_, *book))
            return std::nullopt;
        return demo_record(number_, *book);
    }

    std::vector<std::string> sample_isbns(std::size_t count) const override
    {
        // Demo catalogue n reads the ISBN list at index n − 1 of the demo data.
        const auto &held = demo_data().catalogue[static_cast<std::size_t>(number_ - 1)];
        return {held.begin(), held.begin() + static_cast<std::ptrdiff_t>(std::min(count, held.size()))};
    }

private:
    int number_;
};

} // namespace

std::unique_ptr<Catalogue> make_demo_catalogue(int number)
{
    return std::make_unique<DemoCatalogue>(number);
}

FileCatalogue::FileCatalogue(Bytes file_bytes) : bytes_(std::move(file_bytes))
{
    // records_ are views into bytes_, which this object owns, so they stay valid as long as the
    // catalogue exists.
    records_ = iso2709::split_records(bytes_);
    for (std::size_t i = 0; i < records_.size(); ++i) {
        for (const iso2709::FieldView &field : iso2709::read_fields(records_[i])) {
            if (field.tag != "010" && field.tag != "020")
                continue;
            for (std::string_view value : iso2709::subfield_values(field.data, 'a')) {
                // emplace fails for an ISBN that is already indexed, so the first record in file
                // order keeps it, and the sample list gets each ISBN once, in file order.
                if (auto isbn = leading_isbn(value); isbn && index_.emplace(*isbn, i).second)
                    isbns_in_order_.push_back(*isbn);
            }
        }
    }
}

std::optional<Bytes> FileCatalogue::find(std::string_view isbn) const
{
    const auto found = index_.find(std::string(isbn));
    if (found == index_.end())
        return std::nullopt;
    // Copies the record out of the file bytes.
    return Bytes(records_[found->second]);
}

std::vector<std::string> FileCatalogue::sample_isbns(std::size_t count) const
{
    return {isbns_in_order_.begin(),
            isbns_in_order_.begin() + static_cast<std::ptrdiff_t>(std::min(count, isbns_in_order_.size()))};
}

std::unique_ptr<FileCatalogue> load_catalogue_file(const std::filesystem::path &file)
{
    std::optional<Bytes> bytes = platform::read_whole_file(file);
    if (!bytes)
        return nullptr;
    return std::make_unique<FileCatalogue>(std::move(*bytes));
}

} // namespace lorvane::service
