/*
 * Builds every reply page as GBK text and hands it to finish, which either keeps it with a gb2312
 * content type or converts the whole page to UTF-8 and labels it so. html_document wraps a title,
 * extra head tags and a body in a fixed skeleton whose meta tag names the same charset the
 * Content-Type header will. The lookup replies skip that skeleton: they are bare fragments, with
 * only a meta tag put first in UTF-8 mode.
 */
#include "service/pages.h"

#include "text/encoding.h"
#include "text/gbk_literal.h"

namespace lorvane::service {

namespace {

constexpr std::string_view kHit = "命中"_gbk;
constexpr std::string_view kMiss = "未命中"_gbk;

// Converting only at the end lets every caller concatenate GBK pieces, record bytes included; the
// charset in the type always matches the conversion.
Reply finish(Text page, bool utf8)
{
    if (utf8)
        return {gbk_to_utf8(page), "text/html; charset=utf-8"};
    return {std::move(page), "text/html; charset=gb2312"};
}

// Must agree with finish's choice so the in-page declaration and the header name the same charset.
Text content_type_meta(bool utf8)
{
    return std::string("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") +
           (utf8 ? "utf-8" : "gb2312") + "\">\r\n";
}

// Lines end in CRLF; head_extra goes in as given, between the charset meta and the title.
Text html_document(std::string_view title, std::string_view head_extra, std::string_view body, bool utf8)
{
    Text page = "<html>\r\n<head>\r\n";
    page += content_type_meta(utf8);
    page += head_extra;
    page += "<title>";
    page += title;
    page += "</title>\r\n</head>\r\n<body>\r\n";
    page += body;
    page += "\r\n</body>\r\n</html>\r\n";
    return page;
}

} // namespace

Text default_description()
{
    // 演示版：在四个书目库中查询 ISBN，导出选中的 MARC 记录。
    return "演示版：在四个书目库中查询 ISBN，导出选中的 MARC 记录。"_gbk;
}

Reply update_page(std::string_view version, std::string_view download, std::string_view description, bool maintenance,
                  bool utf8)
{
    Text head = "<meta name=\"description\" content=\"";
    head += description;
    head += "\">\r\n";
    Text body = "<update version=\"";
    body += version;
    body += "\" download=\"";
    body += download;
    body += "\"></update>";
    // Maintenance only appends to the body; version and download are still sent.
    if (maintenance) {
        // 服务器维护中，暂时无法使用（错误 503）。
        body += "\r\n<p>服务器维护中，暂时无法使用（错误 503）。</p>"_gbk;
        // The same word as the client's start-up read sees it: it percent-decodes the page and
        // reads the result as UTF-8, which turns GBK text into '?'.
        body += "\r\n<!-- status: %E9%94%99%E8%AF%AF 503 -->";
    }
    return finish(html_document("Lorvane 版本信息"_gbk, head, body, utf8), utf8);
}

Reply sign_in_accepted_page(std::string_view display_name, bool utf8)
{
    Text head = "<link rel=\"stylesheet\" type=\"text/css\" href=\"";
    // The display name appears twice: as the stylesheet name in the head and in the greeting.
    head += display_name;
    head += ".css\">\r\n";
    Text body = "欢迎您，"_gbk;
    body += display_name;
    // 进入图书采访管理系统
    body += "，进入图书采访管理系统"_gbk;
    // 图书采访管理系统
    return finish(html_document("图书采访管理系统"_gbk, head, body, utf8), utf8);
}

Reply sign_in_refused_page(Refusal reason, bool utf8)
{
    const char *message = nullptr;
    // Each Refusal value sets a message; the page shows it in an alert and then goes back.
    switch (reason) {
    case Refusal::wrong_captcha:
        // 验证码错误，请重新输入！
        message = "验证码错误，请重新输入！"_gbk;
        break;
    case Refusal::wrong_account:
        message = "账号或密码错误！"_gbk;
        break;
    case Refusal::disabled_account:
        // 该账号已被禁用，请联系管理员！
        message = "该账号已被禁用，请联系管理员！"_gbk;
        break;
    }
    Text body = "<script>alert('";
    body += message;
    body += "');history.back();</script>";
    return finish(html_document("登录失败"_gbk, "", body, utf8), utf8);
}

Reply lookup_hit(std::string_view record, bool utf8)
{
    // No skeleton here: in GBK mode the reply is only the fragment, e.g. "<a>", the hit word,
    // "</a><marc>RECORD</marc>".
    Text reply = utf8 ? content_type_meta(true) : Text();
    reply += "<a>";
    reply += kHit;
    reply += "</a><marc>";
    reply += record;
    reply += "</marc>";
    return finish(std::move(reply), utf8);
}

Reply lookup_miss(bool utf8)
{
    Text reply = utf8 ? content_type_meta(true) : Text();
    reply += "<a>";
    reply += kMiss;
    reply += "</a>";
    return finish(std::move(reply), utf8);
}

Reply error_page(int status, bool utf8)
{
    const char *text = "请求错误"_gbk;
    // Statuses not listed keep the generic text set above.
    switch (status) {
    case 400:
        text = "请求参数错误"_gbk;
        break;
    case 404:
        text = "页面不存在"_gbk;
        break;
    case 405:
        text = "请求方法不允许"_gbk;
        break;
    case 413:
        text = "请求内容过长"_gbk;
        break;
    case 500:
        text = "服务器内部错误"_gbk;
        break;
    case 503:
        text = "系统繁忙"_gbk;
        break;
    default:
        break;
    }
    // For 404 the title is "404 " followed by its text, used both as the page title and as the h1.
    const Text title = std::to_string(status) + " " + text;
    return finish(html_document(title, "", "<h1>" + title + "</h1>", utf8), utf8);
}

} // namespace lorvane::service
