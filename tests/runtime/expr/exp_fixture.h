// Evaluating expressions in a runtime with the variable store and an empty file table.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "runtime/env/errors.h"
#include "runtime/expr/evaluator.h"
#include "runtime/vars/fixed_number.h"
#include "runtime/text/dyn_strings.h"
#include "tests/runtime/data/data_fixture.h"

namespace rt::test {

// What one evaluation gave: the code of ExpEval and the value it left.
struct ExpResult {
    ErrCode code = 0;
    FixedNumber number = 0;
    std::string text;
};

inline std::ostream& operator<<(std::ostream& os, const ExpResult& r) {
    return os << "{code " << r.code << ", number " << r.number << ", text '" << r.text << "'}";
}

// One row of a table of evaluations: an expression and what it gives (a number with two decimals, a
// text, or the code it fails with), or a variable and the value it holds afterwards.
struct ExpRow {
    enum Kind { kGivesNumber, kGivesText, kFailsWith, kVarNumber, kVarText };
    Kind kind;
    std::string subject;
    FixedNumber number = 0;
    std::string text;
    ErrCode code = 0;
};
inline ExpRow IsNum(std::string expr, FixedNumber n) { return {ExpRow::kGivesNumber, std::move(expr), n, {}, 0}; }
inline ExpRow IsText(std::string expr, std::string t) {
    return {ExpRow::kGivesText, std::move(expr), 0, std::move(t), 0};
}
inline ExpRow Fails(std::string expr, ErrCode code) { return {ExpRow::kFailsWith, std::move(expr), 0, {}, code}; }
inline ExpRow VarIsNum(std::string name, FixedNumber n) { return {ExpRow::kVarNumber, std::move(name), n, {}, 0}; }
inline ExpRow VarIsText(std::string name, std::string t) {
    return {ExpRow::kVarText, std::move(name), 0, std::move(t), 0};
}

class ExpTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        ErrClear();
        ErrSetText(0, StrEmpty());
    }
    // Evaluates and checks that exactly the result (or, on failure, nothing) is left on the arena.
    ExpResult Eval(const std::string& expr) {
        ExpResult r;
        std::uint16_t mark = DynMark();
        r.code = ExpEval(D(expr));
        if (r.code == kExpNumber) r.number = VarNumFromEntry(DynTop());
        if (r.code == kExpText) r.text = Str(DynTop());
        EXPECT_EQ(DynMark(), r.code >= 128 ? mark : mark + 1) << expr;
        DynRelease(mark);
        return r;
    }
    FixedNumber Num(const std::string& expr) {
        ExpResult r = Eval(expr);
        EXPECT_EQ(r.code, kExpNumber) << expr << " " << r;
        return r.number;
    }
    std::string Text(const std::string& expr) {
        ExpResult r = Eval(expr);
        EXPECT_EQ(r.code, kExpText) << expr << " " << r;
        return r.text;
    }
    std::string VarText(const char* name) {
        DynScope scope;
        return Str(VarGetText(StrFromC(name)));
    }
    FixedNumber VarNum(const char* name) {
        FixedNumber n = 0;
        EXPECT_EQ(VarGetNumber(StrFromC(name), &n), 0) << name;
        return n;
    }
    // Checks one row; every failure names the row's expression or variable.
    void Expect(const ExpRow& row) {
        const char* s = row.subject.c_str();
        switch (row.kind) {
        case ExpRow::kGivesNumber: EXPECT_EQ(Num(row.subject), row.number) << s; break;
        case ExpRow::kGivesText: EXPECT_EQ(Text(row.subject), row.text) << s; break;
        case ExpRow::kFailsWith: EXPECT_EQ(Eval(row.subject).code, row.code) << s; break;
        case ExpRow::kVarNumber: EXPECT_EQ(VarNum(s), row.number) << s; break;
        case ExpRow::kVarText: EXPECT_EQ(VarText(s), row.text) << s; break;
        }
    }
    // Runs the rows in order: a later row may read what an earlier one assigned.
    void ExpectAll(std::initializer_list<ExpRow> rows) {
        for (const ExpRow& row : rows) Expect(row);
    }
};

}  // namespace rt::test
