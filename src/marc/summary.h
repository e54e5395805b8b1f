#pragma once
// The bibliographic facts a list row shows of a record: ISBN, title with the statement of
// responsibility, publisher and date, price. Both MARC 21 and UNIMARC.
#include "marc/record.h"
#include "marc/record_charset.h"
#include "text/text.h"

namespace lorvane::marc {

struct Summary {
    Text isbn;        // UNIMARC 010 $a, MARC 21 020 $a (the first of any such field), as written
    Text title;       // "title : other title / responsibility"
    Text publication; // "publisher, date"
    Text price;       // UNIMARC 010 $d, MARC 21 020 $c (likewise)
};

// The summary of `record` in `form` (GBK for the list, UTF-8 for files), by the flavour and
// character set the reading found. A part the record lacks is empty.
// UNIMARC: title 200 $a (repeated: " ; ") + " : " $e + " / " $f; publication 210 $c + ", " $d
// (214 when there is no 210). MARC 21: title 245 $a + " : " $b + " / " $c; publication 264 with
// second indicator 1, else 260, $b + ", " $c. The ISBD punctuation MARC 21 keeps at the end of
// its subfields (" /", " :", " ;", ",") is dropped before the parts are joined.
Summary summarize(const Record &record, Charset form);

} // namespace lorvane::marc
