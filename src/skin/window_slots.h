#pragma once
// Records addressed by a 1-based id that stays theirs: a removed record leaves its slot empty
// and a new record always takes a new slot, so no open window's id ever designates another.
#include <cstddef>
#include <memory>
#include <vector>

namespace lorvane::skin {

template <typename Record, typename Handle>
class WindowSlots {
public:
    // The new record's id.
    int add(std::unique_ptr<Record> record)
    {
        slots_.push_back(std::move(record));
        return static_cast<int>(slots_.size());
    }
    Record *find(int id) const
    {
        if (id < 1 || id > static_cast<int>(slots_.size())) {
            return nullptr;
        }
        return slots_[static_cast<std::size_t>(id - 1)].get();
    }
    // The id of the record whose handle is `handle`, 0 none.
    int id_of(const Handle *handle) const
    {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i] && slots_[i]->handle() == handle) {
                return static_cast<int>(i) + 1;
            }
        }
        return 0;
    }
    void remove(int id)
    {
        if (find(id) != nullptr) {
            slots_[static_cast<std::size_t>(id - 1)].reset();
        }
    }
    template <typename Predicate>
    void remove_if(Predicate predicate)
    {
        for (auto &slot : slots_) {
            if (slot && predicate(*slot)) {
                slot.reset();
            }
        }
    }
    int live_count() const
    {
        int count = 0;
        for (const auto &slot : slots_) {
            count += slot ? 1 : 0;
        }
        return count;
    }
    template <typename Visit>
    void for_each(Visit visit) const
    {
        for (const auto &slot : slots_) {
            if (slot) {
                visit(*slot);
            }
        }
    }

private:
    std::vector<std::unique_ptr<Record>> slots_;
};

} // namespace lorvane::skin
