// Keeps qrt --history and --restore-version.
#include "tools/qrt/qrt_history.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp1252.h"
#include "runtime/data/file_table.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/sql/sql_history.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_lists.h"
#include "tools/qrt/qrt_import.h"
#include "tools/qrt/qrt_output.h"
#include "tools/qrt/qrt_progress.h"

namespace rt::qrt {
namespace {

// A value on a tab-separated line: a tab, a line break or a backslash written as its escape, so that
// every version stays one line and the value can be read back exactly.
std::string Escaped(const std::string& text) {
    // Doubling the backslash first keeps the escapes reversible: a value holding a backslash
    // followed by t becomes \\t, while a real tab becomes \t.
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// Converts the key to CP1252 and rejects one longer than a 16-bit text length before the history
// is read.
int List(std::uint8_t file, const std::string& keyUtf8) {
    std::string key = Utf8ToCp1252(keyUtf8);
    if (key.size() > 0xFFFF) return PrintFailure(kErrStringTooLong, "the key is too long");
    std::vector<SqlHistoryVersion> versions;
    std::vector<std::string> current;
    if (ErrCode e = SqlHistoryList(file, StrViewStd(key), &versions, &current)) return PrintError(e);
    // The contact gone (deleted): its newest version is told whole.
    const std::vector<std::string> none(FieldCount(file));
    // For a deleted contact, the newest version is compared with a row of empty fields, so each of
    // its non-empty fields is listed.
    const std::vector<std::string>* newer = current.empty() ? &none : &current;
    // Versions run newest first, and each is compared with the next newer one (newer moves along
    // at the loop's end), so a line lists only the fields that version held differently, with
    // their old values; a field holding Ana that was later changed to Ana María appears as
    // FIELD=Ana.
    for (const SqlHistoryVersion& version : versions) {
        std::string line = std::to_string(version.id) + "\t" + version.when + "\t" + version.user;
        // Bounded by both sizes, so fields beyond the shorter row are not compared.
        for (std::size_t i = 0; i < version.fields.size() && i < newer->size(); ++i) {
            if (version.fields[i] == (*newer)[i]) continue;
            DynScope scope;
            // Field numbers start at 1, hence i + 1.
            line += "\t" + StrToStd(FieldName(file, static_cast<std::uint16_t>(i + 1))) + "=" + Escaped(version.fields[i]);
        }
        // A failed write stops the listing; the flush below then fails too and the run returns 1
        // without a count.
        if (!WriteOut(Cp1252ToUtf8(line) + "\n", false)) break;
        newer = &version.fields;
    }
    if (!WriteOut(std::string(), true)) return 1;
    // The count is of all versions read, printed only after every line was written.
    std::fprintf(stderr, "%zu\n", versions.size());
    return 0;
}

int Restore(std::uint8_t file, std::int64_t id) {
    ErrCode e = SqlHistoryRestore(file, id, 0);
    // A kNoRecord status means no version has that number; it is told in the catalog's words as a
    // data failure.
    if (IsStatus(e, ReadStatus::kNoRecord)) {
        DynScope scope;
        return PrintFailure(kErrData, Cp1252ToUtf8(StrToStd(MsgText(kMsgHistoryVersionGone))));
    }
    // Codes below kErrSerious are printed as a status and the others as an error.
    if (e != 0) return e < kErrSerious ? PrintStatus(e) : PrintError(e);
    // One restored version, reported on standard error as the other commands report their counts.
    std::fputs("1\n", stderr);
    return 0;
}

}  // namespace

// argv[0] is never taken. Each option takes the next argument as its value, and a later option
// replaces the values of an earlier one. An option without its value marks misuse and ends the
// scan, so nothing after it is returned.
std::vector<const char*> QrtHistoryTakeArgs(int argc, const char* const* argv, QrtHistoryArgs* out) {
    std::vector<const char*> rest;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i] ? argv[i] : "";
        const bool list = i > 0 && std::strcmp(arg, "--history") == 0;
        const bool restore = i > 0 && std::strcmp(arg, "--restore-version") == 0;
        if (!list && !restore) {
            rest.push_back(arg);
            continue;
        }
        if (i + 1 >= argc) {
            out->misused = true;
            break;
        }
        out->given = true;
        out->restore = restore;
        const char* value = argv[++i];
        if (list) {
            out->key = value;
            continue;
        }
        // strtoll in base 10 with errno cleared: overflow, no digits, trailing characters, zero or
        // a negative number mark misuse, so "42" gives 42 while "12x" and "0" are refused.
        char* end = nullptr;
        errno = 0;
        out->id = std::strtoll(value, &end, 10);
        if (errno != 0 || end == value || *end != '\0' || out->id <= 0) out->misused = true;
    }
    return rest;
}

int QrtHistory(const QrtHistoryArgs& args) {
    // Any error text left from an earlier step is cleared so that failures below report only their
    // own.
    ErrSetText(0, StrEmpty());
    ErrClear();
    std::string problem;
    // The history keeps the versions of the contacts' table, and of no other.
    std::uint8_t file = QrtChooseFile("contactos", &problem);
    if (file == 0) return PrintFailure(kErrData, problem);
    // Both listing and restoring need the history to exist, so its absence is told before either
    // runs.
    if (!SqlHistoryPresent()) {
        DynScope scope;
        return PrintFailure(kErrData, Cp1252ToUtf8(StrToStd(MsgText(kMsgHistoryMissing))));
    }
    return args.restore ? Restore(file, args.id) : List(file, args.key);
}

}  // namespace rt::qrt
