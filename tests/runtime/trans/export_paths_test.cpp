// An export that needs nothing of the server per record reads its rows as one stream; every other
// one walks its data file block by block. Both must write the same file: each export here runs both
// ways on the same table and the two files are compared byte for byte, on the sample contacts and on
// a table of every odd value a contact can hold. A stream the run stops (a cancellation, a lost
// server) leaves the old file and a connection that serves the next statement.
#include <string>
#include <vector>

#include "runtime/sql/sql_control.h"
#include "runtime/trans/export_command.h"
#include "runtime/trans/trans_loop.h"
#include "runtime/trans/trans_parms.h"
#include "runtime/trans/trans_run.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/slot_table.h"
#include "runtime/vars/parm_blocks.h"
#include "runtime/vars/var_system.h"
#include "tests/runtime/access/access_fixture.h"
#include "tests/support/sample_contacts.h"

namespace rt::test {
namespace {

constexpr TransMode kExport = kTransExportDelimited | kTransBatch;
constexpr TransMode kReadable = kTransHumanRead | kTransStream | kTransExternFile | kTransBatch;
constexpr TransMode kFixedWidth = kTransStream | kTransExternFile | kTransBatch;

// One export as a test compares it: its outcome, its count and the file it left.
struct Outcome {
    ErrCode result = 0;
    std::uint32_t count = 0;
    std::string file;
    bool operator==(const Outcome&) const = default;
};

// An export of the table with a parameter block, and how it is run.
struct ExportCase {
    const char* what;
    TransMode mode;
    std::string block;
};

class ExportPathsTest : public AccessTest {
protected:
    void TearDown() override {
        TransExportByCopySet(true);
        TransParmsClear();
        AccessTest::TearDown();
    }
    std::string OutPath() const { return folder_.RuntimePath() + "\\out.txt"; }

    // Runs the export into a file that holds "old" first (an APPEND keeps it), by the stream or by
    // the block walk.
    Outcome Export(const ExportCase& c, bool byCopy, const TransHooks& hooks = TransHooks{}) {
        folder_.Write("out.txt", "old\r\n");
        TransExportByCopySet(byCopy);
        EXPECT_EQ(SlotPush(kParmStackGroup, D(c.block)), 0);
        Outcome o;
        o.result = TransRunBatch(D(OutPath()), c.mode, hooks);
        ParmPop();
        o.count = SysCount32();
        o.file = folder_.Read("out.txt");
        return o;
    }
    // The spreadsheet export (UTF-8 under a header) by either way.
    Outcome Sheet(bool byCopy) {
        TransExportByCopySet(byCopy);
        Outcome o;
        const TransOutcome outcome = ExportSheetFile(file_, D(OutPath()));
        o.result = outcome.code;
        o.count = outcome.count;
        // The failure's words are told from the outcome, as the window tells them.
        TransOutcomeDetail(outcome);
        o.file = folder_.Read("out.txt");
        return o;
    }
    // The encoding the runtime's connection speaks, as the server has it: the stream may ask for
    // UTF-8 while it lasts, and every statement after it must speak Windows-1252 again.
    std::string ClientEncoding() {
        EXPECT_EQ(SqlExec(S("SHOW client_encoding;")), 0) << Detail();
        return Str(SqlValue(0, 0, kSqlCurrent));
    }
    // Whether the last run read its rows by COPY.
    bool Streamed() const {
        for (const std::string& s : Statements())
            if (s.rfind("COPY (SELECT ", 0) == 0) return true;
        return false;
    }
    // Each export by both ways: the same outcome, count and bytes, the stream taken where it may be.
    void ExpectSameFiles(const std::vector<ExportCase>& cases, bool mayStream = true) {
        for (const ExportCase& c : cases) {
            SCOPED_TRACE(c.what);
            ClearTrace();
            Outcome streamed = Export(c, true);
            EXPECT_EQ(Streamed(), mayStream);
            EXPECT_EQ(ClientEncoding(), "WIN1252");
            ClearTrace();
            Outcome walked = Export(c, false);
            EXPECT_FALSE(Streamed());
            EXPECT_EQ(walked.result, 0) << Detail();
            EXPECT_EQ(streamed.result, walked.result);
            EXPECT_EQ(streamed.count, walked.count);
            EXPECT_EQ(streamed.file, walked.file);
            EXPECT_NE(walked.file, "old\r\n") << "the export wrote nothing";
        }
        ClearTrace();
        Outcome streamed = Sheet(true);
        EXPECT_TRUE(Streamed());
        EXPECT_EQ(streamed, Sheet(false)) << "the spreadsheet export";
    }

