// The sources of the main window's runs beside the catalogue buttons: the library catalogue
// targets (目标管理, the 目标 menu's choice of the next run's source) and the chained run over
// catalogues and targets in the user's order (一键查询 → 按顺序查询).
#include "app/chain_dialog.h"
#include "app/main_handlers.h"
#include "app/main_window.h"
#include "app/query_bridge.h"
#include "app/target_book.h"
#include "app/target_dialog.h"
#include "app/target_settings.h"
#include "targets/target_client.h"
#include "text/gbk_literal.h"
#include "worklist/date_time_format.h"

#include <QAction>
#include <QRadioButton>

#include <algorithm>

namespace lorvane::app {
namespace {

constexpr std::string_view kTargetChosen = "下次查询的来源：目标 "_gbk;

} // namespace

void MainHandlers::open_targets(const std::filesystem::path &settings, const QString &vault_prefix)
{
    // Deleting the old book first also drops its connections. on_targets_changed runs at once, so
    // the menu and the source display reflect the new book.
    delete targets_;
    targets_ = new TargetBook(signin::SettingsFile(settings), vault_prefix, this);
    connect(targets_, &TargetBook::renamed, this, &MainHandlers::on_target_renamed);
    connect(targets_, &TargetBook::changed, this, &MainHandlers::on_targets_changed);
    on_targets_changed();
}

TargetBook *MainHandlers::target_book() const
{
    return targets_;
}

TargetDialog *MainHandlers::target_dialog() const
{
    return target_dialog_;
}

ChainDialog *MainHandlers::chain_dialog() const
{
    return chain_dialog_;
}

void MainHandlers::show_target_dialog()
{
    // Without an open book there is nothing to manage.
    if (!targets_)
        return;
    // An existing dialog is only brought to the front; a new one deletes itself when closed.
    if (!target_dialog_) {
        target_dialog_ = new TargetDialog(*targets_, runtime_, &window_);
        target_dialog_->setAttribute(Qt::WA_DeleteOnClose);
    }
    target_dialog_->show();
    target_dialog_->raise();
    target_dialog_->activateWindow();
}

void MainHandlers::show_chain_dialog()
{
    // A request made while a chain dialog exists is ignored.
    if (!targets_ || chain_dialog_)
        return;
    std::vector<Text> names;
    for (const targets::Target &target : targets_->targets())
        names.push_back(target.name);
    // The dialog starts from the chain saved in the settings and the book's current target names.
    chain_dialog_ = new ChainDialog(read_chain(signin::SettingsFile(settings_file_)), names, runtime_, &window_);
    chain_dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(chain_dialog_, &ChainDialog::start_requested, this, &MainHandlers::start_chain);
    chain_dialog_->open(); // window-modal, without a loop of its own
}

void MainHandlers::start_chain(const std::vector<ChainSource> &sources)
{
    // The order is saved first, when a settings file is known, so the next dialog opens with it.
    if (!settings_file_.empty())
        write_chain(signin::SettingsFile(settings_file_), sources);
    // Only target steps need passwords; catalogue steps need no lookup.
    std::vector<Text> names;
    for (const ChainSource &source : sources)
        if (!source.catalogue)
            names.push_back(source.target);
    // The run starts once the store has answered for the targets' passwords.
    ++marking_runs_;
    update_checked_row_commands();
    targets_->with_passwords(names, [this, sources](std::vector<targets::Target> found) {
        --marking_runs_;
        std::vector<LookupSource> chain;
        // Steps keep the user's order. A target the store did not return, matched by name ignoring
        // case, is dropped from the chain.
        for (const ChainSource &source : sources) {
            if (source.catalogue) {
                chain.push_back(LookupSource::of(*source.catalogue));
                continue;
            }
            const auto target = std::find_if(found.begin(), found.end(), [&](const targets::Target &candidate) {
                return equals_ignoring_case(candidate.name, source.target);
            });
            if (target != found.end())
                chain.push_back(LookupSource::of(std::make_shared<targets::TargetClient>(*target)));
        }
        // With nothing left, the commands are refreshed for the ended wait and no run starts.
        if (chain.empty()) {
            update_checked_row_commands();
            return;
        }
        begin_marking_run();
        engine_->chain_run(std::move(chain));
    });
}

void MainHandlers::choose_target(std::size_t index)
{
    // Each choice takes a new number, and an answer for an older choice is ignored. Picking target
    // A and then B ends on B, even if A's password arrives last.
    const int choice = ++source_choices_;
    show_source(); // the menu item's own toggle waits for the password
    // An index past the end leaves the engine's source unchanged.
    if (!targets_ || index >= targets_->targets().size())
        return;
    targets_->with_passwords({targets_->targets()[index].name}, [this, choice](std::vector<targets::Target> found) {
        if (choice != source_choices_ || found.empty())
            return;
        chosen_target_ = found.front().name;
        engine_->set_source(LookupSource::of(std::make_shared<targets::TargetClient>(std::move(found.front()))));
        show_source();
        show_status(status_stamp() + Text(kTargetChosen) + *chosen_target_);
        Q_EMIT facts_changed();
    });
}

void MainHandlers::choose_catalogue(DatabaseKind catalogue)
{
    // Raising the counter voids any target choice still waiting for its password.
    ++source_choices_;
    engine_->set_catalogue(catalogue);
    chosen_target_.reset();
    show_source();
    Q_EMIT facts_changed();
}

void MainHandlers::on_target_step(const Text &name)
{
    // A chained run reaching a target shows it as the source and voids any pending target choice.
    ++source_choices_;
    chosen_target_ = name;
    show_source();
}

void MainHandlers::on_target_renamed(const Text &old_name, const Text &new_name)
{
    // The choice follows its target across a rename, compared ignoring case.
    if (chosen_target_ && equals_ignoring_case(*chosen_target_, old_name))
        chosen_target_ = new_name;
}

// A changed target is asked as changed from the next lookup on; a removed one gives the source
// back to the catalogue the engine had.
void MainHandlers::on_targets_changed()
{
    std::vector<Text> names;
    for (const targets::Target &target : targets_->targets())
        names.push_back(target.name);
    window_.set_target_choices(names);
    // With no target chosen, only the display needs refreshing.
    if (!chosen_target_) {
        show_source();
        return;
    }
    const auto found = std::find_if(names.begin(), names.end(),
                                    [this](const Text &name) { return equals_ignoring_case(name, *chosen_target_); });
    // The chosen target was removed: setting the engine's current catalogue again makes it the
    // source in place of the target, then switch_catalogue runs for that catalogue.
    if (found == names.end()) {
        engine_->set_catalogue(engine_->catalogue());
        switch_catalogue(engine_->catalogue());
        return;
    }
    // The target still exists, so it is chosen again and the engine gets its changed entry with
    // the password.
    choose_target(static_cast<std::size_t>(found - names.begin()));
}

void MainHandlers::show_source()
{
    // The index stays empty when no target is chosen or its name is no longer in the book.
    std::optional<std::size_t> index;
    if (chosen_target_ && targets_) {
        const auto &all = targets_->targets();
        const auto found = std::find_if(all.begin(), all.end(), [this](const targets::Target &target) {
            return equals_ignoring_case(target.name, *chosen_target_);
        });
        if (found != all.end())
            index = static_cast<std::size_t>(found - all.begin());
    }
    window_.show_target_source(index);
}

} // namespace lorvane::app
