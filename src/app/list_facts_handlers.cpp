// The list-wide facts the kept list holds, read from and given back to the main window.
#include "app/main_handlers.h"
#include "app/main_window.h"
#include "app/result_list_model.h"
#include "ui/controls.h"
#include "ui/qt_text.h"

#include <QLineEdit>
#include <QRadioButton>

#include <string>

namespace lorvane::app {

ListFacts MainHandlers::list_facts() const
{
    ListFacts facts;
    // The engine's catalogue when a target is the source and no button is on.
    facts.catalogue = lx_of(engine_->catalogue());
    for (DatabaseKind catalogue : kAllCatalogues) {
        if (window_.catalogue_button(lx_of(catalogue))->isChecked())
            facts.catalogue = lx_of(catalogue);
    }
    facts.thread_limit = engine_->thread_limit();
    facts.sort_column = sort_column_;
    facts.sort_descending = sort_descending_;
    facts.check_sort_descending = header_.check_sort_descending();
    for (int column = 0; column < kColumnCount; ++column)
        facts.titles[static_cast<std::size_t>(column)] = header_.title(column);
    return facts;
}

void MainHandlers::apply_list_facts(const ListFacts &facts)
{
    if (const std::optional<DatabaseKind> catalogue = database_kind_from_lx(facts.catalogue)) {
        engine_->set_catalogue(*catalogue);
        window_.catalogue_button(facts.catalogue)->setChecked(true);
    }
    if (facts.thread_limit > 0) {
        const Text text = std::to_string(facts.thread_limit);
        engine_->set_thread_count_text(text);
        set_thread_count_text(text);
    }
    sort_column_ = facts.sort_column;
    sort_descending_ = facts.sort_descending;
    if (facts.check_sort_descending != header_.check_sort_descending())
        header_.toggle_check_sort_descending();
    // A list kept by lorvane-cli has no titles: the window's stay.
    for (int column = 0; column < kColumnCount; ++column) {
        const Text &title = facts.titles[static_cast<std::size_t>(column)];
        if (title.empty() || title == header_.title(column))
            continue;
        header_.set_title(column, title);
        window_.model()->set_column_title(column, title);
    }
}

} // namespace lorvane::app
