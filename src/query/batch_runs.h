#pragma once
// The batch runs, each on the thread that calls it (a batch thread of the engine): the batch
// procedure in its two kinds, the miss commands and the four-catalogue run. Each returns false
// as soon as the engine stops.
#include <memory>

#include <vector>

#include "query/database_kind.h"
#include "query/lookup_source.h"
#include "query/query_observer.h"

namespace lorvane::query_internal {

class EngineCore;
struct PassTracker;

// 超级列表框还是空的哦! with the error icon: 查选中 on an empty list.
UserMessage empty_list_message();

// The batch procedure. Start text; for every row in list order (the query-selected kind: every
// row checked when its turn comes) wait for a free place and start its lookup; wait for a free
// place once more; end text; the end wait; progress bar hidden. Lookups it starts are counted in
// `pass` (may be null). The query-all kind takes its limit from the thread-count box, the
// query-selected kind `ThreadLimit`. It does not wait for its lookups to finish.
bool run_batch(EngineCore &core, BatchKind kind, const std::shared_ptr<PassTracker> &pass);

// select_misses, the catalogue turned on, the short pause (not for 采访库), the query-selected kind.
bool run_query_misses(EngineCore &core, const LookupSource &source);

// select_failed, then the query-selected kind in the selected catalogue.
bool run_query_failed(EngineCore &core);

// Every row in 采访库, then for Calis库, 国图库 and 历史库 in turn: select the misses, turn the
// catalogue on, query the checked rows; finally the text with `MissCount` of the last selection.
// After each pass it waits until the rows of the pass are written, so that no row is selected on
// the result of an earlier catalogue while its lookup still runs, and asks the rows whose lookup
// failed again in the same catalogue (QuerySettings::step_retries). `resume` (may be null): see
// QueryEngine::four_catalogue_run.
bool run_four_catalogues(EngineCore &core, const FourCatalogueResume *resume);

// The chained run: every row in the first source, then the misses in each next one, each step as
// the four-catalogue run's (its failed rows asked again, never left as misses); finally the text
// with `MissCount`. `resume` (may be null): see QueryEngine::chain_run.
bool run_chain(EngineCore &core, const std::vector<LookupSource> &sources, const ChainResume *resume);

} // namespace lorvane::query_internal
