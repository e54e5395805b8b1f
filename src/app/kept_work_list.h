#pragma once
// KeptWorkList: the main window's list kept on disk (store/work_list_store.h). Opened at the
// hand-over after sign-in, it restores the earlier session's rows into the still empty list and
// then hears the list's changes beside the window's model. Failures reach the GUI thread as
// not_kept, once each; the list goes on in memory.
#include "store/list_facts.h"
#include "text/text.h"

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <memory>
#include <optional>

namespace lorvane {
class FanOutObserver;
class ResultList;
class WorkListStore;
} // namespace lorvane

namespace lorvane::app {

class ResultListModel;

class KeptWorkList final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeptWorkList)

public:
    KeptWorkList(const std::filesystem::path &file, QObject *parent = nullptr);
    ~KeptWorkList() override; // detach()

    struct Restored {
        std::optional<ListFacts> facts;
        Text status; // 已恢复上次的列表：…; empty when nothing was restored
    };
    // Fills the empty `list` with the kept rows. Call once, before attach().
    Restored restore(ResultList &list);
    // Starts keeping `list`, whose changes `model` hears too (the list has one observer).
    void attach(ResultList &list, ResultListModel &model);
    // Writes what is pending and gives the list back to the model alone.
    void detach();

    void set_facts(const ListFacts &facts);
    void start_new_list();
    // Waits until every change heard so far is written (tests).
    bool flush();

Q_SIGNALS:
    // 列表没有保存：… for the status bar.
    void not_kept(const lorvane::Text &status);

private:
    std::unique_ptr<WorkListStore> store_;
    std::unique_ptr<FanOutObserver> fan_out_;
    ResultList *list_ = nullptr;
    QPointer<ResultListModel> model_;
};

} // namespace lorvane::app
