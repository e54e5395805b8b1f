#pragma once
// Real Z39.50 and SRU servers on loopback for the tests of library catalogue targets (Linux).
//
//   lorvane::test::ZebraServer zebra({.marc21_records = {record_bytes},
//                                     .unimarc_files = {shared_data("marc/qa-catalogue_unimarc_short.bnr.1993.mrc")}});
//   Z39.50: host zebra.host_port(), database ZebraServer::marc21_database ("Default") or
//           ZebraServer::unimarc_database ("unimarc"); PQF "@attr 1=7 978-7-5327-5214-5";
//           record syntax USMARC or UNIMARC gives each record exactly as it was indexed.
//   SRU:    zebra.sru_url("Default") ("http://127.0.0.1:PORT/Default"); CQL
//           bath.isbn="9787532752145"; recordSchema "marcxml" (also what an SRU request without
//           a schema gets); a search without maximumRecords (ZOOM's "count") answers no records,
//           and ZOOM then asks for them in a second request.
//   lorvane::test::ZtestServer ztest;   // YAZ's yaz-ztest: dummy records, delays, diagnostics
//
// How Zebra is set up (each ZebraServer writes all of it into a private temporary folder):
// - zebraidx indexes the ISO 2709 files with the filter grs.marc (one rule file per database:
//   MARC 21 020 $a and UNIMARC 010 $a as Bib-1 use attribute 7 "ISBN", 245 $a and 200 $a as 4
//   "title"; MARC 21 010 is an LCCN and is not an ISBN). grs.marc keeps each record's bytes in
//   the register and reads its fields as UTF-8 for the index ("encoding utf-8" in the rule files:
//   grs's default, ISO-8859-1, indexes a UTF-8 title as mojibake); a field that is not UTF-8
//   (GBK, MARC-8 beyond ASCII) is left out of the index, the rest of its record is not.
// - Retrieval goes through the YAZ front end's retrieval rules (yazgfs.xml): USMARC and UNIMARC ask
//   Zebra for the element set "zebra::data", the stored bytes untouched, so every record, MARC-8
//   ones included, comes back byte for byte as indexed. Zebra's own MARC output (element set F
//   through grs.marc) rebuilds the record instead and alters the leader (05 'c' became 'n', 20-23
//   "4500" became "4504"); Zebra's DOM filter with inputcharset marc-8 converts every record as
//   MARC-8, reading no leader/09 (a UTF-8 record comes out garbled), and keeps only the converted
//   MARCXML, so even its "zebra::data" is no ISO 2709 record. MARCXML is made by YAZ from the
//   stored bytes with inputcharset marc-8, which follows the MARC 21 rule: leader/09 'a' is UTF-8,
//   anything else MARC-8, converted to UTF-8 (the MARCXML leader/09 then says 'a'). A UNIMARC
//   record has no such mark, so its bytes above 0x7F are read as MARC-8 in MARCXML: over SRU only
//   ASCII fields of the UNIMARC database come back true.
// - Words, the index type a term without structure or completeness attributes (and CQL's "=")
//   searches, are cut by an ICU chain that first drops hyphens: "978-7-5327-5214-5" and
//   "9787532752145" are one word, and "9787532752145 (pbk.)" holds that word too; case is
//   folded, so an ISBN-10 ending in x or X is found either way. A term asking for the complete
//   field (@attr 6=2 or 6=3) searches the phrase type, where no ISBN is (diagnostic 114). Query
//   terms over Z39.50 are read as UTF-8 (Zebra's default would be ISO-8859-1).
// - CQL is mapped to Bib-1 for SRU by a small table: bath.isbn is 1=7, dc.title 1=4. Anything
//   else answers an SRU diagnostic (16, unsupported index); over Z39.50 a use attribute other
//   than 7 and 4 answers Bib-1 diagnostic 114 (unsupported use attribute).
// - zebrasrv and yaz-ztest run threaded (-T): one process per server, a thread per connection,
//   so that nothing outlives stop() (see server_process.h for crashes).
// Indexing 300 records into both databases and starting took 0.2-0.4 s on two busy cores, most
// of it the start of the programs (two zebraidx runs, then zebrasrv).
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace lorvane::test {

class ServerProcess;

// What a ZebraServer serves: ISO 2709 files, and records the test made (each string one or
// more whole records), for each of its two databases. A database with nothing is left empty.
struct ZebraRecords {
    std::vector<std::filesystem::path> marc21_files{};
    std::vector<std::string> marc21_records{};
    std::vector<std::filesystem::path> unimarc_files{};
    std::vector<std::string> unimarc_records{};
};

// What both servers share: a private temporary folder, the server program, its loopback port.
class LoopbackServer {
public:
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    int port() const { return port_; }
    std::string host_port() const; // "127.0.0.1:PORT"
    // Stopped, the port refuses connections; start() brings the server back on the same port.
    void stop();
    void start();
    bool running() const; // started and not stopped since

protected:
    LoopbackServer();
    ~LoopbackServer();
    const TemporaryFolder &folder() const { return folder_; }
    // Starts `command` in the folder, its output in the folder's file `log`, on a free port.
    void launch(std::vector<std::string> command, const char *log);

private:
    TemporaryFolder folder_;
    std::unique_ptr<ServerProcess> process_;
    int port_ = 0;
};

// zebrasrv over a register of its own, answering Z39.50 and SRU on one free loopback port.
// Several at once are fine. Throws std::runtime_error (with Zebra's log) when indexing or
// starting fails.
class ZebraServer final : public LoopbackServer {
public:
    static constexpr const char *marc21_database = "Default";
    static constexpr const char *unimarc_database = "unimarc";
    static constexpr const char *sru_record_schema = "marcxml";

    // Indexes the records and starts the server; it accepts connections on return.
    explicit ZebraServer(const ZebraRecords &records);

    std::string sru_url(const std::string &database) const; // "http://127.0.0.1:PORT/DATABASE"

private:
    void index(const char *database, const char *record_type, const std::vector<std::filesystem::path> &files,
               const std::vector<std::string> &records);
};

// YAZ's test server yaz-ztest on a free loopback port. Every database whose name starts with
// "Default" or "db" answers; a search's hit count is the number its first term starts with
// (an ISBN finds billions of hits, the term "0" none), else a number below 24, and the records
// are 24 dummy MARC 21 records over and over. It answers SRU on the same port too.
class ZtestServer final : public LoopbackServer {
public:
    static constexpr const char *database = "Default";
    // A database the server does not have: each search answers Bib-1 diagnostic 109 (database
    // unavailable) with the database's name as additional information.
    static constexpr const char *unavailable_database = "Unavailable";
    static constexpr int unavailable_diagnostic = 109;
    // A database whose every search answers after `delay` (yaz-ztest's "search-delay" option
    // in the database name, "Default?search-delay=2.500"); fetching records is not delayed.
    static std::string delaying_database(std::chrono::milliseconds delay);

    ZtestServer();
};

} // namespace lorvane::test
