// Keeps qrt --find: the data file chosen by name, the matches read in keyset pages, each written as
// the delimited export writes a record.
#include "tools/qrt/qrt_find.h"

#include <cstdio>
#include <cstring>

#include "platform/cp1252.h"
#include "platform/stop_signals.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/record_buffer.h"
#include "runtime/env/errors.h"
#include "runtime/sql/sql_find.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "runtime/trans/trans_writer.h"
#include "tools/qrt/qrt_args.h"
#include "tools/qrt/qrt_duplicates.h"
#include "tools/qrt/qrt_import.h"
#include "tools/qrt/qrt_output.h"
#include "tools/qrt/qrt_progress.h"

namespace rt::qrt {
namespace {

constexpr std::uint16_t kPageRows = 500;       // records read per statement
constexpr std::uint16_t kLineCapacity = 0xFFFF;  // the longest export line

}  // namespace

std::vector<const char*> QrtFindTakeArgs(const std::vector<const char*>& args, QrtFindArgs* out) {
    std::vector<const char*> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const char* arg = args[i] ? args[i] : "";
        bool find = i > 0 && std::strcmp(arg, "--find") == 0;
        bool table = i > 0 && std::strcmp(arg, "--table") == 0;
        if (i > 0 && std::strcmp(arg, "--find-index") == 0) {
            out->given = out->index = true;
        } else if (i > 0 && std::strcmp(arg, "--duplicates") == 0) {
            out->given = out->duplicates = true;
        } else if (find || table) {
            if (i + 1 >= args.size()) {
                out->misused = true;
                out->missing = QrtMissingLine(arg, find ? "a TEXT" : "a NAME");
                break;
            }
            (find ? out->text : out->table) = args[++i];
            out->given |= find;
        } else {
            rest.push_back(arg);
        }
    }
    // --table alone belongs to no command of ours.
    if (!out->given && !out->table.empty()) out->misused = true;
    return rest;
}

int QrtFind(const QrtFindArgs& args) {
    ErrSetText(0, StrEmpty());
    ErrClear();
    std::string problem;
    std::uint8_t file = QrtChooseFile(args.table, &problem);
    if (file == 0) return PrintFailure(kErrData, problem);
    if (args.duplicates) return QrtDuplicates(file);
    if (args.index) {
        DynScope scope;
        std::string line = Cp1252ToUtf8(StrToStd(SqlFindIndexStatement(file))) + "\n";
        return WriteOut(line, true) ? 0 : 1;
    }
    std::string text = Utf8ToCp1252(args.text);
    if (text.size() > 0xFFFF) return PrintFailure(kErrStringTooLong, "the text is too long");

    TransWriteLayout layout;
    if (ErrCode e = TransWriteLayoutBuild(file, kTransExportDelimited, StrEmpty(), S(","), kLineCapacity, &layout))
        return PrintFailure(e, FailureText(e));
    // Each row is written from the record buffer, as the export writes it; the record is put back.
    std::string kept = StrToStd(RecImage(file, kRecCurrent));
    std::vector<SqlListRow> rows;
    std::string after;
    unsigned long count = 0;
    ErrCode e = 0;
    for (SqlPagePlace place = kPageFirst;; place = kPageAfter) {
        if (PlatformStopSignal() != 0) break;  // a stop signal ends the find between pages
        DynScope scope;
        e = SqlListPage(file, StrViewStd(text), place, StrViewStd(after), kPageRows, &rows);
        if (e != 0) break;
        for (const SqlListRow& row : rows) {
            DynScope each;
            for (std::size_t i = 0; i < row.fields.size(); ++i)
                FieldSet(file, static_cast<std::uint16_t>(i + 1), StrViewStd(row.fields[i]));
            std::string line;
            if ((e = TransExportLine(layout, &line)) != 0) break;
            line = Cp1252ToUtf8(line) + "\n";
            if (!WriteOut(line, false)) break;
            ++count;
        }
        if (e != 0 || OutFailed() || rows.size() < kPageRows) break;
        after = rows.back().key;
    }
    RecWrite(file, kRecCurrent, StrViewStd(kept));
    // Lines that never left the process are no result: the failure was told, and the count is not.
    if (!WriteOut(std::string(), true)) return 1;
    if (e != 0) return PrintFailure(e, FailureText(e));
    PrintCount(kMsgCountContacts, count);
    return 0;
}

}  // namespace rt::qrt
