/*
 * Turns an ISBN cell into the strings a target is searched with and checks record values against
 * them. compact_isbn strips the cell down to digits and X, and isbn_forms validates that text and
 * adds the other-length form. isbn_matches runs a record's value through the same path, so hyphens
 * or qualifiers on either side do not matter. pqf_query and cql_query join the forms into one
 * query.
 */
#include "targets/isbn_query.h"

#include <algorithm>

#include "text/text.h"

namespace lorvane::targets {
namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Weights run 10 down to 2; the outer % 11 maps a remainder of 0 to check 0 rather than 11. For
// 030640615 the sum is 130, 130 % 11 = 9, and the check is 11 - 9 = 2.
char isbn10_check(std::string_view nine)
{
    int sum = 0;
    for (std::size_t i = 0; i < 9; ++i)
        sum += (10 - static_cast<int>(i)) * (nine[i] - '0');
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? 'X' : static_cast<char>('0' + check);
}

// Weights alternate 1, 3 from the first digit, and the outer % 10 turns 10 into 0. For
// 978030640615 the sum is 93, so the check is 10 - 3 = 7.
char isbn13_check(std::string_view twelve)
{
    int sum = 0;
    for (std::size_t i = 0; i < 12; ++i)
        sum += (i % 2 == 0 ? 1 : 3) * (twelve[i] - '0');
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

bool valid_isbn10(std::string_view s)
{
    return s.size() == 10 && std::all_of(s.begin(), s.begin() + 9, is_digit) && (is_digit(s[9]) || s[9] == 'X') &&
           isbn10_check(s.substr(0, 9)) == s[9];
}

bool valid_isbn13(std::string_view s)
{
    return s.size() == 13 && std::all_of(s.begin(), s.end(), is_digit) && isbn13_check(s.substr(0, 12)) == s[12];
}

// The ISBN's characters from the first digit on, across hyphens and spaces (the full-width one
// too), up to anything else: "ISBN 978-7-5327-5214-5 (pbk.)" gives "9787532752145".
std::string compact_isbn(std::string_view cell)
{
    std::string compact;
    std::size_t i = 0;
    // Leading text is skipped by whole characters as gbk_char_length measures them, not byte by
    // byte.
    while (i < cell.size() && !is_digit(cell[i]))
        i += gbk_char_length(cell, i);
    while (i < cell.size()) {
        const char c = cell[i];
        // X is taken at any place here; only isbn_shaped and the check digit decide later whether
        // it fits.
        if (is_digit(c) || c == 'X' || c == 'x') {
            compact += c == 'x' ? 'X' : c;
            ++i;
        } else if (c == '-' || c == ' ' || c == '\t') {
            ++i;
        } else if (cell.substr(i, kIdeographicSpace.size()) == kIdeographicSpace) {
            i += kIdeographicSpace.size();
        } else {
            break;
        }
    }
    return compact;
}

// Checks shape only, not the check digit; the tenth character is already a digit or X because
// compact_isbn keeps nothing else.
bool isbn_shaped(std::string_view s)
{
    if (s.size() == 13)
        return std::all_of(s.begin(), s.end(), is_digit);
    return s.size() == 10 && std::all_of(s.begin(), s.begin() + 9, is_digit);
}

} // namespace

std::vector<std::string> isbn_forms(std::string_view cell)
{
    std::string isbn = compact_isbn(cell);
    // When neither prefix is a valid ISBN, the long text stays as it is and isbn_shaped rejects
    // it.
    if (isbn.size() > 13) {
        // Two numbers run together ("7532752145 9787532752145"): the first whole ISBN.
        if (valid_isbn13(std::string_view(isbn).substr(0, 13)))
            isbn.resize(13);
        else if (valid_isbn10(std::string_view(isbn).substr(0, 10)))
            isbn.resize(10);
    }
    if (!isbn_shaped(isbn))
        return {};
    std::vector<std::string> forms{isbn};
    // An ISBN-10 with a wrong check digit is still asked for, but only in its own form.
    if (isbn.size() == 10 && valid_isbn10(isbn)) {
        const std::string twelve = "978" + isbn.substr(0, 9);
        forms.push_back(twelve + isbn13_check(twelve));
    } else if (isbn.size() == 13 && isbn.compare(0, 3, "978") == 0 && valid_isbn13(isbn)) {
        const std::string nine = isbn.substr(3, 9);
        forms.push_back(nine + isbn10_check(nine));
    }
    return forms;
}

bool isbn_matches(std::string_view value, const std::vector<std::string> &forms)
{
    for (const std::string &form : isbn_forms(value))
        if (std::find(forms.begin(), forms.end(), form) != forms.end())
            return true;
    return false;
}

std::string pqf_query(const std::vector<std::string> &forms, std::string_view use_attribute)
{
    // "7" is a use attribute; "1=7 4=1" a list of attributes of the user's own.
    std::string attributes;
    std::size_t start = 0;
    // Tokens are split on single spaces; the empty tokens left by repeated spaces are skipped.
    while (start < use_attribute.size()) {
        std::size_t end = use_attribute.find(' ', start);
        if (end == std::string_view::npos)
            end = use_attribute.size();
        const std::string_view token = use_attribute.substr(start, end - start);
        if (!token.empty()) {
            attributes += token.find('=') == std::string_view::npos ? "@attr 1=" : "@attr ";
            attributes += token;
            attributes += ' ';
        }
        start = end + 1;
    }
    std::string query;
    // PQF is prefix notation, so n forms need n - 1 leading @or. Two forms give @or @attr 1=7 "A"
    // @attr 1=7 "B".
    for (std::size_t i = 0; i + 1 < forms.size(); ++i)
        query += "@or ";
    for (const std::string &form : forms) {
        if (&form != &forms.front())
            query += ' ';
        query += attributes + '"' + form + '"';
    }
    return query;
}

// An empty forms list gives an empty query.
std::string cql_query(const std::vector<std::string> &forms, std::string_view index)
{
    std::string query;
    for (const std::string &form : forms) {
        if (!query.empty())
            query += " or ";
        query += std::string(index) + "=\"" + form + '"';
    }
    return query;
}

} // namespace lorvane::targets
