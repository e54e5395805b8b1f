#pragma once
// The login window's messages and captions during a sign-in (GBK, written as "…"_gbk).
#include <cstdint>
#include <string>
#include <string_view>

#include "text/gbk_literal.h"
#include "text/text.h"

namespace lorvane::app {

inline constexpr std::string_view kNoAccount = "亲！还没有输入账号呢"_gbk;
inline constexpr std::string_view kNoPassword = "亲！还没有输入密码呢"_gbk;
inline constexpr std::string_view kNoCaptcha = "亲！还没有输入验证码呢"_gbk;
inline constexpr std::string_view kSigningIn = "请稍等正在登录..."_gbk;
inline constexpr std::string_view kSigningInCaption = "正在登录中请稍后..."_gbk;
inline constexpr std::string_view kSignInAccepted = "登录验证成功,正在加载查询界面..."_gbk;
inline constexpr std::string_view kLoadingCaption = "载入界面中..."_gbk;
inline constexpr std::string_view kSignedIn = "登录成功！"_gbk;
inline constexpr std::string_view kSignInRefused = "亲！登录失败了，请检查账号密码或验证码是否错误？"_gbk;
inline constexpr std::string_view kAccountDisabled = "亲！账号已禁用，请联系管理员!"_gbk;
// "亲！服务器出错了（HTTP 500），请稍后再试": the service answered the sign-in with an error page.
inline Text service_error_text(int status)
{
    return "亲！服务器出错了（HTTP "_gbk + std::to_string(status) + "），请稍后再试"_gbk;
}

inline constexpr std::string_view kLoginCaption = "登录"_gbk;

// Message-line colours (Windows COLORREF): purple while the main window loads, then green.
inline constexpr std::uint32_t kAcceptedColour = 0x800080;
inline constexpr std::uint32_t kSignedInColour = 0x00FF00;

// The wait between the two messages of an accepted sign-in, in milliseconds (inclusive).
inline constexpr int kHandOverWaitMin = 500;
inline constexpr int kHandOverWaitMax = 1000;

} // namespace lorvane::app
