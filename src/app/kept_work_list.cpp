#include "app/kept_work_list.h"

#include "app/result_list_model.h"
#include "store/store_paths.h"
#include "store/work_list_store.h"
#include "worklist/fan_out_observer.h"
#include "worklist/result_list.h"

namespace lorvane::app {

KeptWorkList::KeptWorkList(const std::filesystem::path &file, QObject *parent) : QObject(parent)
{
    StoreOptions options;
    options.file = file;
    // Called on the opening thread or the writer's: the text goes to the GUI thread by the event
    // loop, so that a failure met while opening reaches a window connected afterwards.
    options.on_failure = [this](StoreFailure failure, const Text &) {
        QMetaObject::invokeMethod(
            this, [this, status = store_not_kept_text(failure)] { Q_EMIT not_kept(status); }, Qt::QueuedConnection);
    };
    store_ = std::make_unique<WorkListStore>(std::move(options));
}

KeptWorkList::~KeptWorkList()
{
    detach();
}

KeptWorkList::Restored KeptWorkList::restore(ResultList &list)
{
    const RestoredList restored = store_->restore(list);
    Restored result;
    result.facts = restored.facts;
    if (restored.rows > 0 && restored.saved_at)
        result.status = status_restored(restored.rows, *restored.saved_at);
    return result;
}

void KeptWorkList::attach(ResultList &list, ResultListModel &model)
{
    if (list_)
        return;
    list_ = &list;
    model_ = &model;
    fan_out_ = std::make_unique<FanOutObserver>(&model.list_observer(), &store_->observer());
    store_->attach(list);
    list.set_observer(fan_out_.get());
}

void KeptWorkList::detach()
{
    if (!list_)
        return;
    store_->detach();
    // The model, when it is still there, goes on hearing the list alone; a model already gone
    // took every observer off the list.
    list_->set_observer(model_ ? &model_->list_observer() : nullptr);
    list_ = nullptr;
    fan_out_.reset();
}

void KeptWorkList::set_facts(const ListFacts &facts)
{
    store_->set_facts(facts);
}

void KeptWorkList::start_new_list()
{
    store_->start_new_list();
}

bool KeptWorkList::flush()
{
    return store_->flush();
}

} // namespace lorvane::app
