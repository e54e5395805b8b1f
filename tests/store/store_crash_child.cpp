// Fills a kept list and writes results into it, as lookups do, until it is killed. Prints the
// number of each write once the list holds it, so the test knows what was written when.
//
// With "import" after the file: keeps a small list, prints "ready" once it is in the file, then
// replaces it by a large import as the window's "导入ISBN" does, prints "imported", and waits for
// the kill.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "store/work_list_store.h"
#include "store_crash_rows.h"

int main(int argc, char **argv)
{
    using namespace lorvane;
    if (argc != 2 && !(argc == 3 && std::string(argv[2]) == "import"))
        return 2;
    StoreOptions options;
    options.file = argv[1];
    WorkListStore store(options);
    if (!store.keeping())
        return 3;
    ResultList list;
    store.attach(list);
    list.set_observer(&store.observer());
    list.append_imported_lines(test::crash_rows_import());
    if (argc == 3) {
        if (!store.flush())
            return 4;
        std::printf("ready\n");
        std::fflush(stdout);
        Text lines = test::import_lines();
        list.clear();
        list.append_imported_lines(std::move(lines));
        store.start_new_list();
        std::printf("imported\n");
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const std::vector<RowId> ids = list.row_ids();
    for (std::size_t write = 0;; ++write) {
        const std::size_t row = write % ids.size();
        const Text record = test::crash_record(row, write / ids.size());
        list.set_cells_by_id(ids[row], {{3, "\xC3\xFC\xD6\xD0"}, {5, record}});
        std::printf("%zu\n", write);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
