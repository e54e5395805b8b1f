/*
 * Both names come from the target when the source has one, and otherwise from the catalogue.
 */
#include "query/lookup_source.h"

namespace lorvane {

Text source_status_name(const LookupSource &source)
{
    return source.target ? source.target->target().name : catalogue_status_text_name(source.catalogue);
}

Text source_caption(const LookupSource &source)
{
    return source.target ? source.target->target().name : Text(catalogue_caption(source.catalogue));
}

} // namespace lorvane
