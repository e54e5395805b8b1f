#include "support/zebra_configuration.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace lorvane::test {
namespace {

// The register, its locks and temporary files stay in the folder; Zebra's own tables (bib1.att,
// usmarc.tag, string.chr) come from its installation, after the folder's files. Only the one
// filter module is loaded: loading all of them (XSLT, Tcl) costs more than indexing.
std::string zebra_cfg()
{
    return std::string("profilePath: .:") + LORVANE_ZEBRA_TAB + R"(
modulePath: modules
attset: bib1.att
register: register:100M
lockDir: lock
keyTmpDir: tmp
setTmpDir: tmp
encoding: UTF-8
)";
}

// grs.marc reads a record as field / indicators / subfield elements. Its text is read as UTF-8
// (grs's default, ISO-8859-1, would index a UTF-8 title as mojibake); a field that is not UTF-8
// (GBK, MARC-8 beyond ASCII) is left out of the index, the rest of its record is not.
std::string rules(const char *name, const char *reference, const char *isbn_tag, const char *title_tag)
{
    std::string text = std::string("name ") + name + "\nreference " + reference +
                       "\nencoding utf-8\nattset bib1.att\ntagset usmarc.tag\nmarc usmarc.mar\n";
    for (const auto &[tag, index] : {std::pair{isbn_tag, "ISBN"}, std::pair{title_tag, "title"}}) {
        const std::string field = std::string("elm ") + tag;
        text += field + " " + index + " -\n";
        text += field + "/? " + index + " -\n";
        text += field + "/?/a " + index + " " + index + ":w\n";
    }
    return text;
}

// Type w is what a term without structure or completeness attributes searches; p and s are
// Zebra's usual phrase and sort types.
constexpr const char *index_types = R"(index w
completeness 0
position 1
alwaysmatches 1
firstinfield 1
icuchain words.xml

index p
completeness 1
charmap string.chr

sort s
completeness 1
charmap string.chr
)";

// Hyphens go before the text is cut into words, so that a hyphenated ISBN is one word.
constexpr const char *word_chain = R"(<icu_chain locale="en">
  <transform rule="[:Control:] Any-Remove"/>
  <transform rule="[\u002D\u2010\u2011] Remove"/>
  <tokenize rule="l"/>
  <transform rule="[[:WhiteSpace:][:Punctuation:]] Remove"/>
  <casemap rule="l"/>
</icu_chain>
)";

// CQL "=" (and "scr", its name in CQL 1.2) searches words anywhere in the field.
constexpr const char *cql_to_pqf = R"(set.bath = http://zing.z3950.org/cql/bath/2.0/
set.dc = info:srw/cql-context-set/1/dc-v1.1
set = info:srw/cql-context-set/1/dc-v1.1
index.bath.isbn = 1=7
index.dc.title = 1=4
relation.= = 2=3
relation.scr = 2=3
relation.eq = 2=3
relation.exact = 2=3
position.any = 3=3 6=1
structure.* = 4=1
truncation.none = 5=100
always = 6=1
)";

// The listener comes from zebrasrv's command line.
constexpr const char *front_end = R"(<yazgfs>
  <server id="zebra">
    <config>zebra.cfg</config>
    <cql2rpn>cql.properties</cql2rpn>
    <retrievalinfo>
      <retrieval syntax="usmarc"><backend syntax="usmarc" name="zebra::data"/></retrieval>
      <retrieval syntax="unimarc"><backend syntax="unimarc" name="zebra::data"/></retrieval>
      <retrieval syntax="xml" name="marcxml" identifier="info:srw/schema/1/marcxml-v1.1">
        <backend syntax="usmarc" name="zebra::data">
          <marc inputformat="marc" outputformat="marcxml" inputcharset="marc-8"/>
        </backend>
      </retrieval>
    </retrievalinfo>
  </server>
</yazgfs>
)";

void write(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

void write_zebra_configuration(const std::filesystem::path &folder)
{
    for (const char *name : {"register", "lock", "tmp", "modules", "records"})
        std::filesystem::create_directory(folder / name);
    std::filesystem::create_symlink(std::filesystem::path(LORVANE_ZEBRA_MODULES) / "mod-grs-marc.so",
                                    folder / "modules" / "mod-grs-marc.so");
    write(folder / zebra_configuration_file, zebra_cfg());
    write(folder / "marc21-isbn.abs", rules("marc21-isbn", "USmarc", "020", "245"));
    write(folder / "unimarc-isbn.abs", rules("unimarc-isbn", "UNIMARC", "010", "200"));
    write(folder / "default.idx", index_types);
    write(folder / "words.xml", word_chain);
    write(folder / "cql.properties", cql_to_pqf);
    write(folder / zebra_front_end_file, front_end);
}

} // namespace lorvane::test
