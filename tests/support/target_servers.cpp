/*
 * Builds the loopback test servers on ServerProcess. LoopbackServer owns a temporary folder, one
 * server process and its port. ZebraServer writes the configuration and indexes its records before
 * it starts zebrasrv, and ZtestServer starts yaz-ztest. folder_ is declared before process_, so
 * the process, whose destructor stops the server, is destroyed before the folder.
 */
#include "support/target_servers.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "support/server_process.h"
#include "support/zebra_configuration.h"

namespace lorvane::test {
namespace {

constexpr const char *zebra_log = "zebra.log";

std::string loopback(int port)
{
    return "127.0.0.1:" + std::to_string(port);
}

} // namespace

LoopbackServer::LoopbackServer() = default;

LoopbackServer::~LoopbackServer() = default;

void LoopbackServer::launch(std::vector<std::string> command, const char *log)
{
    // The log is kept inside the server's folder, next to its configuration.
    process_ = std::make_unique<ServerProcess>(std::move(command), folder_.path(), folder_ / log);
    // The port is kept so that start() can bring the server back on the same address.
    port_ = start_on_free_port(*process_);
}

std::string LoopbackServer::host_port() const
{
    return loopback(port_);
}

void LoopbackServer::stop()
{
    process_->stop();
}

void LoopbackServer::start()
{
    // Does nothing while the process is running; otherwise it restarts on the same port, so
    // host_port() values that clients already hold stay valid.
    if (!process_->running())
        start_again(*process_, port_);
}

bool LoopbackServer::running() const
{
    return process_->running();
}

ZebraServer::ZebraServer(const ZebraRecords &records)
{
    // Order matters: the configuration must exist before zebraidx reads it, and both databases are
    // indexed before zebrasrv starts.
    write_zebra_configuration(folder().path());
    index(marc21_database, zebra_marc21_record_type, records.marc21_files, records.marc21_records);
    index(unimarc_database, zebra_unimarc_record_type, records.unimarc_files, records.unimarc_records);
    launch({LORVANE_ZEBRASRV, "-T", "-f", zebra_front_end_file}, zebra_log);
}

void ZebraServer::index(const char *database, const char *record_type, const std::vector<std::filesystem::path> &files,
                        const std::vector<std::string> &records)
{
    std::vector<std::string> command = {LORVANE_ZEBRAIDX, "-c",    zebra_configuration_file, "-d", database, "-t",
                                        record_type,      "update"};
    for (const std::filesystem::path &file : files)
        command.push_back(std::filesystem::absolute(file).string());
    if (!records.empty()) {
        // The records the test made are written one after another into a single file per database,
        // such as records/Default.mrc.
        const std::filesystem::path made = folder() / "records" / (std::string(database) + ".mrc");
        std::ofstream out(made, std::ios::binary);
        for (const std::string &record : records)
            out << record;
        if (!out.flush())
            throw std::runtime_error("cannot write " + made.string());
        command.push_back(made.string());
    }
    // With no files and no records, the command still ends in "update": zebraidx is not run and
    // the database stays empty.
    if (command.back() == "update")
        return;
    // zebraidx writes into the same log that the server later appends to, so the error carries the
    // indexer's output.
    if (run_to_end(command, folder().path(), folder() / zebra_log) != 0)
        throw std::runtime_error(std::string("zebraidx failed on the database ") + database + ":\n" +
                                 read_file_bytes(folder() / zebra_log));
}

std::string ZebraServer::sru_url(const std::string &database) const
{
    return "http://" + host_port() + "/" + database;
}

std::string ZtestServer::delaying_database(std::chrono::milliseconds delay)
{
    char seconds[32];
    // Milliseconds become seconds with three decimals: 150 ms gives "0.150".
    std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(delay.count()) / 1000.0);
    return std::string(database) + "?search-delay=" + seconds;
}

ZtestServer::ZtestServer()
{
    launch({LORVANE_YAZ_ZTEST, "-T"}, "yaz-ztest.log");
}

} // namespace lorvane::test
