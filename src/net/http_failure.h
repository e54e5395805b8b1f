#pragma once
// The status texts the request routines write when an exchange fails. Each numbered text begins
// with its code and a space, so a caller tells a failure from a status line ('200 OK') by its
// first three characters. There is no code 706.
#include <string_view>

#include "text/gbk_literal.h"

namespace lorvane::http_failure {

// 700 当前系统不支持WinHttp服务!
inline constexpr std::string_view kNoHttpService = "700 当前系统不支持WinHttp服务!"_gbk;
// 701 解析URL地址失败!
inline constexpr std::string_view kBadUrl = "701 解析URL地址失败!"_gbk;
// 702 创建WinHttp会话失败!
inline constexpr std::string_view kNoSession = "702 创建WinHttp会话失败!"_gbk;
// 703 创建WinHttp连接失败!
inline constexpr std::string_view kNoConnection = "703 创建WinHttp连接失败!"_gbk;
// 704 创建WinHttp请求失败!
inline constexpr std::string_view kNoRequest = "704 创建WinHttp请求失败!"_gbk;
// 705 设置超时时间失败!
inline constexpr std::string_view kTimeouts = "705 设置超时时间失败!"_gbk;
// 707 设置代理凭证失败!
inline constexpr std::string_view kCredentials = "707 设置代理凭证失败!"_gbk;
// 忽略错误/证书错误  失败！ (two spaces, full-width exclamation mark; it has no number)
inline constexpr std::string_view kCertificates = "忽略错误/证书错误  失败！"_gbk;
// 708 禁止自动设置Cookies失败!
inline constexpr std::string_view kCookieEngine = "708 禁止自动设置Cookies失败!"_gbk;
// 709 重定向设置失败!
inline constexpr std::string_view kRedirects = "709 重定向设置失败!"_gbk;
// 710 设置协议头失败!
inline constexpr std::string_view kHeaders = "710 设置协议头失败!"_gbk;
// 711 发送请求失败!
inline constexpr std::string_view kSend = "711 发送请求失败!"_gbk;
// 712 服务器未响应!
inline constexpr std::string_view kNoResponse = "712 服务器未响应!"_gbk;
// 713 读取数据失败!
inline constexpr std::string_view kRead = "713 读取数据失败!"_gbk;

} // namespace lorvane::http_failure
