#pragma once
// ChainDialog: "按顺序查询", the sources of the chained run in the user's order. The four
// catalogues and every target stand in one list; the user checks the ones to ask, moves them up
// and down, and starts: all rows in the first source, the misses in each next one. The order of
// the checked sources is kept in marc.ini (target_settings.h); unchecked ones follow in their
// usual order.
#include "app/target_settings.h"

#include <QDialog>

#include <vector>

class QListWidget;
class QPushButton;

namespace lorvane::ui {
class UiRuntime;
}

namespace lorvane::app {

class ChainDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChainDialog)

public:
    // `kept`: the order read from marc.ini; `targets`: the names of the targets there are.
    ChainDialog(const std::vector<ChainSource> &kept, const std::vector<Text> &targets, ui::UiRuntime &runtime,
                QWidget *parent = nullptr);

    QListWidget *source_list() const { return list_; }
    QPushButton *up_button() const { return up_; }
    QPushButton *down_button() const { return down_; }
    QPushButton *start_button() const { return start_; }

    // The checked sources, top to bottom.
    std::vector<ChainSource> checked_sources() const;

Q_SIGNALS:
    // 开始查询 with at least one source checked; the dialog closes.
    void start_requested(const std::vector<ChainSource> &sources);

private:
    void add_source(const ChainSource &source, bool checked);
    void move_current(int step);
    void start();

    ui::UiRuntime &runtime_;
    std::vector<ChainSource> sources_; // in list order, as the items' data index them
    QListWidget *list_ = nullptr;
    QPushButton *up_ = nullptr;
    QPushButton *down_ = nullptr;
    QPushButton *start_ = nullptr;
};

} // namespace lorvane::app
