// A desktop test on a database of its own: the offscreen desktop of UiTest, the runtime's seams
// installed, and a table the test made connected, registered and open as the current file. Tear-down
// closes what a run may leave open (the progress window, the transfer parameters, the file), ends the
// connection and takes the seams and the file table down again.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/data/file_open.h"
#include "runtime/data/file_table.h"
#include "runtime/env/errors.h"
#include "runtime/sql/sql_connect.h"
#include "runtime/sql/sql_schema.h"
#include "runtime/start/runtime_layers.h"
#include "runtime/trans/trans_parms.h"
#include "runtime/ui/progress.h"
#include "tests/support/pg_fixture.h"
#include "tests/support/qt_ui_fixture.h"

namespace rt::test {

class SqlUiTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        FileTableReset();
        RuntimeLayersInstall();
    }
    void TearDown() override {
        ProgressClose();
        TransParmsClear();
        if (file_ != 0) FileClose(file_);
        SqlStartHook(kSqlHookEnd);
        RuntimeLayersUninstall();
        FileTableReset();
        UiTest::TearDown();
    }

    // Connects the runtime to the test's database, which registers its tables, and opens table (made by
    // the test beforehand) as the current file in file_.
    void OpenTable(const std::string& table) {
        std::string host = PgSetting("host"), name = db_.name(), user = PgSetting("user"), pw = PgSetting("password");
        ASSERT_EQ(SqlConnect(D(host), D(name), D(user), D(pw), kSchemaColumns), 0) << Str(ErrDetail());
        file_ = FileByName(D(table));
        ASSERT_NE(file_, 0);
        ASSERT_EQ(FileOpen(FileSelect(file_), 2), 0);
    }

    PgDatabase db_;
    std::uint8_t file_ = 0;
};

}  // namespace rt::test
