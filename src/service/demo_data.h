#pragma once
// The service's own demo catalogues: CNMARC-like ISO 2709 records with Chinese titles, made
// deterministically from a book number. Book n has the ISBN-13 "97875" + n (7 digits) + check
// digit; which catalogues hold it depends on n % 10, so that some books are found only in the
// second, third or fourth catalogue and some in none.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace lorvane::service {

inline constexpr int kCatalogueCount = 4;
inline constexpr std::size_t kDemoBookLimit = 10'000'000; // book numbers 0 .. limit-1 exist
inline constexpr std::size_t kDemoListedBooks = 200;      // the books demo_data() lists

// The ISBNs of the first kDemoListedBooks books, sorted by the catalogues that hold them.
struct DemoData {
    std::array<std::vector<std::string>, kCatalogueCount> catalogue; // held by catalogue 1..4
    std::vector<std::string> in_first;                               // held by catalogue 1 (and maybe others)
    std::vector<std::string> only_in_second;                         // held by catalogue 2 and no other
    std::vector<std::string> only_in_third;
    std::vector<std::string> only_in_fourth;
    std::vector<std::string> in_none; // held by no catalogue
};
const DemoData &demo_data();

// The ISBN-13 of book `book` (13 digits, no hyphens).
std::string demo_isbn(std::size_t book);

// The ISBNs of `count` consecutive books starting at `first`: input for large runs. Their
// hits and misses follow the same pattern as demo_data() (6 in 10 in the first catalogue).
std::vector<std::string> demo_isbns(std::size_t count, std::size_t first = 0);

// The book whose ISBN `isbn` (matching form, see leading_isbn) is; nullopt for any other text.
std::optional<std::size_t> demo_book(std::string_view isbn);

// Whether demo catalogue `catalogue` (1..4) holds book `book`.
bool demo_holds(int catalogue, std::size_t book);

// The record of `book` as demo catalogue `catalogue` (1..4) serves it: the bibliographic data
// are the same in every catalogue, the record number (001) and the cataloguing source (801)
// differ.
Bytes demo_record(int catalogue, std::size_t book);

} // namespace lorvane::service
