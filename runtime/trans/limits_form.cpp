// Builds the two field-entry specs of the limits capture from a file's fields and the catalog's
// labels "(Desde)" and "(Hasta)".
#include "runtime/trans/limits_form.h"

#include <string>
#include <vector>

#include "runtime/data/field_caption.h"
#include "runtime/data/file_table.h"
#include "runtime/data/keys.h"
#include "runtime/env/catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/text_lists.h"
#include "runtime/text/str_bridge.h"
#include "runtime/ui/accept_form.h"

namespace rt {
namespace {

// The expression language's operators in their list order; the specs take 11 (==), 12 (>=), 13 (<=).
constexpr StrDesc kOperators = S("*,/,!,%,\xF7,+,-,=,>,<,==,>=,<=,<>,&,|,@,&&,||,@@");
constexpr std::uint16_t kOpEqual = 11, kOpFrom = 12, kOpTo = 13;
// Items of catalog message kMsgOperatorWords used as label suffixes.
constexpr std::uint16_t kLabelFrom = 4, kLabelTo = 5;

// Appends one entry to spec (with ',' when spec is not empty); the new spec on DynStrings.
StrDesc AddEntry(StrDesc spec, std::uint8_t file, std::uint16_t field, StrDesc suffix, std::uint16_t op) {
    FieldDesc f = FieldInfo(file, field);
    // The label is the caption people read; the expression names the field itself.
    StrDesc caption = FieldCaption(file, field);
    StrDesc name = FieldName(file, field);
    StrDesc entry = Format(0xFFFF, "'%.*s %.*s:':'%c%u':%.*s{}%.*s", int(caption.len), caption.ptr, int(suffix.len),
                           suffix.ptr, f.type, unsigned(f.width), int(name.len), name.ptr,
                           int(Item(kOperators, ',', op).len), Item(kOperators, ',', op).ptr);
    return spec.len == 0 ? entry : StrJoin(spec, S(","), entry);
}

}  // namespace

StrDesc LimitsChoiceForm(std::uint8_t file) {
    DynScope scope;
    std::uint16_t count = FieldCount(file);
    if (count > kLimitsChoiceFields) count = kLimitsChoiceFields;
    StrDesc spec = StrEmpty();
    for (std::uint16_t i = 1; i <= count; ++i) {
        StrDesc name = FieldCaption(file, i);
        StrDesc entry = Format(0xFFFF, "'%.*s(L/S):':'A1'", int(name.len), name.ptr);
        spec = i == 1 ? entry : StrJoin(spec, S(","), entry);
        if (spec.IsError()) break;
    }
    return scope.Keep(spec);
}

StrDesc LimitsForm(std::uint8_t file, StrDesc answer, std::uint16_t* first) {
    if (first) *first = 0;
    DynScope scope;
    StrDesc labels = MsgText(kMsgOperatorWords);
    StrDesc from = Item(labels, ',', kLabelFrom), to = Item(labels, ',', kLabelTo);
    std::uint16_t count = FieldCount(file);
    StrDesc spec = StrEmpty();
    ItemCursor items(answer, ',');
    StrDesc item;
    std::uint16_t i = 0;
    while (items.Next(&item) && !spec.IsError()) {
        ++i;
        StrDesc letter = Trim(Unquote(Trim(item, kTrimBoth)), kTrimBoth);
        if (letter.len == 0) continue;
        if (first && *first == 0) *first = i;
        if (i > count) continue;
        unsigned char c = letter.bytes()[0];
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        if (c == kLimitsRange) {
            spec = AddEntry(spec, file, i, from, kOpFrom);
            spec = AddEntry(spec, file, i, to, kOpTo);
        } else if (c == kLimitsSelection) {
            spec = AddEntry(spec, file, i, StrEmpty(), kOpEqual);
        }
    }
    return scope.Keep(spec);
}

StrDesc LimitsCondition(StrDesc form, StrDesc values, std::uint8_t file, std::uint16_t key) {
    DynScope scope;
    std::string list, block;
    AcceptSplit(form, &list, &block);
    const std::vector<AcceptItem> items = AcceptParse(list);
    // The pair that became the key range.
    const KeyFieldList keyFields = KeyFields(file, key);
    const bool pairIsRange = items.size() >= 2 && keyFields.count != 0 && items[0].binding_kind == AcceptBinding::kField &&
                             items[1].binding_kind == AcceptBinding::kField && items[0].field == keyFields.fields[0] &&
                             items[1].field == items[0].field && items[0].op == ">=" && items[1].op == "<=";
    std::string cond;
    for (std::size_t i = pairIsRange ? 2 : 0; i < items.size(); ++i) {
        const AcceptItem& item = items[i];
        if (item.binding_kind != AcceptBinding::kField) continue;
        DynScope part;
        StrDesc value = Unquote(Trim(Item(values, ',', static_cast<std::uint16_t>(i + 1)), kTrimBoth));
        if (Trim(value, kTrimBoth).len == 0) continue;
        std::string term;
        if (item.text_kind) {
            value = Trim(value, kTrimRight);
            const std::string quoted = StrToStd(QuoteAuto(value, '\''));
            term = item.binding + item.op + quoted;
            // A prefix as the upper limit: the field may also start with it (the wildcard match).
            if (item.op == "<=" && value.len < item.width && value.bytes()[value.len - 1] != '*') {
                const std::string pattern = StrToStd(QuoteAuto(StrConcat(value, S("*")), '\''));
                term = "(" + term + "||" + item.binding + "==" + pattern + ")";
            }
        } else {
            term = item.binding + item.op + StrToStd(Trim(value, kTrimLeft));
        }
        cond += (cond.empty() ? "" : "&&") + term;
    }
    return scope.Keep(StrFromStd(cond));
}

}  // namespace rt
