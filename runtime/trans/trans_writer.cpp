// Builds export lines from the current record: delimited values (text fields quoted, quotes inside
// doubled, numeric zeros empty), readable columns under a two-line header, or fixed-width images.
#include "runtime/trans/trans_writer.h"

#include <cstring>

#include "platform/cp1252.h"

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/data/record_buffer.h"
#include "runtime/expr/evaluator.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/text_lists.h"
#include "runtime/formats/delimited.h"
#include "runtime/formats/sheet_cell.h"
#include "runtime/vars/fixed_number.h"
#include "runtime/vars/masks.h"
#include "runtime/vars/var_arena_number.h"

namespace rt {
namespace {

constexpr unsigned char kSqlQuote = '\'';
constexpr char kPlainTextType = 'A';  // a text field stored as it comes, cut or blank-filled to its width

StrDesc TrimSpaces(StrDesc text) {
    std::uint16_t begin = 0, end = text.len;
    while (begin < end && text.ptr[begin] == ' ') ++begin;
    // A field is mostly its blank padding: that is passed over eight bytes at a time.
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
    while (end - begin >= 8) {
        std::uint64_t word;
        std::memcpy(&word, text.ptr + end - 8, 8);
        if (word != kEightBlanks) break;
        end = static_cast<std::uint16_t>(end - 8);
    }
    while (end > begin && text.ptr[end - 1] == ' ') --end;
    return StrDesc{text.ptr + begin, static_cast<std::uint16_t>(end - begin)};
}

bool IsPlainAscii(StrDesc value) {
    for (std::uint16_t i = 0; i < value.len; ++i)
        if (static_cast<unsigned char>(value.ptr[i]) >= 0x80) return false;
    return true;
}

// A stored number that reads as zero ("0", "0.00", "-.0"); blanks were trimmed already.
bool ReadsAsZero(StrDesc value) {
    for (std::uint16_t i = 0; i < value.len; ++i) {
        char c = value.ptr[i];
        if (c != '0' && c != '.' && c != '-' && c != '+') return false;
    }
    return true;
}

// Types '1' to '8' show their decimal point and decimals beyond their width.
std::uint16_t ColumnWidthOf(char type, std::uint16_t width) {
    if (type >= '1' && type <= '8') return static_cast<std::uint16_t>(width + (type - '0') + 1);
    return width;
}

// The value of an expression column as a text (a number in its canonical text); *text tells its kind.
ErrCode ItemValue(const TransColumn& c, StrDesc* value, bool* text) {
    ErrCode r = ExpEval(StrViewStd(c.item));
    if (r == kExpText) {
        *value = DynTop();
        *text = true;
        return 0;
    }
    if (r == kExpNumber) {
        *value = NumText(VarNumFromEntry(DynTop()));
        *text = false;
        return 0;
    }
    return r;
}

// The stored text of a field column or the value of an expression column (the header's titles).
ErrCode ColumnValue(const TransColumn& c, StrDesc* value) {
    if (c.field) {
        *value = FieldRaw(c.file, c.number, kRecCurrent);
        return value->IsError() ? value->len : 0;
    }
    bool text = false;
    return ItemValue(c, value, &text);
}

void AppendFitted(StrDesc text, std::uint16_t width, char fill, std::string* out) {
    std::uint16_t n = text.len < width ? text.len : width;
    out->append(text.ptr, n);
    out->append(width - n, fill);
}

// The column writes field number of file, as f describes it.
void TakeField(TransColumn* c, std::uint8_t file, std::uint16_t number, const FieldDesc& f) {
    c->field = true;
    c->file = file;
    c->number = number;
    c->offset = f.offset;
    c->width = f.width;
    c->type = f.type;
}

}  // namespace

bool TransIsTextType(char type) {
    return type == 'A' || type == 'B' || type == 'C' || type == 'D' || type == 'F';
}

ErrCode TransWriteLayoutBuild(std::uint8_t file, TransMode mode, StrDesc structList, StrDesc delimiter,
                              std::uint16_t capacity, TransWriteLayout* layout) {
    layout->file = file;
    layout->mode = mode;
    layout->delimiter = StrToStd(delimiter);
    layout->capacity = capacity;
    layout->columns.clear();
    DynScope scope;
    if (structList.IsError() || structList.len == 0) {
        std::uint16_t count = FieldCount(file);
        for (std::uint16_t i = 1; i <= count; ++i) {
            FieldDesc f = FieldInfo(file, i);
            TransColumn c;
            c.item = StrToStd(FieldName(file, i));
            c.field = true;
            c.file = file;
            c.number = i;
            c.offset = f.offset;
            c.width = f.width;
            c.type = f.type;
            c.columnWidth = ColumnWidthOf(f.type, f.width);
            layout->columns.push_back(std::move(c));
        }
        return 0;
    }
    ItemCursor items(structList, ',');
    StrDesc item;
    while (items.Next(&item)) {
        TransColumn c;
        StrDesc trimmed = Trim(item, kTrimBoth);
        c.item = StrToStd(trimmed);
        c.fromStruct = true;
        FieldDesc f = FieldRef(trimmed);
        if (f.status == 0 && f.field != 0) TakeField(&c, f.file, f.field, f);
        layout->columns.push_back(std::move(c));
    }
    return 0;
}

void TransWriteLayoutOfFields(std::uint8_t file, TransMode mode, const std::vector<TransferField>& fields,
                              StrDesc delimiter, std::uint16_t capacity, TransWriteLayout* layout) {
    layout->file = file;
    layout->mode = mode;
    layout->delimiter = StrToStd(delimiter);
    layout->capacity = capacity;
    layout->columns.clear();
    for (const TransferField& t : fields) {
        DynScope scope;
        FieldDesc f = FieldInfo(t.file, t.field);
        TransColumn c;
        c.item = StrToStd(FieldRefName(t.file, t.field));
        c.fromStruct = true;
        TakeField(&c, t.file, t.field, f);
        layout->columns.push_back(std::move(c));
    }
}

ErrCode TransHeader(TransWriteLayout* layout, StrDesc header, std::string* out) {
    const std::size_t mark = sizeof(kUtf8Mark) - 1;
    layout->utf8 = !header.IsError() && header.len >= mark && std::memcmp(header.ptr, kUtf8Mark, mark) == 0;
    layout->sheet = layout->utf8;
    bool readable = (layout->mode & kTransHumanRead) != 0;
    if (readable) {
        // Titles: a field taken for an empty STRUCT$ is titled by its name in its display width; an
        // item of STRUCT$ by its value where the run starts, as wide as that value.
        std::string titles, rule;
        for (std::size_t i = 0; i < layout->columns.size(); ++i) {
            TransColumn& c = layout->columns[i];
            DynScope scope;
            StrDesc title = StrViewStd(c.item);
            if (c.fromStruct) {
                if (ErrCode e = ColumnValue(c, &title)) return e;
                c.columnWidth = title.len;
            }
            if (i != 0) {
                titles += ' ';
                rule += ' ';
            }
            AppendFitted(title, c.columnWidth, ' ', &titles);
            rule.append(c.columnWidth, '=');
        }
        if (header.IsError() || header.len == 0) {
            *out += titles + "\r\n" + rule + "\r\n";
            if (layout->mode & kTransStream) *out += "\r\n";
            return 0;
        }
    }
    if (header.IsError() || header.len == 0) return 0;
    out->append(header.ptr, header.len);
    if (layout->mode & kTransStream) *out += "\r\n";
    return 0;
}

bool TransValuesWritable(const TransWriteLayout& layout) {
    if (!(layout.mode & kTransDelimited) || (layout.mode & (kTransIsSql | kTransDosCodePage))) return false;
    if (layout.utf8 || layout.sheet) return false;
    std::uint16_t count = FieldCount(layout.file);
    for (const TransColumn& c : layout.columns) {
        if (!c.field || c.file != layout.file || c.type != kPlainTextType || c.number == 0 || c.number > count)
            return false;
        // A field sharing bytes of the record with another one reads what loading the other left there.
        for (std::uint16_t f = 1; f <= count; ++f) {
            FieldDesc other = FieldInfo(layout.file, f);
            if (f != c.number && other.offset < c.offset + c.width && c.offset < other.offset + other.width)
                return false;
        }
    }
    return true;
}

bool TransExportValues(const TransWriteLayout& layout, const std::vector<StrDesc>& values, std::string* out) {
    std::size_t start = out->size();
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        const TransColumn& c = layout.columns[i];
        if (i != 0) *out += layout.delimiter;
        // The field's stored text is the value cut to its width (the rest blanks, which go again).
        StrDesc value = c.number <= values.size() ? values[c.number - 1] : StrEmpty();
        if (value.len > c.width) value.len = c.width;
        DelimAppendQuoted(TrimSpaces(value), kDelimQuote, out);
        if (out->size() - start > layout.capacity) {
            out->resize(start);
            return false;
        }
    }
    return true;
}