    std::uint8_t file_ = 0;
};

TEST_F(ExportPathsTest, TheSampleContactsGiveTheSameFileEitherWay) {
    LoadSampleContacts(db());
    file_ = OpenTable("contactos");
    ExpectSameFiles({
        {"every contact", kExport, "FILE=contactos"},
        {"a range of keys", kExport, "FILE=contactos LIMITS$=\"'C','M'\""},
        {"two fields", kExport, "FILE=contactos STRUCT$='EMAIL{},RAZON_SOCIAL{}'"},
    });
}

// Quotes, commas, semicolons, line breaks, tabs, backslashes (also a text that reads as COPY's NULL),
// control characters, blanks at either end, empty and NULL texts, numeric zeros and negatives, NULL
// dates, accents and the euro sign, values at their column's full width, and a key that starts with
// ESC (a record every export passes over).
TEST_F(ExportPathsTest, EveryOddValueGivesTheSameFileEitherWay) {
    db().ExecOk("CREATE TABLE rara (\"CLAVE\" varchar(12) PRIMARY KEY, \"TEXTO\" varchar(20), \"FECHA\" date, "
                "\"N\" integer, \"IMPORTE\" numeric(8,2), \"NOTA\" varchar(250));");
    // The fixture's connection speaks Windows-1252: accents and the euro sign are its bytes.
    db().ExecOk(
        "INSERT INTO rara VALUES "
        "('A01', 'con \"comillas\"', NULL, 0, 0.00, NULL), "
        "('A02', 'coma, y; punto', '2024-02-29', -5, -12.50, E'primera\\r\\nsegunda\\nfin\\r'), "
        "('A03', E'tab\\taqu\xED', NULL, 12, 0.01, E'barra \\\\ invertida \\\\N \\\\t'), "
        "('A04', '', NULL, NULL, NULL, ''), "
        "('A05', '  espacios  ', '1999-12-31', -2147483648, 99999.99, E'\\\\N'), "
        "('A06', '\xE1\xE9\xED\xF3\xFA\xF1 \x80 \xC7', NULL, 1, -0.01, E'\\x01\\x08\\x0B\\x0C\\x1A fin'), "
        "('A07xxxxxxxxx', '12345678901234567890', '2000-01-01', 2147483647, -9999.99, repeat('\x80', 250)), "
        "('A08', '\"', NULL, 0, 0, E'O''Brien \"\" ''x'''), "
        "(E'\\x1B' || 'ESC', 'pasada por alto', NULL, 3, 3, NULL), "
        "('\x80" "uro', ' ', NULL, -0, 10, ';');");
    file_ = OpenTable("rara");
    ExpectSameFiles({
        {"every record", kExport, "FILE=rara"},
        {"appended", kExport | kTransAppend, "FILE=rara"},
        {"a range", kExport, "FILE=rara LIMITS$=\"'A02','A06'\""},
        {"a range up to an accented key", kExport, "FILE=rara LIMITS$=\"'A05','\x80'\""},
        {"some fields in another order", kExport, "FILE=rara STRUCT$='NOTA{},IMPORTE{},CLAVE{}'"},
        {"another delimiter", kExport, "FILE=rara FLDELIM$=\"';'\""},
        {"readable columns", kReadable, "FILE=rara"},
        {"fixed width", kFixedWidth, "FILE=rara"},
        {"DOS code page", kExport | kTransDosCodePage, "FILE=rara"},
    });
    // The record passed over is no line of either file.
    EXPECT_EQ(Export({"", kExport, "FILE=rara"}, true).count, 9u);
}

// A table of texts only, as the contacts are: the stream writes its lines from COPY's values without
// loading each record, and must give the bytes the record gives. The odd texts again (quotes, commas,
// line breaks, tabs, backslashes and COPY's NULL as a text, control characters, blanks at either end,
// empty and NULL, accents and the euro sign, a value filling its column, blanks inside), a key
// starting with ESC, a field written twice, and a row whose text its field cannot hold (left out and
// told, as the stream tells it through the record).
TEST_F(ExportPathsTest, EveryOddTextGivesTheSameFileWithoutTheRecord) {
    db().ExecOk("CREATE TABLE textos (\"CLAVE\" varchar(12) PRIMARY KEY, \"TEXTO\" varchar(20), \"NOTA\" text);");
    db().ExecOk(
        "INSERT INTO textos VALUES "
        "('A01', 'con \"comillas\"', NULL), "
        "('A02', 'coma, y; punto', E'primera\\r\\nsegunda\\nfin\\r'), "
        "('A03', E'tab\\taqu\xED', E'barra \\\\ invertida \\\\N \\\\t'), "
        "('A04', '', ''), "
        "('A05', '  espacios  ', E'\\\\N'), "
        "('A06', '\xE1\xE9\xED\xF3\xFA\xF1 \x80 \xC7', E'\\x01\\x08\\x0B\\x0C\\x1A fin'), "
        "('A07xxxxxxxxx', '12345678901234567890', repeat('\x80', 250)), "
        "('A08', '\"', E'O''Brien \"\" ''x'''), "
        "('A09', 'ancho              x', '   '), "
        "(E'\\x1B' || 'ESC', 'pasada por alto', NULL), "
        "('\x80" "uro', ' ', ';');");
    file_ = OpenTable("textos");
    ExpectSameFiles({
        {"every record", kExport, "FILE=textos"},
        {"appended", kExport | kTransAppend, "FILE=textos"},
        {"a range", kExport, "FILE=textos LIMITS$=\"'A02','A06'\""},
        {"a range up to an accented key", kExport, "FILE=textos LIMITS$=\"'A05','\x80'\""},
        {"some fields in another order", kExport, "FILE=textos STRUCT$='NOTA{},CLAVE{}'"},
        {"a field twice", kExport, "FILE=textos STRUCT$='TEXTO{},CLAVE{},TEXTO{}'"},
        {"another delimiter", kExport, "FILE=textos FLDELIM$=\"';'\""},
        {"DOS code page", kExport | kTransDosCodePage, "FILE=textos"},
    });
    const Outcome whole = Export({"", kExport, "FILE=textos"}, true);
    EXPECT_EQ(whole.count, 10u);
    // (The block walk fails on such a row instead: the stream's own rule, the same with the record.)
    db().ExecOk("INSERT INTO textos VALUES ('A10', 'corto', repeat('x', 70000));");
    EXPECT_EQ(Export({"", kExport, "FILE=textos"}, true), whole);
    EXPECT_NE(folder_.Read("trace.txt").find("reading A10: El valor de NOTA"), std::string::npos);
}

// A character Windows-1252 lacks (a Chinese one, a C1 control) cannot reach the runtime: either way
// the export fails with the server's words for it and leaves the old file.
TEST_F(ExportPathsTest, ACharacterWindows1252LacksFailsEitherWay) {
    db().ExecOk("CREATE TABLE rara (\"CLAVE\" varchar(12) PRIMARY KEY, \"TEXTO\" varchar(20));");
    file_ = OpenTable("rara");
    for (const char* text : {"chr(20013)", "chr(129)", "'\xE1' || chr(8364) || chr(12354)"}) {
        SCOPED_TRACE(text);
        db().ExecOk(std::string("DELETE FROM rara; INSERT INTO rara VALUES ('A', 'bien'), ('B', 'x' || ") + text +
                    ");");
        const ExportCase c{"every record", kExport, "FILE=rara"};
        for (bool byCopy : {true, false}) {
            Outcome o = Export(c, byCopy);
            EXPECT_EQ(o.result, kErrSqlError);
            EXPECT_EQ(o.file, "old\r\n");
            EXPECT_EQ(ClientEncoding(), "WIN1252");
            EXPECT_NE(Detail().find("has no equivalent in encoding \"WIN1252\""), std::string::npos) << Detail();
        }
    }
}

// A run whose records need something per record keeps the block walk (the stream would hold the
// connection its expressions may use); its file is the same either way since it is walked both times.
TEST_F(ExportPathsTest, ARunWithAnExpressionPerRecordKeepsTheBlockWalk) {
    db().ExecOk("CREATE TABLE rara (\"CLAVE\" varchar(12) PRIMARY KEY, \"N\" integer);");
    db().ExecOk("INSERT INTO rara VALUES ('A', 1), ('B', 2), ('C', 3);");
    file_ = OpenTable("rara");
    for (const ExportCase& c : std::vector<ExportCase>{
             {"a condition", kExport, "FILE=rara COND$='N{}>1'"},
             {"an expression column", kExport, "FILE=rara STRUCT$='CLAVE{},N{}*2'"},
             {"a relational update", kExport, "FILE=rara TRIGGER$=1"},
             {"an update expression", kExport, "FILE=rara WREXP$='N{}'"},
         }) {
        SCOPED_TRACE(c.what);
        ClearTrace();
        Outcome o = Export(c, true);
        EXPECT_FALSE(Streamed());
        EXPECT_EQ(o.result, 0) << Detail();
    }
}

// The watch of a stopped run: at record stopAt it answers code, or it runs a statement of the test's.
struct Stopper {
    std::uint32_t seen = 0;
    std::uint32_t stopAt = 0;
    ErrCode code = 0;
    std::string statement;
    PgDatabase* db = nullptr;
};

ErrCode StopAt(void* context, StrDesc, std::uint32_t) {
    Stopper& s = *static_cast<Stopper*>(context);
    if (++s.seen != s.stopAt) return 0;
    if (!s.statement.empty()) s.db->ExecOk(s.statement);
    return s.code;
}

// A stream stopped part-way (the user's cancellation, the server's connection ended under it) writes
// no file, tells its cause, and leaves a connection on which the next export runs whole.
TEST_F(ExportPathsTest, AStoppedStreamLeavesTheOldFileAndAWorkingConnection) {
    constexpr int kRows = 30000;
    constexpr int kGate = 4242;  // the advisory lock that holds the rows after the 200th
    db().ExecOk("CREATE TABLE muchos (\"CLAVE\" varchar(12) PRIMARY KEY, \"NOMBRE\" varchar(60));");
    db().ExecOk("INSERT INTO muchos SELECT 'K' || lpad(i::text, 8, '0'), repeat('n', 40) FROM generate_series(1, " +
                std::to_string(kRows) + ") i;");
    // While a row stands in aparte.lento the server holds every row of muchos after the 200th for the
    // reader role until the test's own connection lets go of an advisory lock it takes before each run
    // and releases after it, so that the stream is still open when the watch stops the run at record
    // 100: on loopback the socket buffers could otherwise take every row before record 100 is reached,
    // and the stream would end whole before the connection does. (A superuser passes by every row
    // policy, hence the role.)
    db().ExecOk("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'qnt_lector') THEN "
                "CREATE ROLE qnt_lector NOLOGIN; END IF; END $$;"
                "CREATE SCHEMA aparte; CREATE TABLE aparte.lento (activo boolean);"
                "CREATE FUNCTION aparte.despacio(clave text) RETURNS boolean LANGUAGE sql VOLATILE AS $$ "
                "SELECT CASE WHEN clave > 'K00000200' AND EXISTS (SELECT 1 FROM aparte.lento) THEN "
                "(SELECT true FROM pg_advisory_xact_lock_shared(" + std::to_string(kGate) + ")) ELSE true END $$;"
                "GRANT USAGE ON SCHEMA aparte TO qnt_lector; GRANT SELECT ON aparte.lento TO qnt_lector;"
                "GRANT SELECT ON muchos TO qnt_lector; ALTER TABLE muchos ENABLE ROW LEVEL SECURITY;"
                "CREATE POLICY despacio ON muchos USING (aparte.despacio(\"CLAVE\"));");
    file_ = OpenTable("muchos");
    const ExportCase whole{"whole", kExport, "FILE=muchos"};
    struct Case {
        const char* what;
        ErrCode code;           // what the watch answers at record 100
        std::string statement;  // what the test's own connection runs there
        ErrCode result;
        const char* detail;     // a part of the run's error detail (the lost connection in words)
    };
    const Case cases[] = {
        {"cancelled", kErrCancelled, "", kErrCancelled, ""},
        {"connection ended", 0,
         "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
         "AND pid <> pg_backend_pid();",
         kErrSqlError, "Se ha perdido la conexi\xF3n con el servidor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stopper stopper{0, 100, c.code, c.statement, &db()};
        TransHooks hooks;
        hooks.progress = StopAt;
        hooks.context = &stopper;
        db().ExecOk("INSERT INTO aparte.lento VALUES (true); SELECT pg_advisory_lock(" + std::to_string(kGate) + ");");
        // The rows must come from the key's index one by one, not sorted first (which would take every
        // slow row before the first is sent).
        ASSERT_EQ(SqlExec(S("SET ROLE qnt_lector;")), 0) << Detail();
        ASSERT_EQ(SqlExec(S("SET enable_sort = off;")), 0) << Detail();
        Outcome stopped = Export(whole, true, hooks);
        db().ExecOk("DELETE FROM aparte.lento; SELECT pg_advisory_unlock(" + std::to_string(kGate) + ");");
        EXPECT_EQ(stopped.result, c.result) << Detail();
        EXPECT_NE(Detail().find(c.detail), std::string::npos) << Detail();
        EXPECT_EQ(stopped.file, "old\r\n");
        // A cancelled stream leaves its connection as it was; a lost one is connected anew (the first
        // statement after it is refused when a transaction may have died with the session).
        if (c.code != 0) {
            EXPECT_EQ(stopped.count, 99u) << "the records before the one the run stopped at";
            EXPECT_EQ(ClientEncoding(), "WIN1252");
            EXPECT_EQ(SqlExec(S("RESET ROLE;")), 0) << Detail();
            EXPECT_EQ(SqlExec(S("RESET enable_sort;")), 0) << Detail();
        }
        Outcome next = Export(whole, true);
        EXPECT_EQ(next.result, 0) << Detail();
        EXPECT_EQ(next.count, static_cast<std::uint32_t>(kRows));
        EXPECT_EQ(ClientEncoding(), "WIN1252");
    }
}

}  // namespace
}  // namespace rt::test
