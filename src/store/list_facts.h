#pragma once
// The list-wide facts a restore needs besides the rows.
#include <array>
#include <optional>

#include "text/text.h"
#include "worklist/row_types.h"

namespace lorvane {

struct ListFacts {
    int catalogue = 1;                     // the catalogue chosen (lx, 1 to 4)
    int thread_limit = 20;                 // the limit of parallel lookups
    std::optional<int> sort_column;        // the column of the last sort, if any
    bool sort_descending = false;          // its direction
    bool check_sort_descending = false;    // the check-mark sort's direction (ColumnHeader)
    std::array<Text, kColumnCount> titles; // the header titles as shown, arrows included
    // lorvane-cli's kept run: "one" (one catalogue, `catalogue`), "all" (the four-catalogue
    // run, `catalogue` the step it reached), "target" or "chain" (`sources`, and `step` the one
    // it reached, from 1); empty for the window's list. Finished: it went to its end.
    Text run_kind;
    Text sources; // "z3950:HOST:PORT/DB", "1,sru:http://HOST:PORT/PATH": catalogues by lx, targets by address
    int step = 0;
    bool run_finished = false;
    friend bool operator==(const ListFacts &, const ListFacts &) = default;
};

} // namespace lorvane
