#pragma once
// What a target is asked for an ISBN cell: the ISBN without hyphens, spaces or qualifiers such
// as "(pbk.)", in both its ISBN-13 and its ISBN-10 form when both exist, in the query language
// of the protocol.
#include <string>
#include <string_view>
#include <vector>

namespace lorvane::targets {

// The forms to ask for, the cell's own first: empty when the cell holds no ISBN-shaped text
// (10 characters ending in a digit or X, or 13 digits). A 978 ISBN-13 and an ISBN-10 with a
// valid check digit also give their other form; a 979 ISBN has no ISBN-10.
std::vector<std::string> isbn_forms(std::string_view cell);

// Whether `value` (an 020 $a or 010 $a, which may carry hyphens and a qualifier) names one of
// `forms`.
bool isbn_matches(std::string_view value, const std::vector<std::string> &forms);

// Z39.50 (PQF): @attr 1=USE "FORM", joined with @or when there are two forms.
std::string pqf_query(const std::vector<std::string> &forms, std::string_view use_attribute);
// SRU (CQL): INDEX="FORM", joined with " or ".
std::string cql_query(const std::vector<std::string> &forms, std::string_view index);

} // namespace lorvane::targets
