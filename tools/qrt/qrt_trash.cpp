// Keeps qrt --trash and --restore-deleted: the entries read in pages by their number, each written
// with its fields as they were stored, so that a key with blanks at its start can be given back.
#include "tools/qrt/qrt_trash.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "contacts/contact_catalog.h"
#include "platform/cp1252.h"
#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/sql/sql_trash.h"
#include "tools/qrt/qrt_args.h"
#include "tools/qrt/qrt_output.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_lists.h"
#include "runtime/trans/trans_writer.h"
#include "tools/qrt/qrt_import.h"
#include "tools/qrt/qrt_progress.h"

namespace rt::qrt {
namespace {

constexpr std::uint16_t kPageRows = 500;         // entries read per statement

// A text as a quoted value of the delimited format: between double quotes, each one inside doubled.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The fields of an entry, comma-separated: a text quoted as the export quotes it but with its
// leading blanks (the stored key may start with some), anything else as the export writes it.
std::string FieldsLine(std::uint8_t file, const SqlTrashEntry& entry) {
    std::string line;
    for (std::size_t i = 0; i < entry.fields.size(); ++i) {
        if (i != 0) line += ',';
        const std::string& value = entry.fields[i];
        if (TransIsTextType(FieldInfo(file, static_cast<std::uint16_t>(i + 1)).type)) {
            line += Quoted(value);
        } else {
            const std::size_t start = value.find_first_not_of(' ');
            if (start != std::string::npos) line += value.substr(start);
        }
    }
    return line;
}

int List(std::uint8_t file) {
    std::vector<SqlTrashEntry> entries;
    std::int64_t before = 0;
    unsigned long count = 0;
    ErrCode e = 0;
    do {
        DynScope scope;
        if ((e = SqlTrashList(file, before, kPageRows, &entries)) != 0) break;
        for (const SqlTrashEntry& entry : entries) {
            const std::string line = std::to_string(entry.id) + "," +
                                     Cp1252ToUtf8(Quoted(entry.when) + "," + Quoted(entry.user) + "," +
                                                  FieldsLine(file, entry)) + "\n";
            if (!WriteOut(line, false)) break;
            ++count;
        }
        if (!entries.empty()) before = entries.back().id;
    } while (e == 0 && !OutFailed() && entries.size() == kPageRows);
    if (!WriteOut(std::string(), true)) return 1;
    if (e != 0) return PrintError(e);
    PrintCount(kMsgTrashCount, count);
    return 0;
}

// Restores the entry of the key given, or the entry given by its number; an entry that is not
// there (never, or no longer) is "Clave no encontrada" either way.
int Restore(std::uint8_t file, const QrtTrashArgs& args) {
    std::int64_t id = args.id;
    ErrCode e = 0;
    if (id == 0) {
        std::string key = Utf8ToCp1252(args.key);
        if (key.size() > 0xFFFF) return PrintFailure(kErrStringTooLong, "the key is too long");
        e = SqlTrashFindKey(file, StrViewStd(key), &id);
    }
    if (e == 0) e = SqlTrashRestore(file, id, StrError(kNone));
    // No such contact in the trash: "Clave no encontrada".
    if (IsStatus(e, ReadStatus::kNoRecord)) return PrintStatus(StatusCode(ReadStatus::kOtherKey));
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
            if (out->key == "--id") {
                // An entry's number: digits alone, at least 1.
                const char* number = i + 1 < argc ? argv[++i] : nullptr;
                char* end = nullptr;
                errno = 0;
                const long long id = number != nullptr && *number >= '0' && *number <= '9' ? std::strtoll(number, &end, 10) : 0;
                if (id <= 0 || errno != 0 || end == nullptr || *end != '\0') {
                    out->misused = true;
                    break;
                }
                out->id = id;
                out->key.clear();
            }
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
    return args.restore ? Restore(file, args) : List(file);
}

}  // namespace rt::qrt
