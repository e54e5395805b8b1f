#pragma once
// The login window's messages and captions during a sign-in, in GBK (the Chinese text beside
// each).
#include <cstdint>
#include <string>
#include <string_view>

#include "text/text.h"

namespace lorvane::app {

// "亲！还没有输入账号呢"
inline constexpr std::string_view kNoAccount = "\xC7\xD7\xA3\xA1\xBB\xB9\xC3\xBB\xD3\xD0\xCA\xE4\xC8\xEB\xD5\xCB"
                                               "\xBA\xC5\xC4\xD8";
// "亲！还没有输入密码呢"
inline constexpr std::string_view kNoPassword = "\xC7\xD7\xA3\xA1\xBB\xB9\xC3\xBB\xD3\xD0\xCA\xE4\xC8\xEB\xC3\xDC"
                                                "\xC2\xEB\xC4\xD8";
// "亲！还没有输入验证码呢"
inline constexpr std::string_view kNoCaptcha = "\xC7\xD7\xA3\xA1\xBB\xB9\xC3\xBB\xD3\xD0\xCA\xE4\xC8\xEB\xD1\xE9"
                                               "\xD6\xA4\xC2\xEB\xC4\xD8";
// "请稍等正在登录..."
inline constexpr std::string_view kSigningIn = "\xC7\xEB\xC9\xD4\xB5\xC8\xD5\xFD\xD4\xDA\xB5\xC7\xC2\xBC...";
// "正在登录中请稍后..."
inline constexpr std::string_view kSigningInCaption = "\xD5\xFD\xD4\xDA\xB5\xC7\xC2\xBC\xD6\xD0\xC7\xEB\xC9\xD4"
                                                      "\xBA\xF3...";
// "登录验证成功,正在加载查询界面..."
inline constexpr std::string_view kSignInAccepted = "\xB5\xC7\xC2\xBC\xD1\xE9\xD6\xA4\xB3\xC9\xB9\xA6,\xD5\xFD\xD4"
                                                    "\xDA\xBC\xD3\xD4\xD8\xB2\xE9\xD1\xAF\xBD\xE7\xC3\xE6...";
// "载入界面中..."
inline constexpr std::string_view kLoadingCaption = "\xD4\xD8\xC8\xEB\xBD\xE7\xC3\xE6\xD6\xD0...";
// "登录成功！"
inline constexpr std::string_view kSignedIn = "\xB5\xC7\xC2\xBC\xB3\xC9\xB9\xA6\xA3\xA1";
// "亲！登录失败了，请检查账号密码或验证码是否错误？"
inline constexpr std::string_view kSignInRefused =
    "\xC7\xD7\xA3\xA1\xB5\xC7\xC2\xBC\xCA\xA7\xB0\xDC\xC1\xCB\xA3\xAC\xC7\xEB\xBC\xEC\xB2\xE9\xD5\xCB\xBA\xC5\xC3\xDC"
    "\xC2\xEB\xBB\xF2\xD1\xE9\xD6\xA4\xC2\xEB\xCA\xC7\xB7\xF1\xB4\xED\xCE\xF3\xA3\xBF";
// "亲！账号已禁用，请联系管理员!"
inline constexpr std::string_view kAccountDisabled = "\xC7\xD7\xA3\xA1\xD5\xCB\xBA\xC5\xD2\xD1\xBD\xFB\xD3\xC3\xA3"
                                                     "\xAC\xC7\xEB\xC1\xAA\xCF\xB5\xB9\xDC\xC0\xED\xD4\xB1!";
// "亲！服务器出错了（HTTP 500），请稍后再试": the service answered the sign-in with an error page.
inline Text service_error_text(int status)
{
    return "\xC7\xD7\xA3\xA1\xB7\xFE\xCE\xF1\xC6\xF7\xB3\xF6\xB4\xED\xC1\xCB\xA3\xA8HTTP " + std::to_string(status) +
           "\xA3\xA9\xA3\xAC\xC7\xEB\xC9\xD4\xBA\xF3\xD4\xD9\xCA\xD4";
}

// "登录"
inline constexpr std::string_view kLoginCaption = "\xB5\xC7\xC2\xBC";

// Message-line colours (Windows COLORREF): purple while the main window loads, then green.
inline constexpr std::uint32_t kAcceptedColour = 0x800080;
inline constexpr std::uint32_t kSignedInColour = 0x00FF00;

// The wait between the two messages of an accepted sign-in, in milliseconds (inclusive).
inline constexpr int kHandOverWaitMin = 500;
inline constexpr int kHandOverWaitMax = 1000;

} // namespace lorvane::app