ErrCode TransExportLine(const TransWriteLayout& layout, std::string* out) {
    std::size_t start = out->size();
    TransMode mode = layout.mode;
    bool sql = (mode & kTransIsSql) != 0;
    bool delimited = (mode & kTransDelimited) || (sql && (mode & kTransStream));
    bool readable = !delimited && (mode & kTransHumanRead);
    // The fields of the run's own file are taken straight from its current record.
    StrDesc record = RecImage(layout.file, kRecCurrent);
    if (record.IsError()) return record.len;
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        const TransColumn& c = layout.columns[i];
        // A field of the run's own record is read where it stands and written without a scratch
        // text (only its readable decimals take one): most columns of most runs.
        const bool own = c.field && c.file == layout.file && c.offset + c.width <= record.len;
        const bool scratch = !own || (readable && c.type >= '1' && c.type <= '8');
        const std::uint16_t mark = scratch ? DynMark() : 0;
        if (i != 0) {
            if (delimited) *out += layout.delimiter;
            else if (readable) *out += ' ';
        }
        StrDesc value;
        bool text = true;
        if (own) {
            value = StrDesc{record.ptr + c.offset, c.width};
            text = TransIsTextType(c.type);
        } else if (c.field) {
            value = FieldRaw(c.file, c.number, kRecCurrent);
            if (value.IsError()) return value.len;
            text = TransIsTextType(c.type);
        } else if (ErrCode e = ItemValue(c, &value, &text)) {
            if (scratch) DynRelease(mark);
            return e;
        }
        if (delimited) {
            value = TrimSpaces(value);
            // A spreadsheet opening the file shows such a cell as its text instead of running it.
            std::string marked;
            if (layout.sheet && SheetCellMarked(value)) {
                if (value.len == 0xFFFF) {
                    if (scratch) DynRelease(mark);
                    return kErrStringTooLong;
                }
                marked.reserve(value.len + 1u);
                marked.push_back(kSheetCellMark);
                marked.append(value.ptr, value.len);
                value = StrViewStd(marked);
            }
            // A UTF-8 file takes each value's accented letters as UTF-8; a plain value is its own
            // UTF-8 and is not copied.
            std::string utf8;
            if (layout.utf8 && !IsPlainAscii(value)) {
                utf8 = Cp1252ToUtf8(std::string(value.ptr, value.len));
                if (utf8.size() > 0xFFFF) {
                    if (scratch) DynRelease(mark);
                    return kErrStringTooLong;
                }
                value = StrViewStd(utf8);
            }
            if (text || sql) {
                DelimAppendQuoted(value, sql ? kSqlQuote : kDelimQuote, out);
            } else if (!ReadsAsZero(value)) {
                out->append(value.ptr, value.len);
            }
        } else if (readable && c.field && c.type >= '1' && c.type <= '8') {
            // Decimals stand right-aligned in the wider column.
            StrDesc shown = FieldToStore(c.type, value, c.columnWidth);
            if (shown.IsError()) {
                if (scratch) DynRelease(mark);
                return shown.len;
            }
            out->append(shown.ptr, shown.len);
        } else {
            out->append(value.ptr, value.len);
        }
        if (scratch) DynRelease(mark);
        if (out->size() - start > layout.capacity) {
            out->resize(start);
            return kErrStringTooLong;
        }
        // An expression may have changed the slots the record lies in.
        if (!c.field) {
            record = RecImage(layout.file, kRecCurrent);
            if (record.IsError()) return record.len;
        }
    }
    return 0;
}

}  // namespace rt
