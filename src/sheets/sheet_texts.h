#pragma once
// The readers' reasons for refusing a file (GBK). Each names what is wrong and, where there is
// one, the place; the callers add what happens to the list.
#include <cstdint>
#include <string_view>

#include "text/gbk_literal.h"
#include "text/text.h"

namespace lorvane::sheets::texts {

inline constexpr std::string_view kNotWorkbook = "这个文件不是Excel工作簿（.xlsx），或者已经损坏"_gbk;
inline constexpr std::string_view kPartMissing = "工作簿缺少必需的部分："_gbk;
inline constexpr std::string_view kPartDamaged = "工作簿的内容已损坏："_gbk;
inline constexpr std::string_view kZipBomb = "工作簿解压后过大（疑似压缩炸弹）："_gbk;
inline constexpr std::string_view kTooManyEntries = "工作簿包含的文件过多"_gbk;
inline constexpr std::string_view kFileTooLarge = "文件过大（超过512MB）"_gbk;
inline constexpr std::string_view kTooManyStrings = "工作簿的共享字符串过多"_gbk;
inline constexpr std::string_view kTooManyStyles = "工作簿的单元格格式过多"_gbk;
inline constexpr std::string_view kStringIndexOutside = "共享字符串编号超出范围，单元格 "_gbk;
inline constexpr std::string_view kCellTooLong = "单元格内容超过32767个字符，单元格 "_gbk;
inline constexpr std::string_view kTooManyColumns = "列数超过16384，第"_gbk;
inline constexpr std::string_view kTooManyRows = "行数超过1048576"_gbk;
inline constexpr std::string_view kRowOutOfOrder = "行号不是递增的，第"_gbk;
inline constexpr std::string_view kRowSuffix = "行"_gbk;
inline constexpr std::string_view kNoSheets = "工作簿中没有工作表"_gbk;
inline constexpr std::string_view kCannotRead = "无法读取这个文件"_gbk;
inline constexpr std::string_view kZeroByte = "这个文件含有零字节，不是文本文件"_gbk;

// "第N行" style texts: `prefix` + the number + "行".
Text with_row(std::string_view prefix, std::uint32_t row);

} // namespace lorvane::sheets::texts
