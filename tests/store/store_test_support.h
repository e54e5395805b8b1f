#pragma once
// What the store tests compare and record: a list's rows as values, and the failures heard.
#include <array>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "store/work_list_store.h"
#include "worklist/result_list.h"

namespace lorvane::test {

struct RowValue {
    std::array<Text, kColumnCount> cells;
    bool checked = false;
    friend bool operator==(const RowValue &, const RowValue &) = default;
};

// Every row in list order, without the ids (which a restore gives anew).
inline std::vector<RowValue> rows_of(const ResultList &list)
{
    std::vector<RowValue> rows;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::optional<ResultRow> row = list.row(i);
        rows.push_back({row->cells, row->checked});
    }
    return rows;
}

// Collects on_failure calls from any thread.
class FailureLog final {
public:
    std::function<void(StoreFailure, const Text &)> callback()
    {
        return [this](StoreFailure failure, const Text &text) {
            std::lock_guard lock(mutex_);
            heard_.emplace_back(failure, text);
        };
    }
    std::vector<std::pair<StoreFailure, Text>> heard() const
    {
        std::lock_guard lock(mutex_);
        return heard_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<StoreFailure, Text>> heard_;
};

inline StoreOptions options_for(const std::filesystem::path &file, FailureLog *log = nullptr)
{
    StoreOptions options;
    options.file = file;
    if (log)
        options.on_failure = log->callback();
    return options;
}

// A store on `file` restored into `list`; what the restore gave back.
inline RestoredList restore_from(const std::filesystem::path &file, ResultList &list)
{
    WorkListStore store(options_for(file));
    return store.restore(list);
}

} // namespace lorvane::test
