#include "service/pages.h"

#include "text/encoding.h"

namespace lorvane::service {

namespace {

constexpr std::string_view kHit = "\xC3\xFC\xD6\xD0";          // 命中
constexpr std::string_view kMiss = "\xCE\xB4\xC3\xFC\xD6\xD0"; // 未命中

Reply finish(Text page, bool utf8)
{
    if (utf8)
        return {gbk_to_utf8(page), "text/html; charset=utf-8"};
    return {std::move(page), "text/html; charset=gb2312"};
}

Text content_type_meta(bool utf8)
{
    return std::string("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") +
           (utf8 ? "utf-8" : "gb2312") + "\">\r\n";
}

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
    return "\xD1\xDD\xCA\xBE\xB0\xE6\xA3\xBA\xD4\xDA\xCB\xC4\xB8\xF6\xCA\xE9\xC4\xBF\xBF\xE2\xD6\xD0\xB2\xE9\xD1\xAF "
           "ISBN\xA3\xAC\xB5\xBC\xB3\xF6\xD1\xA1\xD6\xD0\xB5\xC4 MARC \xBC\xC7\xC2\xBC\xA1\xA3";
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
    if (maintenance) {
        // 服务器维护中，暂时无法使用（错误 503）。
        body +=
            "\r\n<p>\xB7\xFE\xCE\xF1\xC6\xF7\xCE\xAC\xBB\xA4\xD6\xD0\xA3\xAC\xD4\xDD\xCA\xB1\xCE\xDE\xB7\xA8\xCA\xB9"
            "\xD3\xC3\xA3\xA8\xB4\xED\xCE\xF3 503\xA3\xA9\xA1\xA3</p>";
        // The same word as the client's start-up read sees it: it percent-decodes the page and
        // reads the result as UTF-8, which turns GBK text into '?'.
        body += "\r\n<!-- status: %E9%94%99%E8%AF%AF 503 -->";
    }
    return finish(html_document("Lorvane \xB0\xE6\xB1\xBE\xD0\xC5\xCF\xA2", head, body, utf8), utf8); // 版本信息
}

Reply sign_in_accepted_page(std::string_view display_name, bool utf8)
{
    Text head = "<link rel=\"stylesheet\" type=\"text/css\" href=\"";
    head += display_name;
    head += ".css\">\r\n";
    Text body = "\xBB\xB6\xD3\xAD\xC4\xFA\xA3\xAC"; // 欢迎您，
    body += display_name;
    // 进入图书采访管理系统
    body += "\xA3\xAC\xBD\xF8\xC8\xEB\xCD\xBC\xCA\xE9\xB2\xC9\xB7\xC3\xB9\xDC\xC0\xED\xCF\xB5\xCD\xB3";
    // 图书采访管理系统
    return finish(html_document("\xCD\xBC\xCA\xE9\xB2\xC9\xB7\xC3\xB9\xDC\xC0\xED\xCF\xB5\xCD\xB3", head, body, utf8),
                  utf8);
}

Reply sign_in_refused_page(Refusal reason, bool utf8)
{
    const char *message = nullptr;
    switch (reason) {
    case Refusal::wrong_captcha:
        // 验证码错误，请重新输入！
        message = "\xD1\xE9\xD6\xA4\xC2\xEB\xB4\xED\xCE\xF3\xA3\xAC\xC7\xEB\xD6\xD8\xD0\xC2\xCA\xE4\xC8\xEB\xA3\xA1";
        break;
    case Refusal::wrong_account:
        message = "\xD5\xCB\xBA\xC5\xBB\xF2\xC3\xDC\xC2\xEB\xB4\xED\xCE\xF3\xA3\xA1"; // 账号或密码错误！
        break;
    case Refusal::disabled_account:
        // 该账号已被禁用，请联系管理员！
        message =
            "\xB8\xC3\xD5\xCB\xBA\xC5\xD2\xD1\xB1\xBB\xBD\xFB\xD3\xC3\xA3\xAC\xC7\xEB\xC1\xAA\xCF\xB5\xB9\xDC\xC0\xED"
            "\xD4\xB1\xA3\xA1";
        break;
    }
    Text body = "<script>alert('";
    body += message;
    body += "');history.back();</script>";
    return finish(html_document("\xB5\xC7\xC2\xBC\xCA\xA7\xB0\xDC", "", body, utf8), utf8); // 登录失败
}

Reply lookup_hit(std::string_view record, bool utf8)
{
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
    const char *text = "\xC7\xEB\xC7\xF3\xB4\xED\xCE\xF3"; // 请求错误
    switch (status) {
    case 400:
        text = "\xC7\xEB\xC7\xF3\xB2\xCE\xCA\xFD\xB4\xED\xCE\xF3"; // 请求参数错误
        break;
    case 404:
        text = "\xD2\xB3\xC3\xE6\xB2\xBB\xB4\xE6\xD4\xDA"; // 页面不存在
        break;
    case 405:
        text = "\xC7\xEB\xC7\xF3\xB7\xBD\xB7\xA8\xB2\xBB\xD4\xCA\xD0\xED"; // 请求方法不允许
        break;
    case 413:
        text = "\xC7\xEB\xC7\xF3\xC4\xDA\xC8\xDD\xB9\xFD\xB3\xA4"; // 请求内容过长
        break;
    case 500:
        text = "\xB7\xFE\xCE\xF1\xC6\xF7\xC4\xDA\xB2\xBF\xB4\xED\xCE\xF3"; // 服务器内部错误
        break;
    case 503:
        text = "\xCF\xB5\xCD\xB3\xB7\xB1\xC3\xA6"; // 系统繁忙
        break;
    default:
        break;
    }
    const Text title = std::to_string(status) + " " + text;
    return finish(html_document(title, "", "<h1>" + title + "</h1>", utf8), utf8);
}

} // namespace lorvane::service
