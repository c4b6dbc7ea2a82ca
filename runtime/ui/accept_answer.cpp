// The answer of a field-entry dialog: a batch line read instead of showing it, the fields' first
// values (the defaults, else the last answer to the same form), the values and the condition
// collected from what was confirmed, and the answer remembered and written out.
#include <string>
#include <vector>

#include "runtime/env/options.h"
#include "runtime/env/streams.h"
#include "runtime/expr/evaluator.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_build.h"
#include "runtime/text/text_clean.h"
#include "runtime/text/text_lists.h"
#include "runtime/ui/accept_form.h"
#include "runtime/ui/accept_internal.h"
#include "runtime/ui/screen_internal.h"
#include "runtime/vars/fixed_number.h"
#include "runtime/vars/masks.h"
#include "runtime/vars/var_system.h"
#include "runtime/vars/variables.h"

namespace rt {

namespace {

bool IsBlank(StrDesc t) { return Trim(t, kTrimBoth).len == 0; }

}  // namespace

bool AcceptBatchAnswer(std::uint16_t mark, AcceptResult* result) {
    // Batch input: a line of _INHND is the answer.
    if (const std::int16_t in = SysVar(kSysInHnd); in > 0) {
        StrDesc line = StreamReadDyn(static_cast<std::uint16_t>(in), kStreamHere, kStreamLine);
        if (!line.IsError() && line.len != 0) {
            result->values = DynKeep(mark, line);
            return true;
        }
        DynRelease(mark);
    }
    return false;
}

ErrCode AcceptFillValues(StrDesc form) {
    // Initial values: the default, else what was confirmed last time with this form.
    std::string list, block;
    AcceptSplit(form, &list, &block);
    const std::vector<AcceptItem> items = AcceptParse(list);
    ErrCode status = 0;
    for (std::uint16_t i = 1; i <= items.size() && status == 0; ++i) {
        DynScope scope;
        const std::string& def = items[i - 1].default_expr;
        StrDesc value = def.empty() ? Unquote(Trim(Item(SlotGet(kRunTextsGroup, kSlotAcceptValues), ',', i), kTrimBoth))
                                    : ExpText(StrViewStd(def));
        if (value.IsError()) status = value.len;
        else status = ScreenFieldStore(kRefreshFound, i, StrCopy(value));
    }
    return status;
}

ErrCode AcceptCollect(StrDesc form, StrDesc* values, StrDesc* condition) {
    std::string list, block;
    AcceptSplit(form, &list, &block);
    const std::vector<AcceptItem> items = AcceptParse(list);
    for (std::uint16_t i = 1; i <= items.size(); ++i) {
        const AcceptItem& item = items[i - 1];
        if (item.binding_kind == AcceptBinding::kNone) return kErrData;
        StrDesc value = ScreenFieldText(i);
        if (!item.target.empty()) {
            if (item.text_kind) VarSetText(StrViewStd(item.target), value);
            else VarSetNumber(StrViewStd(item.target), NumRead(NumClean(value)));
        }
        if (item.text_kind) value = Trim(value, kTrimRight);
        StrDesc quoted = QuoteAuto(value, '\'');
        if (quoted.IsError()) return kErrData;
        *values = i == 1 ? quoted : StrJoin(*values, S(","), quoted);
        if (item.binding_kind == AcceptBinding::kField && !IsBlank(value)) {
            StrDesc shown = item.text_kind ? quoted : Trim(value, kTrimLeft);
            StrDesc part = StrAssemble({StrViewStd(item.binding), StrViewStd(item.op), shown});
            *condition = condition->len == 0 ? part : StrJoin(*condition, S("&&"), part);
        }
    }
    return 0;
}

void AcceptRemember(StrDesc values, StrDesc condition) {
    SlotSet(kRunTextsGroup, kSlotAcceptValues, values);
    SlotSet(kRunTextsGroup, kSlotAcceptCondition, condition);
    DynScope scope;
    StrDesc output = OptGet(kOptOutput);
    if (output.len != 0) FileAppendText(output, kStreamHere, StrConcat(values, S("\r\n")));
}

}  // namespace rt
