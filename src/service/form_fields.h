#pragma once
// Reading the parts of a request the service needs, byte for byte.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane::service {

// The raw (still percent-encoded) value of the first field `name` of a form body
// "a=1&b=2"; a field without '=' has an empty value. nullopt when the field is absent.
std::optional<std::string> form_field(std::string_view body, std::string_view name);

// The values of cookie `name` in a Cookie header ("a=1; b=2"), in order.
std::vector<std::string> cookie_values(std::string_view header, std::string_view name);

} // namespace lorvane::service
