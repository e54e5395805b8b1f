#pragma once
// The pages the service answers with, composed in GBK; with `utf8` they are declared and sent
// as UTF-8 instead.
#include <string>
#include <string_view>

#include "text/text.h"

namespace lorvane::service {

struct Reply {
    Bytes body;
    std::string content_type;
};

enum class Refusal { wrong_captcha, wrong_account, disabled_account };

// Carries version="…", download="…" and <meta name="description" content="…">; in maintenance
// it also says "错误" (as GBK text, and percent-escaped UTF-8 for readers that percent-decode
// the page and read it as UTF-8).
Reply update_page(std::string_view version, std::string_view download, std::string_view description, bool maintenance,
                  bool utf8);
// Contains "系统" and, as its first href, href="<display name>.css".
Reply sign_in_accepted_page(std::string_view display_name, bool utf8);
// Never contains "系统"; contains "禁用" only for a disabled account.
Reply sign_in_refused_page(Refusal reason, bool utf8);
// "<a>命中</a><marc>RECORD</marc>" and "<a>未命中</a>"; with `utf8` a meta tag declaring
// UTF-8 comes first and the whole reply, record included, is converted.
Reply lookup_hit(std::string_view record, bool utf8);
Reply lookup_miss(bool utf8);
// A short page for an HTTP error status (400, 404, 405, 413, 500, …).
Reply error_page(int status, bool utf8);

// The default release notes of the update page.
Text default_description();

} // namespace lorvane::service
