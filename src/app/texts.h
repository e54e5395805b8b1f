#pragma once
// The texts of the start-up and the update window (GBK, written as "…"_gbk).
#include <string_view>

#include "text/gbk_literal.h"

namespace lorvane::app {

// ---- titles of the login and main windows, followed by the version
inline constexpr std::string_view kTitlePrefix = "Lorvane正式版V"_gbk;
// ---- title of the update window when the service cannot be reached
inline constexpr std::string_view kUpdateFailedTitlePrefix = "Lorvane系统正式版V"_gbk;
// ---- the single-instance guard
inline constexpr std::string_view kInstanceName = "Lorvane正式版"_gbk;
inline constexpr std::string_view kInstanceMessage = "套录需要耗费服务器资源，请不要多开，谢谢！"_gbk;
inline constexpr std::string_view kInstanceTitle = "友情提醒:"_gbk;
// ---- the main window title after the signed-in name
inline constexpr std::string_view kSignedInSuffix = ",您已成功登录!"_gbk;
// ---- the update window
inline constexpr std::string_view kAddressReady = "最新版本下载地址获取完成，请点击手动下载！- - ->"_gbk;
inline constexpr std::string_view kAddressMissing = "没有获取到最新版本下载地址，请联系作者！！"_gbk;
inline constexpr std::string_view kNotesOld = "当前为旧版V"_gbk;
inline constexpr std::string_view kNotesNew = "，请下载升级版V"_gbk;
// ---- 36 hyphens
inline constexpr std::string_view kNotesRule =
    "！\r\n\r\n------------------------------------\r\n本次更新主要内容："_gbk;
inline constexpr std::string_view kNotesOffline =
    "抱歉！与服务器断开了链接，或服务器正在维护\r\n\r\n1:请确保您电脑网络连接正常\r\n2:服务器正在维护请稍后再试"_gbk;
inline constexpr std::string_view kConnectionFailed = "网络连接失败"_gbk;
// ---- the service-error check of the update page
inline constexpr std::string_view kErrorWord = "错误"_gbk;
inline constexpr std::string_view kNetworkErrorTitle = "网络错误"_gbk;
inline constexpr std::string_view kServiceDown = "抱歉！与服务器断开了链接，或服务器正在维护！"_gbk;

} // namespace lorvane::app
