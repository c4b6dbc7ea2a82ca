// Keeps the import of cards (a work file of the cards' fields run through a typed plan) and the vCard
// export walk of a data file.
#include "contacts/card_import.h"

#include <map>

#include "contacts/vcard_fields.h"
#include "platform/cp1252.h"
#include "platform/process.h"
#include "platform/stop_signals.h"
#include "platform/whole_file.h"
#include "runtime/access/blocks.h"
#include "runtime/data/fields.h"
#include "runtime/data/file_borrow.h"
#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/env/streams.h"
#include "runtime/sql/sql_read.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/read_status.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"
#include "runtime/import/import_source.h"
#include "runtime/import/import_plan.h"
#include "runtime/formats/text_encoding.h"
#include "runtime/formats/delimited.h"
#include "runtime/formats/vcard_read.h"
#include "runtime/ui/error_box.h"
#include "runtime/ui/file_select.h"
#include "runtime/ui/message_box.h"
#include "runtime/trans/export_command.h"

namespace rt {
namespace {

// The most a header line of a mail program's CSV takes (Outlook's has about ninety columns).
constexpr std::size_t kHeaderBytes = 1u << 16;

constexpr std::uint16_t kExportBlockRows = 4096;
constexpr std::uint16_t kNoField = 0xFFFF;

std::uint16_t FieldOf(std::uint8_t file, CardField f) {
    DynScope scope;
    std::uint16_t n = FieldByName(file, StrFromC(CardFieldName(f)));
    return n == 0 ? kNoField : n;
}

// The first chars characters of a UTF-8 text, blanks at its end dropped.
std::string CutChars(const std::string& utf8, std::size_t chars) {
    std::size_t at = 0, n = 0;
    for (; at < utf8.size(); ++at) {
        bool starts = (static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80;
        if (starts && n++ == chars) break;
    }
    std::string out = utf8.substr(0, at);
    out.erase(out.find_last_not_of(' ') + 1);  // npos + 1: all blanks, nothing left
    return out;
}

// A value as the data file holds it: in the runtime's encoding, cut to the field's width.
std::string Stored(const std::string& utf8, std::size_t width) {
    std::uint32_t ignored = 0;
    return Utf8ToCp1252Counted(CutChars(utf8, width), &ignored);
}

// The organisation's name with the person's after it, "ORG (NOMBRE)", in width characters: the
// organisation's part is shortened first, so that what tells the two people apart stays.
std::string WithPerson(const std::string& org, const std::string& person, std::size_t width) {
    std::string suffix = " (" + person + ")";
    if (CardChars(suffix) >= width) return CutChars(org + suffix, width);
    return CutChars(org, width - CardChars(suffix)) + suffix;
}

// The import of cards as they come: each card becomes one line of a work file of the cards' fields,
// written a piece at a time, which the imports' two passes then read. Memory holds one piece and the
// keys seen, whatever the number of cards.
class CardWork {
public:
    CardWork(std::uint8_t file, ImportNotes* notes) : file_(file), notes_(notes) {
        // The work file holds, per card, the fields the data file has, in CardField order.
        std::string header, map;
        for (int i = 0; i < kCardFieldCount; ++i) {
            CardField f = static_cast<CardField>(i);
            std::uint16_t n = FieldOf(file, f);
            if (n == kNoField) continue;
            FieldDesc desc = FieldInfo(file, n);
            if (f == kCardObservaciones) notesRoom_ = desc.width;
            present_.push_back(f);
            widths_[f] = desc.whole ? 0 : desc.width;
            written_[f] = true;
            std::string name = CardFieldName(f);
            header += (header.empty() ? "" : ",") + name;
            map += (map.empty() ? "" : ",") + name + "=" + name;
        }
        error_ = ImportPlanExternal(file, header, map, &plan_);
        plan_.columns = static_cast<std::uint16_t>(present_.size());
        // The organisation is the key, so two people at one organisation would share it and the later
        // card would be merged into the earlier one. Within a run, a card whose key an earlier card used
        // with another person's name is keyed "ORG (NOMBRE)" instead: added beside it, and the same file
        // gives the same keys again, so that importing it twice updates rather than duplicates.
        std::uint16_t keyField = FieldOf(file, kCardRazonSocial);
        apart_ = keyField != kNoField && plan_.keyField == keyField;
        keyWidth_ = apart_ ? FieldInfo(file, keyField).width : 0;
        if (error_ == 0) error_ = ImportWriteTemp(std::string(), &work_);
    }
    ~CardWork() {
        if (out_ != nullptr) PlatformClose(out_);
        if (!work_.empty()) {
            DynScope scope;
            FileDelete(StrViewStd(work_));
        }
    }
    CardWork(const CardWork&) = delete;
    CardWork& operator=(const CardWork&) = delete;

    // Adds the card's line; false once the work file cannot be written.
    bool Add(const ContactCard& card) {
        if (error_ != 0) return false;
        ImportNotes& notes = *notes_;
        CardFields fields = CardToFields(card, notesRoom_);
        // A card with nothing to key it by is not imported: what it lost is neither counted nor named.
        if (CardOneLine(fields[kCardRazonSocial]).empty()) {
            ++notes.skipped;
            return true;
        }
        if (apart_) {
            std::string key = Stored(fields[kCardRazonSocial], keyWidth_);
            std::string person = Stored(fields[kCardNombre], CardChars(fields[kCardNombre]));
            auto earlier = personOfKey_.find(key);
            if (earlier != personOfKey_.end() && earlier->second != person && !person.empty()) {
                fields[kCardRazonSocial] = WithPerson(fields[kCardRazonSocial], fields[kCardNombre], keyWidth_);
                key = Stored(fields[kCardRazonSocial], keyWidth_);
            }
            personOfKey_.emplace(key, person);
        }
        // Only the fields the file has are written, so only theirs count.
        std::uint32_t before = notes.replaced, unwritten = 0;
        CardFields narrow;
        for (int i = 0; i < kCardFieldCount; ++i)
            narrow[i] = Utf8ToCp1252Counted(fields[i], written_[i] ? &notes.replaced : &unwritten);
        if (before == 0 && notes.replaced != 0) notes.firstReplaced = narrow[kCardRazonSocial];
        // A value longer than its field (a long NOTE most often) is cut here and counted, so that the
        // line stays within what a line may hold; a whole field's value goes as it is, to be refused.
        std::string key = narrow[kCardRazonSocial];
        for (CardField f : present_) {
            std::string& v = narrow[f];
            std::size_t end = v.find_last_not_of(' ') + 1;  // npos + 1: all blanks
            if (widths_[f] == 0 || end <= widths_[f]) continue;
            v.resize(widths_[f]);
            if (notes.cut++ == 0) notes.firstCut = key.substr(0, keyWidth_ != 0 ? keyWidth_ : key.size());
        }
        bool first = true;
        for (CardField f : present_) {
            if (!first) lines_ += ',';
            first = false;
            DelimAppendQuoted(StrViewStd(narrow[f]), kDelimQuote, &lines_);
        }
        lines_ += "\r\n";
        return lines_.size() < kWorkPiece || Flush();
    }

    // Both passes over the cards added: the outcome of ImportRunPlan, or the failure to write them.
    TransOutcome Run(const TransHooks& hooks) {
        if (error_ == 0 && !Flush()) error_ = kErrFileIo;
        if (error_ == 0 && out_ != nullptr && PlatformClose(out_) != 0) error_ = kErrFileIo;
        out_ = nullptr;
        if (error_ != 0) return TransOutcomeOf(error_, 0, file_);
        FileSelect(file_);
        DynScope scope;
        return ImportRunPlan(StrViewStd(work_), plan_, hooks, notes_);
    }

private:
    static constexpr std::size_t kWorkPiece = std::size_t{1} << 16;

    bool Flush() {
        if (lines_.empty()) return true;
        if (out_ == nullptr) out_ = PlatformOpen(work_, "ab");
        bool ok = out_ != nullptr && PlatformWrite(out_, lines_.data(), lines_.size()) == lines_.size();
        lines_.clear();
        if (!ok) error_ = kErrFileIo;
        return ok;
    }

    std::uint8_t file_;
    ImportNotes* notes_;
    std::vector<CardField> present_;
    bool written_[kCardFieldCount] = {};
    std::size_t widths_[kCardFieldCount] = {};  // the width a value is cut to; 0: not cut
    std::size_t notesRoom_ = 0;
    TransferPlan plan_;
    bool apart_ = false;
    std::size_t keyWidth_ = 0;
    std::map<std::string, std::string> personOfKey_;  // key (stored form) -> NOMBRE of its first card
    std::string work_, lines_;
    std::FILE* out_ = nullptr;
    ErrCode error_ = 0;
};

// The bytes a vCard file is read in at a time.
constexpr std::size_t kVcardPiece = std::size_t{1} << 16;

}  // namespace

TransOutcome ImportCards(const std::vector<ContactCard>& cards, std::uint8_t file, const TransHooks& hooks,
                         ImportNotes notes) {
    CardWork work(file, &notes);
    for (const ContactCard& card : cards)
        if (!work.Add(card)) break;
    return work.Run(hooks);
}

TransOutcome ImportVcardOutcome(StrDesc path, std::uint8_t file, const TransHooks& hooks) {
    if (ErrCode e = ImportRefuseSpecial(path)) return TransOutcomeOf(e, 0, file);
    std::FILE* in = PlatformOpen(StrToStd(path), "rb");
    if (in == nullptr) return TransOutcome{kErrFileIo, 0, file, {}};
    // The file is read a piece at a time, each card going to the work file as it completes.
    ImportNotes notes;
    CardWork work(file, &notes);
    VcardReader reader;
    std::vector<ContactCard> cards;
    std::string piece(kVcardPiece, '\0');
    bool writing = true, last = false;
    while (!last && writing) {
        std::size_t n = PlatformRead(in, piece.data(), piece.size());
        if (n != 0) reader.Feed(piece.data(), n, &cards);
        // Bytes in which no card begins are no vCard file: a stream of zeros is not read for ever.
        last = n == 0 || reader.NoCardAhead();
        if (last) reader.End(&cards);
        for (const ContactCard& card : cards) writing = writing && work.Add(card);
        // Named as the contact it becomes, or as the person or organisation it is of.
        if (last && reader.notes().cutOff && !cards.empty()) {
            CardFields fields = CardToFields(cards.back(), 0);
            std::uint32_t ignored = 0;
            notes.cutOffCard = Utf8ToCp1252Counted(CardOneLine(fields[kCardRazonSocial]), &ignored);
            if (notes.cutOffCard.empty()) notes.cutOffCard = "?";
        }
        cards.clear();
    }
    PlatformClose(in);
    const VcardReadNotes& read = reader.notes();
    notes.noCard = !read.begun;
    notes.refusedCards = read.refused;
    notes.firstRefusedCard = read.firstRefused;
    return work.Run(hooks);
}

ErrCode ImportVcardFile(StrDesc path, std::uint8_t file, const TransHooks& hooks, bool show) {
    return ImportTell(ImportVcardOutcome(path, file, hooks), show);
}

ErrCode ImportVcard() {
    std::uint8_t file = FileResolve(kCurrentFile);
    std::string path;
    {
        DynScope scope;
        path = StrToStd(FileSelectKind(false, kFileKindVcard));
    }
    if (path.empty()) return 0;
    DynScope scope;
    return ImportVcardFile(StrViewStd(path), file, TransHooks{}, true);
}

namespace {

// The mail program whose columns the first line of head (the file's first bytes, in encoding) holds.
KnownCsv KnownCsvOfHead(const std::string& head, TextEncoding encoding) {
    // Decoded before it is cut, so that a line end is found in any encoding (a tail cut inside a
    // character lies past the first line).
    std::string decoded = DecodeToUtf8(head, encoding);
    std::size_t end = decoded.find_first_of("\r\n");
    if (end == std::string::npos && head.size() == kHeaderBytes) return KnownCsv::kNone;
    std::string first = decoded.substr(0, end);
    char delimiter = KnownCsvDelimiter(first);
    std::vector<std::vector<std::string>> header = KnownCsvRecords(first, delimiter);
    return header.empty() ? KnownCsv::kNone : KnownCsvRecognise(header[0]);
}

// The whole file at path in encoding as UTF-8: false when it cannot be read.
bool KnownCsvText(StrDesc path, TextEncoding encoding, std::string* utf8) {
    std::string bytes;
    if (!ImportReadBytes(path, &bytes)) return false;
    *utf8 = DecodeToUtf8(bytes, encoding);
    return true;
}

}  // namespace

KnownCsv KnownCsvOfSource(StrDesc path, const ImportSource& source, std::string* utf8) {
    utf8->clear();
    KnownCsv format = KnownCsvOfHead(source.start.substr(0, kHeaderBytes), source.encoding);
    if (format == KnownCsv::kNone || !KnownCsvText(path, source.encoding, utf8)) return KnownCsv::kNone;
    return format;
}

TransOutcome ImportKnownCsvOutcome(const std::string& utf8, KnownCsv format, std::uint8_t file,
                                   const TransHooks& hooks) {
    char delimiter = KnownCsvDelimiter(utf8.substr(0, utf8.find_first_of("\r\n")));
    std::vector<ContactCard> cards = KnownCsvCards(format, KnownCsvRecords(utf8, delimiter));
    return ImportCards(cards, file, hooks);
}

ErrCode ImportKnownCsv(const std::string& utf8, KnownCsv format, std::uint8_t file, const TransHooks& hooks,
                       bool show) {
    return ImportTell(ImportKnownCsvOutcome(utf8, format, file, hooks), show);
}

ErrCode ImportKnownCsvOffer(StrDesc path, const ImportSource& source, std::uint8_t file, bool* taken) {
    *taken = false;
    std::string utf8;
    DynScope scope;
    KnownCsv format = KnownCsvOfSource(path, source, &utf8);
    if (format == KnownCsv::kNone) return 0;
    StrDesc name = StrFromC(KnownCsvName(format));
    StrDesc question =
        FormatText(static_cast<std::uint16_t>(name.len + 384), MsgText(kMsgImportKnownFormat), StrToC(name));
    // Yes converts, No falls back to the column lists, Escape leaves the import.
    const MsgReply reply = MsgAskOrCancel(question);
    if (reply == MsgReply::kCancel) {
        *taken = true;
        return kErrCancelled;
    }
    if (reply == MsgReply::kYes) {
        *taken = true;
        return ImportKnownCsv(utf8, format, file, TransHooks{}, true);
    }
    return 0;
}

TransOutcome ExportVcardFile(std::uint8_t file, StrDesc path, bool append) {
    std::uint32_t written = 0;
    std::uint32_t* count = &written;
    std::uint16_t fields[kCardFieldCount];
    for (int i = 0; i < kCardFieldCount; ++i) fields[i] = FieldOf(file, static_cast<CardField>(i));
    // The file is written whole: it keeps its old cards until every new one is written; a stop
    // signal cancels the walk between two contacts.
    PlatformStopDeferred stopBetweenCards;
    PlatformWholeFile out;
    std::string name = StrToStd(path);
    auto failed = [&name](ErrCode code, int error) {
        std::string shown = name;  // as people see a path
        for (char& c : shown)
            if (c == '\\') c = '/';
        DynScope scope;
        return ErrSetText(code, StrFromStd(shown + ": " + PlatformErrorText(error)));
    };
    if (!out.Open(name, append)) return TransOutcomeOf(failed(kErrFileNotFound, out.error()), 0, file);
    // The caller's record and state come back after the walk.
    FileBorrow borrowed(file);
    ErrCode e = borrowed.Open(kOpenRead);
    bool ok = true;
    if (e == 0) {
        BlockIter it;
        ErrCode r = BlockStart(it, file, 1, StrEmpty(), S("\xFF"), StrEmpty(), kExportBlockRows);
        std::string pending;
        while (r == 0 && ok) {
            if (PlatformStopSignal() != 0) {
                e = kErrCancelled;
                break;
            }
            CardFields values;
            for (int i = 0; i < kCardFieldCount; ++i) {
                if (fields[i] == kNoField) continue;
                DynScope scope;
                values[i] = Cp1252ToUtf8(StrToStd(Trim(FieldGet(file, fields[i]), kTrimBoth)));
            }
            pending += VcardWrite(values);
            ++*count;
            if (pending.size() >= (1u << 16)) {
                ok = PlatformWrite(out.stream(), pending.data(), pending.size()) == pending.size();
                pending.clear();
            }
            r = BlockNext(it);
        }
        SqlBlockDrop(file);
        if (ok && !pending.empty()) ok = PlatformWrite(out.stream(), pending.data(), pending.size()) == pending.size();
        if (e == 0 && !IsStatus(r, ReadStatus::kNoRecord) && !IsStatus(r, ReadStatus::kOtherKey) && r != 0) e = r;
    }
    int writeError = ok ? 0 : PlatformLastError();
    if (e == 0 && ok) {
        writeError = out.Commit();
        ok = writeError == 0;
    }
    out.Abandon();
    borrowed.GiveBack();
    if (e == 0 && !ok) e = failed(kErrWrite, writeError);
    // Cards count only once the file holds them.
    return TransOutcomeOf(e, e == 0 ? written : 0, file);
}

ErrCode ExportVcard() {
    std::uint8_t file = FileResolve(kCurrentFile);
    std::string path;
    {
        DynScope scope;
        // The dialog starts with the data file's name as a vCard file ("contactos.vcf").
        path = StrToStd(FileSelectNamed(true, kFileKindVcard, StrConcat(FileName(file, kFileNameBare), S(".vcf"))));
    }
    if (path.empty()) return 0;
    const ExportTarget target = ExportAskTarget(StrViewStd(path), true, false);
    if (target == ExportTarget::kCancel) return 0;
    TransOutcome outcome;
    {
        DynScope scope;
        outcome = ExportVcardFile(file, StrViewStd(path), target == ExportTarget::kAppend);
    }
    return TransOutcomeShow(outcome);
}

}  // namespace rt
