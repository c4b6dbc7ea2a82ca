// Translation of expression-language conditions into SQL, operand by operand.
#include "runtime/sql/sql_where.h"

#include <string>

#include "runtime/data/fields.h"
#include "runtime/data/file_table.h"
#include "runtime/env/errors.h"
#include "runtime/expr/evaluator.h"
#include "runtime/expr/exp_scan.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_literals.h"
#include "runtime/sql/sql_params.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_lists.h"
#include "runtime/vars/fixed_number.h"
#include "runtime/vars/var_arena_number.h"
#include "runtime/vars/var_system.h"

namespace rt {

namespace {

// The SQL text of each expression operator, by operator number.
constexpr const char* kSqlOps[kOpCount + 1] = {
    "", "*", "/", "!", "%", "\xF7", "+", "-", "=", ">", "<", "=", ">=", "<=", "<>", "AND", "OR", "OR", "AND", "OR", "OR",
};

// A term starts at the expression's beginning or after an AND, OR or XOR operator; only there can
// a field reference open a translated term.
bool StartsTerm(std::uint16_t op) { return op == kOpNone || op == kOpAnd || op == kOpOr || op == kOpXor; }
// Operators numbered after kOpAssign up to kOpBitOrAt count as comparisons: the operand after one
// is evaluated now and sent as a value.
bool IsComparison(std::uint16_t op) { return op >= kOpAssign + 1 && op <= kOpBitOrAt; }
// The expression's end, or any operator numbered from kOpBitAnd on, ends the current term, so a
// NULL group opened for its field is closed after its value.
bool ClosesGroup(std::uint16_t op) { return op == kOpNone || op >= kOpBitAnd; }

ErrCode Fail(ErrCode code, StrDesc expression) { return ErrSetText(code, expression); }

// The ILIKE pattern of a text compared with "==": each '*' is any text, as the evaluator reads it;
// its own %, _ and \ stand for themselves (the backslash is LIKE's escape).
std::string WildcardPattern(const std::string& text) {
    // Example: GAR*_1 becomes GAR%\_1, so the underscore stays literal under ILIKE.
    std::string pattern;
    for (char ch : text) {
        if (ch == '*') {
            pattern += '%';
            continue;
        }
        if (ch == '%' || ch == '_' || ch == '\\') pattern += '\\';
        pattern += ch;
    }
    return pattern;
}

ErrCode Translate(StrDesc expression, std::string* out);

// The operand's whole text: its name and, for a call or an element, its parenthesised part.
StrDesc OperandText(const ExpCursor& c) {
    std::uint16_t len = c.operandLength;
    // The extra 2 are the two parentheses around the parenthesised part.
    if (c.kind & (kOpFunction | kOpArray)) len = static_cast<std::uint16_t>(len + c.parenLength + 2);
    return StrDesc{c.text.ptr + c.start, len};
}

// prev is the operator before the current operand. mark is the length of sql before the last
// operator's text, which lets a later step cut that text off. nullGroups counts the "(F IS NULL
// OR" groups still open.
ErrCode Translate(StrDesc expression, std::string* out) {
    DynScope scope;
    ExpCursor c = ExpStart(expression);
    if (c.status >= kErrSerious) return Fail(c.status, expression);
    std::string sql;
    std::uint16_t prev = kOpNone, fieldOp = kOpNone, nullGroups = 0;
    std::size_t mark = 0;
    std::string fieldName;
    // The first operand follows kOpNone, so StartsTerm clears skip before it is read.
    bool skip = true;
    do {
        ExpScan(c);
        if (c.status >= kErrSerious) return Fail(c.status, expression);
        if (StartsTerm(prev)) skip = false;
        std::string text;
        if (!skip) {
            if (c.kind & kOpParens) {
                std::string inner;
                // The part starts after the name and the opening parenthesis; a group that
                // translates to nothing is dropped.
                StrDesc part{c.text.ptr + c.start + c.operandLength + 1, c.parenLength};
                if (ErrCode e = Translate(part, &inner)) return e;
                if (!inner.empty()) text = "(" + inner + ")";
            } else if (StartsTerm(prev)) {
                if ((c.kind & kOpField) && c.field != 0) {
                    fieldName = SqlIdent(FieldName(c.file, c.field));
                    fieldOp = c.op;
                    text = fieldName;
                    // With < or <= on a numeric field, NULL rows count as below the value: N{}<5
                    // gives ("N" IS NULL OR "N" < $1), and the parenthesis is closed when the term
                    // ends.
                    if (SqlNumericType(c.fieldType) && (fieldOp == kOpLess || fieldOp == kOpLessEq)) {
                        text = "(" + fieldName + " IS NULL OR " + fieldName;
                        ++nullGroups;
                    }
                } else {
                    skip = true;  // a term without a field first is left out
                }
            } else if (IsComparison(prev)) {
                DynScope value;
                ErrCode kind = ExpEvalPrepared(OperandText(c));
                StrDesc result = DynTop();
                if (kind == kExpNumber) {
                    FixedNumber n = VarNumFromEntry(result);
                    // For == 0, the field name and the 3 characters of " = " already written are
                    // cut off and rewritten inside a NULL group; the size check keeps the cut
                    // within sql.
                    if (fieldOp == kOpEqual && n == 0 && sql.size() >= fieldName.size() + 3) {
                        sql.resize(sql.size() - fieldName.size() - 3);
                        sql += "(" + fieldName + " IS NULL OR " + fieldName + " = ";
                        ++nullGroups;
                    }
                    // Zero is always sent as "0", whatever its formatted text would be.
                    text = SqlParamNumber(n == 0 ? std::string("0") : StrToStd(NumText(n)));
                } else if (kind == kExpText && result.len != 0) {
                    std::string s = StrToStd(result);
                    // sql.resize(mark) drops the " = " after the field; trailing blanks go before
                    // the conversion so that 'GARCIA *' still matches.
                    if (s.find('*') != std::string::npos && prev == kOpEqual) {
                        sql.resize(mark);
                        sql += " ILIKE ";
                        while (!s.empty() && s.back() == ' ') s.pop_back();
                        s = WildcardPattern(s);
                    }
                    text = SqlParamText(s);
                } else if (kind == kExpText) {
                    // An empty text compares against NULL.
                    text = "NULL";
                } else {
                    return Fail(kErrSintaxError, expression);
                }
            } else {
                skip = true;  // the arithmetic tail of a term
            }
        }
        // mark is taken before the operator is appended, so a skipped next term and the final
        // operator both leave no text behind.
        if (!skip && !text.empty()) {
            sql += text;
            if (nullGroups > 0 && ClosesGroup(c.op)) {
                sql += ")";
                --nullGroups;
            }
            mark = sql.size();
            if (c.op != kOpNone) sql += std::string(" ") + kSqlOps[c.op] + " ";
        }
        prev = c.op;
    } while (c.op != kOpNone && c.next < c.text.len);
    // Removes the trailing operator text after the last operand that was written.
    sql.resize(mark);
    *out = sql;
    return 0;
}

}  // namespace

StrDesc SqlWhere(StrDesc expression) {
    if (expression.IsError()) return expression;
    // With kAuxRawSql set in _AUXSTAT, the expression is passed on untranslated as SQL.
    if (SysBits(kSysAuxStat) & kAuxRawSql) return expression;
    if (expression.len == 0) return StrEmpty();
    std::string sql;
    if (ErrCode e = Translate(expression, &sql)) return StrError(e);
    return StrFromStd(sql);
}

StrDesc SqlWhereList(StrDesc list) {
    if (list.IsError()) return list;
    // The descriptors made by each SqlWhere call are released together at the end; out is a
    // std::string, so it is not affected when they are released.
    std::uint16_t mark = DynMark();
    std::string out;
    ItemCursor items(list, ';');
    StrDesc item;
    while (items.Next(&item)) {
        StrDesc sql = SqlWhere(item);
        if (sql.IsError()) {
            DynRelease(mark);
            return sql;
        }
        if (!out.empty()) out += ",";
        out += StrToStd(sql);
    }
    DynRelease(mark);
    return StrFromStd(out);
}

}  // namespace rt
