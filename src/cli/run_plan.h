#pragma once
// The sources of a lorvane-cli run in the order it asks them (one catalogue, the four, a target,
// or the chain the user gave), and how the files, the progress line and the kept list name them.
// A source is known by its number: its place in the run, from 1 (0: no source).
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "query/lookup_source.h"
#include "query/query_observer.h"
#include "targets/target_client.h"

namespace lorvane::cli {

enum class PlanKind { OneCatalogue, AllCatalogues, Target, Chain };

struct PlannedSource {
    std::optional<DatabaseKind> catalogue;         // the service's catalogue, or
    std::shared_ptr<targets::TargetClient> target; // a target

    LookupSource lookup() const;
    std::string label() const; // UTF-8: "Calis库", or the target's name (its address)
};

// A target's answer is kept (WorkListStore::note_answered_by) as this plus the target's place in
// the run (from 0); a catalogue's as its lx, 1 to 4, as ever.
inline constexpr int kKeptTargetBase = 10;

class RunPlan final {
public:
    // The run `options` ask for; every target gets `password` (empty: none).
    RunPlan(const LookupOptions &options, const std::string &password);

    PlanKind kind() const { return kind_; }
    std::size_t size() const { return sources_.size(); }
    const PlannedSource &source(std::size_t number) const { return sources_.at(number - 1); }
    std::vector<LookupSource> lookups() const;
    // The run has steps (the four catalogues, a chain): its progress line counts them.
    bool has_steps() const { return kind_ == PlanKind::AllCatalogues || kind_ == PlanKind::Chain; }

    std::size_t number_of(DatabaseKind catalogue) const;
    std::size_t number_of_target(const Text &name) const;
    // The source a lookup asked (0: nothing was asked) and the one a batch asks.
    std::size_t number_of(const LookupReport &report) const;
    std::size_t number_of(const BatchInfo &batch) const;

    // In --report: the catalogue's lx; empty for a target and for no source.
    std::string report_lx(std::size_t number) const;
    // In --details: the target's name (UTF-8); empty for a catalogue and for no source.
    std::string details_source(std::size_t number) const;

    // The kept list's facts: the run's kind ("one", "all", "target", "chain") and its sources
    // ("1,z3950:HOST:PORT/DB"; empty for the catalogue runs, whose `catalogue` fact says it).
    Text kept_kind() const;
    Text kept_sources() const;
    int kept_code(std::size_t number) const;
    std::size_t number_of_kept_code(int code) const; // 0 when the run has no such source

    // Whom no lookup reached, for the exit message: "the service at URL", "the target T", ...
    std::string unreached_text(const std::string &service_url) const;

private:
    PlanKind kind_ = PlanKind::OneCatalogue;
    std::vector<PlannedSource> sources_;
};

} // namespace lorvane::cli
