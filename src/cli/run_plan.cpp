/*
 * Turns the lookup options into an ordered list of sources, each either a service catalogue or a
 * target client carrying the shared password. It then maps between a source's number (its place
 * from 1) and the names the engine reports, the report and details columns, and the kept list's
 * codes. A target takes precedence, then a chain, then all catalogues, then the one catalogue.
 * Number lookups scan in order and return the first match, or 0 when none matches.
 */
#include "cli/run_plan.h"

#include "targets/target_address.h"
#include "text/encoding.h"

namespace lorvane::cli {
namespace {

PlannedSource catalogue_source(DatabaseKind catalogue)
{
    return {catalogue, nullptr};
}

PlannedSource target_source(targets::Target target, const std::string &password)
{
    // The target is a by-value parameter, so setting the password leaves the options' copy
    // unchanged.
    target.password = password;
    return {std::nullopt, std::make_shared<targets::TargetClient>(std::move(target))};
}

} // namespace

LookupSource PlannedSource::lookup() const
{
    // Each helper sets exactly one member, so when there is no target client the catalogue is set.
    return target ? LookupSource::of(target) : LookupSource::of(*catalogue);
}

std::string PlannedSource::label() const
{
    return gbk_to_utf8(source_caption(lookup()));
}

RunPlan::RunPlan(const LookupOptions &options, const std::string &password)
{
    if (options.target) {
        kind_ = PlanKind::Target;
        sources_.push_back(target_source(*options.target, password));
    } else if (!options.chain.empty()) {
        kind_ = PlanKind::Chain;
        for (const ChainSource &source : options.chain)
            sources_.push_back(source.target ? target_source(*source.target, password)
                                             : catalogue_source(*source.catalogue));
    } else if (options.all_catalogues) {
        kind_ = PlanKind::AllCatalogues;
        for (const DatabaseKind catalogue : kAllCatalogues)
            sources_.push_back(catalogue_source(catalogue));
    } else {
        kind_ = PlanKind::OneCatalogue;
        sources_.push_back(catalogue_source(options.catalogue));
    }
}

std::vector<LookupSource> RunPlan::lookups() const
{
    std::vector<LookupSource> lookups;
    for (const PlannedSource &source : sources_)
        lookups.push_back(source.lookup());
    return lookups;
}

std::size_t RunPlan::number_of(DatabaseKind catalogue) const
{
    // The first match wins, so a catalogue listed twice in a chain is numbered by its first place.
    for (std::size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i].catalogue == catalogue)
            return i + 1;
    return 0;
}

std::size_t RunPlan::number_of_target(const Text &name) const
{
    for (std::size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i].target && sources_[i].target->target().name == name)
            return i + 1;
    return 0;
}

std::size_t RunPlan::number_of(const LookupReport &report) const
{
    if (report.catalogue)
        return number_of(*report.catalogue);
    // A report with neither a catalogue nor a target name gets 0.
    return report.target.empty() ? 0 : number_of_target(report.target);
}

std::size_t RunPlan::number_of(const BatchInfo &batch) const
{
    return batch.target.empty() ? number_of(batch.catalogue) : number_of_target(batch.target);
}

std::string RunPlan::report_lx(std::size_t number) const
{
    // The bounds are checked before source(), which uses at().
    if (number == 0 || number > sources_.size() || !source(number).catalogue)
        return {};
    return std::to_string(lx_of(*source(number).catalogue));
}

std::string RunPlan::details_source(std::size_t number) const
{
    if (number == 0 || number > sources_.size() || !source(number).target)
        return {};
    return source(number).label();
}

Text RunPlan::kept_kind() const
{
    switch (kind_) {
    case PlanKind::OneCatalogue:
        return "one";
    case PlanKind::AllCatalogues:
        return "all";
    case PlanKind::Target:
        return "target";
    case PlanKind::Chain:
        break;
    }
    return "chain";
}

Text RunPlan::kept_sources() const
{
    if (kind_ == PlanKind::OneCatalogue || kind_ == PlanKind::AllCatalogues)
        return {};
    Text text;
    for (const PlannedSource &source : sources_) {
        if (!text.empty())
            text += ',';
        text +=
            source.target ? targets::target_address(source.target->target()) : std::to_string(lx_of(*source.catalogue));
    }
    return text;
}

int RunPlan::kept_code(std::size_t number) const
{
    if (number == 0 || number > sources_.size())
        return 0;
    const PlannedSource &planned = source(number);
    // For example, a target third in a chain is kept as 10 + 2 = 12, while a catalogue is kept as
    // its lx whatever its place.
    return planned.catalogue ? lx_of(*planned.catalogue) : kKeptTargetBase + static_cast<int>(number - 1);
}

std::size_t RunPlan::number_of_kept_code(int code) const
{
    // Codes 1 to 4 are lx values; a catalogue that this plan does not ask gives 0 through
    // number_of.
    if (code >= 1 && code <= 4)
        return number_of(*database_kind_from_lx(code));
    // For example, code 12 gives number 3, accepted only when the plan has a third source and it
    // is a target. Codes below 1 and from 5 to 9 give 0.
    const std::size_t number = code >= kKeptTargetBase ? static_cast<std::size_t>(code - kKeptTargetBase) + 1 : 0;
    return number >= 1 && number <= sources_.size() && source(number).target ? number : 0;
}

std::string RunPlan::unreached_text(const std::string &service_url) const
{
    std::vector<std::string> names;
    bool service_named = false;
    // All catalogues go through one service, so it is named once, at the place of the first
    // catalogue.
    for (const PlannedSource &source : sources_) {
        if (source.target) {
            names.push_back("the target " + source.label());
        } else if (!service_named) {
            names.push_back("the service at " + service_url);
            service_named = true;
        }
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}

} // namespace lorvane::cli
