// Keeps qrt --trash and --restore-deleted: the entries read in pages by their number, each written
// from the record buffer as the export writes a record.
#include "tools/qrt/qrt_trash.h"

#include <cstdio>
#include <cstring>

#include "platform/cp1252.h"
#include "runtime/data/fields.h"
#include "runtime/data/record_buffer.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/sql/sql_trash.h"
#include "tools/qrt/qrt_args.h"
#include "tools/qrt/qrt_output.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_lists.h"
#include "runtime/trans/trans_writer.h"
#include "tools/qrt/qrt_import.h"
#include "tools/qrt/qrt_progress.h"

namespace rt::qrt {
namespace {

constexpr std::uint16_t kPageRows = 500;         // entries read per statement
constexpr std::uint16_t kLineCapacity = 0xFFFF;  // the longest export line

// "status N: TEXT" of a maintenance outcome (item N of its messages); the exit status 1.
int PrintStatus(ErrCode status) {
    DynScope scope;
    PrintLine("status " + std::to_string(status) + ": " +
              Cp1252ToUtf8(StrToStd(Item(MsgText(kMsgMaintTexts), ',', status))));
    return 1;
}

int PrintError(ErrCode e) {
    DynScope scope;
    return PrintFailure(e, FailureText(e));
}

// A text as a quoted value of the delimited format: between double quotes, each one inside doubled.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

int List(std::uint8_t file) {
    TransWriteLayout layout;
    if (ErrCode e = TransWriteLayoutBuild(file, kTransExportDelimited, StrEmpty(), S(","), kLineCapacity, &layout))
        return PrintError(e);
    std::string kept = StrToStd(RecImage(file, kRecCurrent));
    std::vector<SqlTrashEntry> entries;
    std::int64_t before = 0;
    unsigned long count = 0;
    ErrCode e = 0;
    do {
        DynScope scope;
        if ((e = SqlTrashList(file, before, kPageRows, &entries)) != 0) break;
        for (const SqlTrashEntry& entry : entries) {
            DynScope each;
            for (std::size_t i = 0; i < entry.fields.size(); ++i)
                FieldSet(file, static_cast<std::uint16_t>(i + 1), StrViewStd(entry.fields[i]));
            std::string line;
            if ((e = TransExportLine(layout, &line)) != 0) break;
            line = Cp1252ToUtf8(Quoted(entry.when) + "," + Quoted(entry.user) + "," + line) + "\n";
            if (!WriteOut(line, false)) break;
            ++count;
        }
        if (!entries.empty()) before = entries.back().id;
    } while (e == 0 && !OutFailed() && entries.size() == kPageRows);
    RecWrite(file, kRecCurrent, StrViewStd(kept));
    if (!WriteOut(std::string(), true)) return 1;
    if (e != 0) return PrintError(e);
    PrintCount(kMsgTrashCount, count);
    return 0;
}

int Restore(std::uint8_t file, const std::string& keyUtf8) {
    std::string key = Utf8ToCp1252(keyUtf8);
    if (key.size() > 0xFFFF) return PrintFailure(kErrStringTooLong, "the key is too long");
    std::int64_t id = 0;
    ErrCode e = SqlTrashFindKey(file, StrViewStd(key), &id);
    if (e == kStatusNoRecord) return PrintStatus(kStatusOtherKey);  // "Clave no encontrada"
    if (e == 0) e = SqlTrashRestore(file, id, StrError(kNone));
    if (e != 0) return e < kErrSerious ? PrintStatus(e) : PrintError(e);
    PrintCount(kMsgCountRestored, 1);
    return 0;
}

}  // namespace

std::vector<const char*> QrtTrashTakeArgs(int argc, const char* const* argv, QrtTrashArgs* out) {
    std::vector<const char*> rest;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i] ? argv[i] : "";
        if (i > 0 && std::strcmp(arg, "--trash") == 0) {
            out->given = true;
        } else if (i > 0 && std::strcmp(arg, "--restore-deleted") == 0) {
            if (i + 1 >= argc) {
                out->misused = true;
                out->missing = QrtMissingLine(arg, "a KEY");
                break;
            }
            out->given = out->restore = true;
            out->key = argv[++i];
        } else {
            rest.push_back(arg);
        }
    }
    return rest;
}

int QrtTrash(const QrtTrashArgs& args) {
    ErrSetText(0, StrEmpty());
    ErrClear();
    std::string problem;
    // The trash keeps the rows of the contacts' table, and of no other.
    std::uint8_t file = QrtChooseFile("contactos", &problem);
    if (file == 0) return PrintFailure(kErrData, problem);
    if (!SqlTrashPresent()) {
        DynScope scope;
        return PrintFailure(kErrData, Cp1252ToUtf8(StrToStd(MsgText(kMsgTrashMissing))));
    }
    return args.restore ? Restore(file, args.key) : List(file);
}

}  // namespace rt::qrt
