#pragma once
// The library catalogue targets and the chained run's order as marc.ini keeps them, and the
// check of a target typed into the window. No Qt: the file is read and written through the
// profile reader of the sign-in (signin/settings_file.h).
//
// Each target is one section, "[目标：NAME]", so that no target can take the name of another
// section of the file; its keys are ASCII and its values the names lorvane-cli takes:
//   protocol=z3950|sru  host=…  https=0|1  port=210  database=Default  syntax=usmarc|unimarc|marcxml
//   isbn_index=…  record_encoding=auto|utf-8|marc-8|gbk  query_encoding=…  user=…
//   timeout=30  connections=4  pause_ms=0
// The password is never written there: it is kept in the system's secret store.
#include <optional>
#include <string_view>
#include <vector>

#include "query/database_kind.h"
#include "signin/settings_file.h"
#include "targets/target.h"
#include "text/gbk_literal.h"
#include "text/text.h"

namespace lorvane::app {

inline constexpr std::string_view kTargetSectionPrefix = "目标："_gbk;
// The chained run's sources in the user's order: section 一键查询, key 来源顺序, e.g.
// "1,目标：NAME,2" (a catalogue by its lx, a target by its section name); only the checked ones.
inline constexpr std::string_view kChainSection = "一键查询"_gbk;
inline constexpr std::string_view kChainKey = "来源顺序"_gbk;

// Bounds of what a target may be set to.
inline constexpr int kMaxTargetTimeoutSeconds = 3600;
inline constexpr int kMaxTargetConnections = 50;
inline constexpr int kMaxTargetPauseMilliseconds = 60000;

// "目标：" + name: the target's section, and how the window and the chained run name it.
Text target_section(std::string_view name);

// The targets the file keeps, in file order, their passwords empty. A value that cannot be read
// (the file edited by hand) leaves the target's default.
std::vector<targets::Target> read_targets(const signin::SettingsFile &file);
// Writes the target (never its password) into its section; a target that was called `old_name`
// (empty: a new one) is replaced where it stands, so a rename keeps its place.
bool write_target(const signin::SettingsFile &file, const targets::Target &target, std::string_view old_name = {});
bool erase_target(const signin::SettingsFile &file, std::string_view name);

// A target as the window's fields hold it (GBK, untrimmed).
struct TargetForm {
    Text name;
    targets::Protocol protocol = targets::Protocol::Z3950;
    Text host;
    bool https = false;
    Text port;
    Text database;
    targets::RecordSyntax syntax = targets::RecordSyntax::Usmarc;
    Text isbn_index;
    targets::RecordEncoding record_encoding = targets::RecordEncoding::Declared;
    Text query_encoding;
    Text user;
    Text password;
    Text timeout;
    Text connections;
    Text pause;
};

struct CheckedTarget {
    std::optional<targets::Target> target; // nothing when the form is refused
    Text problem;                          // GBK, why (for a message box)
};

// The target the form describes, or why not: an empty or unusable name, a name another target
// has (`others`, compared ignoring ASCII case), no host, a port, time-out, connection limit or
// pause that is no number in its range, a database missing over Z39.50, a record syntax the
// protocol cannot send.
CheckedTarget check_target_form(const TargetForm &form, const std::vector<Text> &others);
TargetForm form_of(const targets::Target &target);

// One source of the chained run: a catalogue, or a target by its name.
struct ChainSource {
    std::optional<DatabaseKind> catalogue;
    Text target; // when no catalogue
    friend bool operator==(const ChainSource &, const ChainSource &) = default;
};

// The order kept in the file; none kept: the four catalogues in turn.
std::vector<ChainSource> read_chain(const signin::SettingsFile &file);
bool write_chain(const signin::SettingsFile &file, const std::vector<ChainSource> &sources);
// "1" … "4" or the target's section name.
Text chain_item(const ChainSource &source);

} // namespace lorvane::app
