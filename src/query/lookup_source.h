#pragma once
// Where a lookup asks: one of the service's four catalogues, or a target (a library catalogue
// over Z39.50 or SRU). Runs take their source when they start a batch; a chained run changes it
// between its steps.
#include <memory>

#include "query/database_kind.h"
#include "targets/target_client.h"
#include "text/text.h"

namespace lorvane {

struct LookupSource {
    DatabaseKind catalogue = DatabaseKind::Acquisitions; // when there is no target
    std::shared_ptr<targets::TargetClient> target;

    static LookupSource of(DatabaseKind catalogue) { return {catalogue, nullptr}; }
    static LookupSource of(std::shared_ptr<targets::TargetClient> target)
    {
        return {DatabaseKind::Acquisitions, std::move(target)};
    }
    bool is_target() const { return target != nullptr; }
};

// The name the status texts and failure reasons give the source (GBK): the catalogue's status
// name ("calis库") or the target's own name.
Text source_status_name(const LookupSource &source);
// The name a failure reason starts with: the catalogue's caption ("Calis库") or the target's name.
Text source_caption(const LookupSource &source);

} // namespace lorvane
