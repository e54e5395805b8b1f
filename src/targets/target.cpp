/*
 * Maps each protocol, record syntax and record encoding to the name that settings and the command
 * line use, and back again. Each mapping is one small table per enum, searched linearly in either
 * direction. It also picks the ISBN index a target is searched by.
 */
#include "targets/target.h"

#include <array>
#include <utility>

namespace lorvane::targets {
namespace {

// Compares whole names exactly, so case matters; a name that is not in the table gives nullopt.
template <class Enum, std::size_t N>
std::optional<Enum> from_name(const std::array<std::pair<Enum, std::string_view>, N> &names, std::string_view name)
{
    for (const auto &[value, text] : names)
        if (text == name)
            return value;
    return std::nullopt;
}

constexpr std::array<std::pair<Protocol, std::string_view>, 2> kProtocols{
    {{Protocol::Z3950, "z3950"}, {Protocol::Sru, "sru"}}};
constexpr std::array<std::pair<RecordSyntax, std::string_view>, 3> kSyntaxes{
    {{RecordSyntax::Usmarc, "usmarc"}, {RecordSyntax::Unimarc, "unimarc"}, {RecordSyntax::Marcxml, "marcxml"}}};
// Declared is named by the empty string, so an empty name parses to Declared and Declared is
// written as empty.
constexpr std::array<std::pair<RecordEncoding, std::string_view>, 4> kEncodings{{{RecordEncoding::Declared, ""},
                                                                                 {RecordEncoding::Utf8, "utf-8"},
                                                                                 {RecordEncoding::Marc8, "marc-8"},
                                                                                 {RecordEncoding::Gbk, "gbk"}}};

// The reverse lookup; an enum value missing from the table would give an empty name.
template <class Enum, std::size_t N>
std::string_view name_of(const std::array<std::pair<Enum, std::string_view>, N> &names, Enum value)
{
    for (const auto &[candidate, text] : names)
        if (candidate == value)
            return text;
    return {};
}

} // namespace

std::string isbn_index_of(const Target &target)
{
    // A target's own index wins; only an empty one falls back to the protocol's default, bath.isbn
    // for SRU and use attribute 7 for Z39.50.
    if (!target.isbn_index.empty())
        return target.isbn_index;
    return std::string(target.protocol == Protocol::Sru ? kDefaultCqlIndex : kDefaultUseAttribute);
}

std::string_view protocol_name(Protocol protocol)
{
    return name_of(kProtocols, protocol);
}

std::string_view syntax_name(RecordSyntax syntax)
{
    return name_of(kSyntaxes, syntax);
}

std::string_view encoding_name(RecordEncoding encoding)
{
    return name_of(kEncodings, encoding);
}

std::optional<Protocol> protocol_from_name(std::string_view name)
{
    return from_name(kProtocols, name);
}

std::optional<RecordSyntax> syntax_from_name(std::string_view name)
{
    return from_name(kSyntaxes, name);
}

std::optional<RecordEncoding> encoding_from_name(std::string_view name)
{
    // The short spellings "auto", "utf8" and "marc8" are accepted besides the table's names, but
    // encoding_name only ever writes the table's forms, so "utf8" is written back as "utf-8".
    if (name == "auto")
        return RecordEncoding::Declared;
    if (name == "utf8")
        return RecordEncoding::Utf8;
    if (name == "marc8")
        return RecordEncoding::Marc8;
    return from_name(kEncodings, name);
}

} // namespace lorvane::targets
