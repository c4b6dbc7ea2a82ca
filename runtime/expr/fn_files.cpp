// Text-file functions: FN#FLEN of a text file, FILESEL's stream forms, EXEC$, READ$, WRITE.
#include <string>
#include <vector>

#include "runtime/data/file_table.h"
#include "runtime/env/errors.h"
#include "runtime/env/paths.h"
#include "runtime/env/streams.h"
#include "runtime/expr/evaluator.h"
#include "runtime/expr/fn_internal.h"
#include "runtime/text/err_codes.h"
#include "runtime/vars/var_arena_number.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/text_lists.h"

namespace rt {

namespace {

// Used as a count, this reads to the end, because FnReadFile caps the count at the bytes left
// after the offset.
constexpr std::uint32_t kWholeFile = 0xFFFFFFFF;
// Reads are made in pieces of at most this many bytes, since StreamRead takes a 16-bit count.
constexpr std::uint16_t kReadPiece = 32768;


// Opens a file for reading; a name without folder that cannot be opened is looked for in the
// default folder. Gives a file handle or 0xFFFF (the standard streams are never taken).
std::uint16_t OpenForReading(StrDesc path) {
    StreamOpened opened = StreamOpen(path, kStreamReadOnly | kStreamQuiet);
    if (opened.IsFile()) return opened.handle();
    // The default folder is tried only when one is set and the path has no parent part: "a.txt" is
    // retried in that folder, "sub/a.txt" is not.
    StrDesc folder = SlotGet(kRunGroup, kSlotDefaultFolder);
    if (folder.len == 0 || PathPart(path, kPathParent).len != 0) return 0xFFFF;
    // The scope releases the joined path once the open is done.
    DynScope scope;
    StrDesc joined = PathJoin(StrCopy(folder), path);
    if (joined.IsError()) return 0xFFFF;
    opened = StreamOpen(joined, kStreamReadOnly | kStreamQuiet);
    return opened.IsFile() ? opened.handle() : 0xFFFF;
}

// Lines joined with sep: CR LF, then LF, then CR.
StrDesc JoinLines(StrDesc text, StrDesc sep) {
    // Intermediate results are dropped: only the final text is kept at the mark, and everything is
    // released when a replace fails.
    std::uint16_t mark = DynMark();
    // CR LF must go first so it becomes a single separator: "a\r\nb" gives "a;b", while replacing
    // LF first would give "a;;b".
    StrDesc t = ReplaceAll(text, S("\r\n"), sep, kExact);
    t = ReplaceAll(t, S("\n"), sep, kExact);
    t = ReplaceAll(t, S("\r"), sep, kExact);
    return t.IsError() ? (DynRelease(mark), t) : DynKeep(mark, t);
}

}  // namespace

StrDesc FnFilePath(StrDesc name) { return PathExpand(Trim(name, kTrimBoth)); }

StrDesc FnReadFile(StrDesc path, std::uint32_t offset, std::uint32_t count) {
    std::uint16_t h = OpenForReading(path);
    if (h == 0xFFFF) return StrError(kErrFileNotFound);
    std::uint32_t size = StreamSize(h);
    // An unknown size, or an offset at or past the end, reads 0 bytes. With size 100, offset 30
    // and count 50, n is 50; with count kWholeFile, n is 70.
    std::uint32_t n = (size == kStreamNoSize || offset >= size) ? 0 : size - offset;
    if (count < n) n = count;
    // The whole read must fit in the free DynStrings space, which is checked before allocating.
    // The handle is closed on every early return.
    if (n > DynFree().len) {
        StreamClose(h);
        return StrError(kErrOutOfMemory);
    }
    std::uint16_t mark = DynMark();
    StrDesc buffer = DynAlloc(static_cast<std::uint16_t>(n));
    if (buffer.IsError()) {
        StreamClose(h);
        return buffer;
    }
    std::uint32_t got = 0;
    while (got < n) {
        std::uint16_t piece = static_cast<std::uint16_t>(n - got < kReadPiece ? n - got : kReadPiece);
        // Only the first read moves to the offset; each later read continues from where the
        // previous one stopped.
        std::uint16_t r = StreamRead(h, got == 0 ? offset : kStreamHere, piece, buffer.mut() + got, piece);
        // A failing or empty read ends the loop, and the result holds what was read so far.
        if (r == 0xFFFF || r == 0) break;
        got += r;
    }
    StreamClose(h);
    // The kept text is cut to the bytes actually read.
    return DynKeep(mark, StrMake(buffer.ptr, static_cast<std::uint16_t>(got)));
}

ErrCode FnFileLength(FnArgs& a) {
    StrDesc name;
    if (ErrCode e = FnArgText(a, 0, StrEmpty(), &name)) return e;
    StrDesc trimmed = Trim(name, kTrimBoth);
    // A name whose first byte is above '@' is tried as a data-file name first. Its record count
    // goes to the installed record layer, or the call fails with kErrFeatureRemoved.
    if (trimmed.len && trimmed.bytes()[0] > '@') {
        std::uint8_t n = FileByName(trimmed);
        // Counting a data file's records needs the SQL layer.
        if (n != 0 && n <= FileCount()) {
            const FnRecordLayer* layer = FnRecordLayerInstalled();
            if (layer && layer->length) return layer->length(n);
            return ErrSetText(kErrFeatureRemoved, S("FN#FLEN()"));
        }
    }
    // Otherwise this is a text file's size. A file that cannot be opened, or one without a known
    // size, gives 0 rather than a failure.
    std::uint32_t size = 0;
    {
        DynScope scope;
        StrDesc path = FnFilePath(trimmed);
        std::uint16_t h = path.IsError() ? 0xFFFF : OpenForReading(path);
        if (h != 0xFFFF) {
            size = StreamSize(h);
            if (size == kStreamNoSize) size = 0;
            StreamClose(h);
        }
    }
    return FnInteger(size);
}

ErrCode FnFileSelect(FnArgs& a) {
    // A number first argument closes that handle (its low 16 bits) and gives 0.
    if (!FnIsText(a, 0)) {
        std::int64_t handle = 0;
        if (ErrCode e = FnArgLong(a, 0, 0, &handle)) return e;
        StreamClose(static_cast<std::uint16_t>(handle & 0xFFFF));
        return FnNumber(0);
    }
    // One text is a data-file open list (or RESTORE), which needs record access.
    if (a.count < 2) {
        const FnRecordLayer* layer = FnRecordLayerInstalled();
        if (layer && layer->select) return layer->select(a);
        return ErrSetText(kErrFeatureRemoved, S("FILESEL()"));
    }
    // The second argument is passed to StreamOpen as its open flags, 1 when omitted.
    std::int16_t flags = 1;
    if (ErrCode e = FnArgInt(a, 1, 1, &flags)) return e;
    StreamOpened opened = StreamOpened::Failed(kErrData);
    {
        // The scope releases the expanded path, while the open's outcome is kept outside it.
        DynScope scope;
        StrDesc path = FnFilePath(a.value[0]);
        if (path.IsError()) return 0xFFFF;
        opened = StreamOpen(path, static_cast<std::uint16_t>(flags));
    }
    // FILESEL gives programs the handle as a number, and a failed open ends the call with 0xFFFF (quiet:
    // with the open's own code), as it always has: the typed result becomes those numbers here, at the
    // language's boundary.
    if (!opened.ok()) return (flags & kStreamQuiet) ? opened.code() : ErrCode{0xFFFF};
    return FnInteger(opened.handle());
}

ErrCode FnExec(FnArgs& a) {
    StrDesc name, second;
    if (ErrCode e = FnArgText(a, 0, StrEmpty(), &name)) return e;
    if (ErrCode e = FnArgText(a, 1, StrEmpty(), &second)) return e;
    // Only a name with an extension and no second argument is run; every other form fails with
    // kErrFeatureRemoved.
    if (PathPart(name, kPathExt).len == 0 || second.len != 0) return ErrSetText(kErrFeatureRemoved, S("EXEC$()"));
    // Path, content and program all lie above this mark and are released after the run, and also
    // when the read fails.
    std::uint16_t mark = DynMark();
    StrDesc path = FnFilePath(name);
    StrDesc content = path.IsError() ? path : FnReadFile(path, 0, kWholeFile);
    if (content.IsError()) {
        DynRelease(mark);
        return ErrSetText(kErrFileNotFound, name);
    }
    // The file's lines become ';'-separated statements, so "A=1\nB=2" runs as "A=1;B=2".
    StrDesc program = JoinLines(content, S(";"));
    if (ErrCode e = StrCheck(program)) return e;
    // The program must run before the release, because it lies on DynStrings above the mark.
    ErrCode e = ExpRun(program);
    DynRelease(mark);
    if (e) return e;
    return FnText(StrEmpty());
}

ErrCode FnRead(FnArgs& a) {
    // A position of 0 and a length of -1 are the defaults for omitted arguments.
    std::int64_t position = 0, length = -1;
    if (ErrCode e = FnArgLong(a, 1, 0, &position)) return e;
    if (ErrCode e = FnArgLong(a, 2, -1, &length)) return e;
    // A text first argument reads a file by path: a negative position reads from the start, and a
    // negative length reads the whole file.
    if (FnIsText(a, 0)) {
        std::uint16_t mark = DynMark();
        StrDesc path = FnFilePath(a.value[0]);
        StrDesc content = path.IsError() ? path
                        : FnReadFile(path, position < 0 ? 0 : static_cast<std::uint32_t>(position),
                                     length < 0 ? kWholeFile : static_cast<std::uint32_t>(length));
        // Any failure reads as the empty text; the content is left as the arena top.
        if (content.IsError()) {
            DynRelease(mark);
            return FnText(StrEmpty());
        }
        // The content is kept at the mark, so it becomes the arena top and the result.
        DynKeep(mark, content);
        return kExpText;
    }
    std::int64_t handle = 0;
    if (ErrCode e = FnArgLong(a, 0, 0, &handle)) return e;
    std::uint16_t h = static_cast<std::uint16_t>(handle & 0xFFFF);
    // A length of 0 only asks whether the handle is at its end: the one-byte text shown when it
    // is, the empty text when not.
    if (length == 0) return FnText(StreamAtEnd(h) ? S("\x1A") : StrEmpty());
    // A negative position reads from the handle's current position.
    std::uint32_t at = position < 0 ? kStreamHere : static_cast<std::uint32_t>(position);
    // A negative length reads a line. Longer counts are capped, so 70000 becomes 0xFFFE.
    std::uint16_t count = length < 0 ? kStreamLine
                        : static_cast<std::uint16_t>(length >= 0xFFFF ? 0xFFFE : length);
    std::uint16_t mark = DynMark();
    StrDesc text = StreamReadDyn(h, at, count);
    // A failed read gives the empty text; otherwise the text StreamReadDyn left on the arena top
    // is the result.
    if (text.IsError()) {
        DynRelease(mark);
        return FnText(StrEmpty());
    }
    return kExpText;
}

namespace {


// Rewrites a parameter file: the given NAME=expression items first, with their values as they are
// now, then the file's old items whose names were not given; the new content is run afterwards.
ErrCode RewriteParameters(StrDesc path, StrDesc list) {
    // The scope releases every DynString used here, including the old content and the program
    // copy, when the function returns.
    DynScope scope;
    // The first split, with max 0, only counts the items; the second fills a vector of that size,
    // so lists of more than 16 items are taken whole.
    std::uint16_t total = FnSplit(list, S(","), nullptr, nullptr, 0);
    std::vector<StrDesc> items(total);
    FnSplit(list, S(","), items.data(), nullptr, total);
    std::vector<std::string> names;
    std::string content;
    for (StrDesc raw : items) {
        StrDesc item = Trim(raw, kTrimBoth);
        // Empty items are skipped, so "A=1,,B=2" gives two items.
        if (item.len == 0) continue;
        std::uint16_t eq = FindChar(item, 0, '=', kQuoteAware);
        // An item without '=', or one that starts with '=', fails the whole rewrite before the
        // file is touched.
        if (eq == kNone || eq == 0) return kErrSintaxError;
        StrDesc name = Trim(StrMake(item.ptr, eq), kTrimBoth);
        StrDesc expr = StrMake(item.ptr + eq + 1, static_cast<std::uint16_t>(item.len - eq - 1));
        std::string value;
        {
            // The inner scope releases each evaluated value once it has been copied into a
            // std::string.
            DynScope inner;
            StrDesc v;
            ErrCode code = FnEvalValue(expr, &v);
            if (code >= kErrFirstFailure) return code;
            if (code == kExpNumber) {
                StrDesc t = NumText(VarNumFromEntry(v));
                // A number is written as its canonical text, and an empty one as "0".
                value = t.len ? StrToStd(t) : "0";
            } else {
                // A text that holds a quote is enclosed in the other one so the file stays readable.
                StrDesc q = QuoteAuto(v, '\'');
                if (ErrCode e = StrCheck(q)) return e;
                value = StrToStd(q);
            }
        }
        if (!content.empty()) content += ';';
        content += StrToStd(name) + "=" + value;
        names.push_back(StrToStd(name));
    }
    // If the file is missing or cannot be read, only the given items are written.
    StrDesc old = FnReadFile(path, 0, kWholeFile);
    if (!old.IsError()) {
        old = JoinLines(old, S(";"));
        ItemCursor cursor(old, ';');
        StrDesc item;
        while (cursor.Next(&item)) {
            item = Trim(item, kTrimBoth);
            if (item.len == 0) continue;
            // An old item's name ends at the first '=' or ':' outside quotes; with neither, the
            // whole item is its name.
            std::uint16_t eq = FindAny(item, 0, S("=:"), kQuoteAware);
            std::string name = StrToStd(Trim(eq == kNone ? item : StrMake(item.ptr, eq), kTrimBoth));
            bool given = false;
            // Given names win: with old "A=1;B=2" and given "A=5", the new content is "A=5;B=2".
            for (const std::string& n : names) given = given || n == name;
            if (given) continue;
            if (!content.empty()) content += ';';
            content += StrToStd(item);
        }
    }
    // Content longer than 65535 bytes cannot be described by a 16-bit length.
    if (content.size() > 0xFFFF) return kErrStringTooLong;
    StrDesc text = StrMake(content.data(), static_cast<std::uint16_t>(content.size()));
    // The file is rewritten before its content is run, and a failed write ends the call without
    // running it.
    if (ErrCode e = FileAppendText(path, kStreamRewrite, text)) return e;
    StrDesc program = StrCopy(text);
    if (ErrCode e = StrCheck(program)) return e;
    return ExpRun(program);
}

}  // namespace

ErrCode FnWrite(FnArgs& a) {
    std::int64_t position = 0;
    StrDesc text;
    if (ErrCode e = FnArgLong(a, 1, 0, &position)) return e;
    if (ErrCode e = FnArgText(a, 2, StrEmpty(), &text)) return e;
    // A number first argument writes to an open handle, at the current position when the position
    // is negative; StreamWrite's return value becomes the integer result.
    if (!FnIsText(a, 0)) {
        std::int64_t handle = 0;
        if (ErrCode e = FnArgLong(a, 0, 0, &handle)) return e;
        std::uint32_t at = position < 0 ? kStreamHere : static_cast<std::uint32_t>(position);
        return FnInteger(StreamWrite(static_cast<std::uint16_t>(handle & 0xFFFF), at, text));
    }
    ErrCode result;
    {
        DynScope scope;
        StrDesc path = FnFilePath(a.value[0]);
        // A path error, or the write's status, becomes the number result.
        if (path.IsError()) result = path.len;
        else if (position == -2) result = RewriteParameters(path, text);
        else if (position == -3) result = FileAppendText(path, kStreamRewrite, text);
        else result = FileAppendText(path, position < 0 ? kStreamHere : static_cast<std::uint32_t>(position), text);
    }
    // Every outcome, failures included, is the number result.
    return FnInteger(result);
}

}  // namespace rt
