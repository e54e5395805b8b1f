#include "cli/lookup_command.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "cli/kept_run.h"
#include "cli/progress_text.h"
#include "cli/run_observer.h"
#include "marc/iso2709_reader.h"
#include "marc/record_files.h"
#include "marc/summary.h"
#include "query/query_engine.h"
#include "text/encoding.h"
#include "worklist/commands.h"
#include "worklist/export.h"
#include "worklist/file_io.h"
#include "worklist/import.h"
#include "worklist/result_classification.h"

namespace lorvane::cli {
namespace {

std::string shown(const std::filesystem::path &path)
{
    return "'" + path.string() + "'";
}

// The command-line client waits for every lookup of a pass before the next begins, so it leaves
// out the pauses that only let the window's rows settle; the hold stays, it throttles requests.
QuerySettings settings_for(const LookupOptions &options)
{
    QuerySettings settings;
    settings.service_url = options.service_url;
    settings.thread_count_text = std::to_string(options.threads);
    settings.end_wait = Milliseconds(0);
    settings.step_pause = Milliseconds(0);
    settings.switch_pause = Milliseconds(0);
    settings.failure_notes = true; // the reasons go to --details, and --retries finds the rows by them
    settings.step_retries = options.retries;
    return settings;
}

// The checked rows' `column` to `path` by the export rules (cell + CR LF, list order), the file
// replaced only once the new content is written whole.
bool export_checked(const ResultList &list, int column, const std::filesystem::path &path)
{
    const ChooseFile to_path = [&path](const FileDialogRequest &) { return std::optional(path); };
    return write_checked_cells(list, column, path.filename().string(), to_path).written;
}

Text report_text(const ResultList &list, const RunObserver &observer)
{
    Text text;
    for (const RowId id : list.row_ids()) {
        const std::optional<ResultRow> row = list.row_by_id(id);
        if (!row)
            continue;
        const int lx = observer.answered_by(id);
        text += row->cells[column::kNumber];
        text += '\t';
        text += row->cells[column::kIsbn];
        text += '\t';
        text += row->cells[column::kResult];
        text += '\t';
        if (lx != 0)
            text += std::to_string(lx);
        text += "\r\n";
    }
    return text;
}

// A text as a field of the details file: a tab or line break inside it becomes a space.
std::string details_field(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return text;
}

Text details_text(const ResultList &list, const RunObserver &observer)
{
    Text text = "number\tISBN\tverdict\tlx\tfailure\tISBN note\ttitle\tpublisher/date\tprice\r\n";
    marc::ParsedRecord parsed;
    for (const RowId id : list.row_ids()) {
        const std::optional<ResultRow> row = list.row_by_id(id);
        if (!row)
            continue;
        const auto cell = [&row](int column) {
            return details_field(gbk_to_utf8(row->cells[static_cast<std::size_t>(column)]));
        };
        // The bibliographic texts from the record itself: the list's GBK cells lack what GBK cannot
        // write.
        std::array<std::string, 3> facts = {cell(column::kTitle), cell(column::kPublication), cell(column::kPrice)};
        if (const Text &record = row->cells[column::kMarc]; !record.empty()) {
            marc::parse_record(record, parsed);
            marc::Summary summary = marc::summarize(parsed.record, marc::Charset::Utf8);
            facts = {details_field(std::move(summary.title)), details_field(std::move(summary.publication)),
                     details_field(std::move(summary.price))};
        }
        const int lx = observer.answered_by(id);
        text += cell(column::kNumber) + '\t' + cell(column::kIsbn) + '\t' + cell(column::kResult) + '\t' +
                (lx != 0 ? std::to_string(lx) : std::string()) + '\t' + cell(column::kFailure) + '\t' +
                cell(column::kIsbnNote) + '\t' + facts[0] + '\t' + facts[1] + '\t' + facts[2] + "\r\n";
    }
    return text;
}

// The records of the hit rows as one file made by `form`.
bool export_hit_records(ResultList &list, Text (*form)(std::span<const std::string_view>),
                        const std::filesystem::path &path)
{
    select_hits(list);
    const CellsSnapshot records = list.checked_cells(column::kMarc);
    return replace_file_contents(path, form(records.cells()));
}

// --retries of a one-catalogue run: each round asks again the rows with a failed lookup
// (RunObserver::failed_in), after a pause that doubles (0.5 s, 1 s, 2 s, ...; at most 30 s). A
// four-catalogue run asks its failed rows again within each step (QuerySettings::step_retries).
void retry_failures(QueryEngine &engine, ResultList &list, const LookupOptions &options, RunObserver &observer)
{
    if (options.all_catalogues)
        return;
    const QuerySettings defaults;
    for (int attempt = 1; attempt <= options.retries; ++attempt) {
        std::array<std::vector<RowId>, 5> failed; // by lx
        bool any = false;
        for (const RowId id : list.row_ids()) {
            const int lx = observer.failed_in(id);
            if (lx != 0) {
                failed[static_cast<std::size_t>(lx)].push_back(id);
                any = true;
            }
        }
        if (!any)
            return;
        std::this_thread::sleep_for(retry_pause(defaults.first_retry_pause, attempt));
        observer.begin_retry(attempt, options.retries);
        for (int lx = 1; lx <= 4; ++lx) {
            const std::vector<RowId> &rows = failed[static_cast<std::size_t>(lx)];
            if (rows.empty())
                continue;
            list.check_exactly(rows);
            engine.set_catalogue(*database_kind_from_lx(lx));
            engine.query_selected();
            engine.wait_idle();
        }
    }
}

struct Output {
    const std::optional<std::filesystem::path> &path;
    int column;
    bool hits; // the hit rows, else the miss rows
};

void run_afresh(QueryEngine &engine, const LookupOptions &options)
{
    engine.set_catalogue(options.catalogue);
    if (options.all_catalogues)
        engine.four_catalogue_run();
    else
        engine.start_query_all();
    engine.wait_idle();
}

// A killed run taken up again: the rows without a verdict are asked in the run's catalogue; a
// four-catalogue run takes them through every step and its earlier misses through the steps
// from the one it had reached, so rows that already have their answer are not asked again. A
// finished run asks nothing.
void resume_run(QueryEngine &engine, ResultList &list, const LookupOptions &options, const KeptRun &kept,
                std::FILE *err)
{
    const std::size_t unanswered = kept.finished() ? 0 : check_unanswered_rows(list);
    std::fprintf(err, "lorvane-cli: resuming the kept list: %zu of %zu rows to look up\n", unanswered, list.size());
    if (kept.finished())
        return;
    if (options.all_catalogues) {
        engine.four_catalogue_run(FourCatalogueResume{list.checked_row_ids(), kept.kept_catalogue()});
    } else if (unanswered > 0) {
        engine.set_catalogue(options.catalogue);
        engine.query_selected();
    }
    engine.wait_idle();
}

} // namespace

int run_lookup(const LookupOptions &options, std::FILE *err, bool live)
{
    std::optional<Bytes> bytes = read_whole_file(options.isbn_file);
    if (!bytes) {
        std::fprintf(err, "lorvane-cli: cannot read %s\n", shown(options.isbn_file).c_str());
        return exit_status::kUsage;
    }
    ResultList list;
    std::unique_ptr<KeptRun> kept;
    if (options.store_file) {
        kept = std::make_unique<KeptRun>(*options.store_file, err);
        if (kept->refused())
            return exit_status::kUsage;
    }
    ImportOutcome imported;
    if (kept)
        imported.rows = kept->load(list, *bytes, options.all_catalogues, options.catalogue);
    if (imported.rows == 0)
        imported = import_isbn_bytes(list, std::move(bytes));
    if (imported.rows == 0) {
        std::fprintf(err, "lorvane-cli: %s: %s (the file is empty or begins with a zero byte)\n",
                     shown(options.isbn_file).c_str(), gbk_to_utf8(imported.message.text).c_str());
        return exit_status::kUsage;
    }

    const auto start = std::chrono::steady_clock::now();
    RunObserver observer(err, live, options.all_catalogues, options.retries);
    if (kept) {
        observer.set_catalogue_listener(
            [&kept, &options](DatabaseKind catalogue) { kept->note_catalogue(catalogue, options.threads); });
        for (const auto &[row, lx] : kept->answered_by())
            observer.restore_answered_by(row, lx);
        observer.set_answer_listener([&kept](RowId row, int lx) { kept->note_answered_by(row, lx); });
        if (!kept->resumed())
            kept->note_catalogue(options.all_catalogues ? DatabaseKind::Acquisitions : options.catalogue,
                                 options.threads);
    }
    {
        QueryEngine engine(list, settings_for(options), &observer);
        if (kept && kept->resumed())
            resume_run(engine, list, options, *kept, err);
        else
            run_afresh(engine, options);
        if (!kept || !kept->finished())
            retry_failures(engine, list, options, observer);
    }
    if (kept)
        kept->note_finished();
    observer.finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    bool written = true;
    for (const Output output :
         {Output{options.marc_file, column::kMarc, true}, Output{options.isbn_out, column::kIsbn, true},
          Output{options.misses_file, column::kIsbn, false}}) {
        if (!output.path)
            continue;
        if (output.hits)
            select_hits(list);
        else
            select_misses(list);
        if (!export_checked(list, output.column, *output.path)) {
            std::fprintf(err, "lorvane-cli: cannot write %s\n", shown(*output.path).c_str());
            written = false;
        }
    }
    if (options.report_file && !replace_file_contents(*options.report_file, report_text(list, observer))) {
        std::fprintf(err, "lorvane-cli: cannot write %s\n", shown(*options.report_file).c_str());
        written = false;
    }
    for (const auto &[path, form] : {std::pair{&options.marcxml_file, &marc::marcxml_collection},
                                     std::pair{&options.mrk_file, &marc::mnemonic_file}}) {
        if (*path && !export_hit_records(list, form, **path)) {
            std::fprintf(err, "lorvane-cli: cannot write %s\n", shown(**path).c_str());
            written = false;
        }
    }
    if (options.details_file && !replace_file_contents(*options.details_file, details_text(list, observer))) {
        std::fprintf(err, "lorvane-cli: cannot write %s\n", shown(*options.details_file).c_str());
        written = false;
    }

    if (kept)
        kept->finish();

    RunSummary summary;
    summary.rows = list.size();
    summary.lookups = observer.lookups();
    summary.seconds = seconds;
    for (const RowId id : list.row_ids()) {
        const Text verdict = list.cell_by_id(id, column::kResult).value_or(Text());
        if (verdict.empty())
            ++summary.failed;
        else if (is_miss(verdict))
            ++summary.misses;
        else if (is_hit(verdict))
            ++summary.hits;
    }
    if (!live)
        std::fprintf(err, "lorvane-cli: %s\n", summary_text(summary).c_str());

    if (!written)
        return exit_status::kUsage;
    if (observer.requests() > 0 && observer.reached_service() == 0) {
        std::fprintf(err, "lorvane-cli: no lookup reached the service at %s\n", options.service_url.c_str());
        return exit_status::kNoService;
    }
    return summary.failed > 0 ? exit_status::kSomeFailed : exit_status::kAllAnswered;
}

} // namespace lorvane::cli
