// The imports on a real table: the external import's two passes with a column map (';' and ','
// files alike, unmapped fields kept, two columns into one field, quotes and apostrophes), config.txt
// and its replaced map, a UTF-16 source, and an export read back by the standard import.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/env/streams.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/import/import_source.h"
#include "runtime/import/import_text.h"
#include "runtime/import/import_commands.h"
#include "runtime/import/import_config.h"
#include "runtime/import/import_plan.h"
#include "runtime/import/import_run.h"
#include "runtime/trans/trans_parms.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/slot_table.h"
#include "runtime/vars/parm_blocks.h"
#include "runtime/vars/var_system.h"
#include "tests/runtime/access/access_fixture.h"

namespace rt::test {
namespace {

class ImportRunTest : public AccessTest {
protected:
    // n lines keyed K00001, K00002, …, each the key followed by rest(i).
    static std::string KeyedLines(int n, const std::function<std::string(int)>& rest) {
        std::string lines;
        for (int i = 1; i <= n; ++i) {
            char key[8];
            std::snprintf(key, sizeof key, "K%05d", i);
            lines += key + rest(i) + "\r\n";
        }
        return lines;
    }
    void SetUp() override {
        AccessTest::SetUp();
        db().ExecOk("CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60), "
                    "\"DIRECCION\" varchar(60), \"TELEFONO\" varchar(20));");
    }
    void TearDown() override {
        TransParmsClear();
        AccessTest::TearDown();
    }
    // The external import of file name with map, as the dialog runs it once the map is chosen.
    ErrCode External(const std::string& name, const std::string& map, std::string* header = nullptr) {
        ImportSource source;
        std::string path = folder_.RuntimePath() + "\\" + name;
        ErrCode e = ImportSourceOpen(D(path), &source);
        if (e != 0) return e;
        if (header) *header = source.header;
        e = ImportExternalWithMap(&source, map, TransHooks{}, false);
        ImportSourceClose(&source);
        return e;
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        PgResultPtr r = db().ExecOk("SELECT \"RAZON_SOCIAL\" || '|' || coalesce(\"NOMBRE\", '') || '|' || "
                                    "coalesce(\"DIRECCION\", '') || '|' || coalesce(\"TELEFONO\", '') FROM contactos "
                                    "ORDER BY \"RAZON_SOCIAL\";");
        for (int i = 0; i < PQntuples(r.get()); ++i) rows.push_back(PQgetvalue(r.get(), i, 0));
        return rows;
    }
    // Files left in the temporary folder by the run.
    std::size_t TempFiles() {
        std::size_t n = 0;
        for (auto& e : std::filesystem::directory_iterator(temp_.path())) n += e.is_regular_file();
        return n;
    }
    // The names in the test's folder (config.txt lives in the current folder, which it is).
    std::vector<std::string> FolderFiles() {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(folder_.path()))
            if (e.path().filename() != "trace.txt") names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::uint8_t file_ = 0;
    TempFolder temp_;
};

TEST_F(ImportRunTest, ExternalImportUpdatesMappedFieldsAddsNewKeysAndCountsBothPasses) {
    setenv("TEMP", temp_.path().c_str(), 1);
    db().ExecOk("INSERT INTO contactos VALUES ('ANA', 'vieja', 'Calle 1', '111');");
    file_ = OpenTable("contactos");
    FileSelect(file_);
    const std::string data = "EMPRESA;TEL;IGNORADA;EXTRA\r\nANA;222;x;fijo\r\nO'Brien;\"Bar \"\"El Sol\"\"\";y;\r\n"
                             "Talleres Sur, S.A.;333;z;movil\r\n";
    folder_.Write("semi.csv", data);
    std::string comma = data;
    for (char& c : comma) c = c == ';' ? ',' : c;
    comma.replace(comma.find("Talleres Sur, S.A."), 18, "\"Talleres Sur, S.A.\"");
    folder_.Write("comma.csv", comma);
    // Two columns into one field, one column to nothing.
    const std::string map = "EMPRESA=RAZON_SOCIAL,TEL=TELEFONO,EXTRA=TELEFONO";
    std::string header;
    ASSERT_EQ(External("semi.csv", map, &header), kErrDetailMessage) << Detail();
    EXPECT_EQ(header, "EMPRESA,TEL,IGNORADA,EXTRA");
    EXPECT_EQ(Detail(), "Contados 3 registros en contactos");
    const std::vector<std::string> want = {"ANA|vieja|Calle 1|222 fijo", "O'Brien|||Bar \"El Sol\"",
                                           "Talleres Sur, S.A.|||333 movil"};
    EXPECT_EQ(Rows(), want);
    EXPECT_EQ(folder_.Read("config.txt"), "EMPRESA,TEL,IGNORADA,EXTRA\r\n" + map + "\r\n");
    EXPECT_EQ(TempFiles(), 0u) << "the work file is removed";
    // The same file with ',' gives the same contacts.
    db().ExecOk("UPDATE contactos SET \"TELEFONO\" = '111' WHERE \"RAZON_SOCIAL\" = 'ANA';");
    db().ExecOk("DELETE FROM contactos WHERE \"RAZON_SOCIAL\" <> 'ANA';");
    ASSERT_EQ(External("comma.csv", map), kErrDetailMessage) << Detail();
    EXPECT_EQ(Rows(), want);
    unsetenv("TEMP");
}

// The external import's plan follows the header: each item of the map is looked for after the
// previous one's column (quoted columns, and columns holding ',' or '=', matched whole), two columns
// may fill one field, and the plan stops when the map is exhausted.
TEST_F(ImportRunTest, ThePlanFollowsTheHeaderAndStopsWhenTheMapIsExhausted) {
    file_ = OpenTable("contactos");
    auto field = [&](const char* name) { return FieldByName(file_, StrFromC(name)); };
    struct Case {
        const char* header;
        const char* map;
        std::vector<std::pair<std::uint16_t, const char*>> moves;  // column, field
    };
    const Case cases[] = {
        {"NOMBRE,TELEFONO", "NOMBRE=RAZON_SOCIAL,TELEFONO=TELEFONO", {{1, "RAZON_SOCIAL"}, {2, "TELEFONO"}}},
        {"A,B,C", "B=NOMBRE", {{2, "NOMBRE"}}},
        {"\"A\",B", "A=NOMBRE,B=NOMBRE", {{1, "NOMBRE"}, {2, "NOMBRE"}}},
        {"A,B", "", {}},
        {"\"Apellido, Nombre\",a=b,TEL", "\"Apellido, Nombre\"=NOMBRE,TEL=TELEFONO", {{1, "NOMBRE"}, {3, "TELEFONO"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " / " + c.map);
        TransferPlan plan;
        ASSERT_EQ(ImportPlanExternal(file_, c.header, c.map, &plan), 0);
        std::vector<std::pair<std::uint16_t, std::uint16_t>> got, want;
        for (const TransferMove& m : plan.moves) got.emplace_back(m.column, m.field);
        for (const auto& [column, name] : c.moves) want.emplace_back(column, field(name));
        EXPECT_EQ(got, want);
    }
}

// A map names fields, never expressions: every item is checked before the run, also one whose column
// the header lacks (no later column would ever reach it) and one without '='; the first that names no
// field of the file, or no column of the header, refuses the import with kErrData naming it, and neither the
// table nor config.txt changes. A map in another order than the header's imports every column it names.
TEST_F(ImportRunTest, AMapNamingSomethingOtherThanAFieldOrColumnRefusesTheImportNamingIt) {
    setenv("TEMP", temp_.path().c_str(), 1);
    db().ExecOk("INSERT INTO contactos VALUES ('ANA', 'Ana', '', '111');");
    file_ = OpenTable("contactos");
    FileSelect(file_);
    folder_.Write("a.csv", "TEL,EMPRESA\r\n222,ANA\r\n333,BEA\r\n");
    const std::string field = "El mapa de columnas nombra un campo que el fichero no tiene: ";
    const std::string column = "El mapa de columnas nombra una columna que la cabecera no tiene: ";
    struct Case { const char* map; std::string message; };
    const Case cases[] = {
        {"TEL=TELEFONO{});NOMBRE{}=FN$MIDS(...);TELEFONO,EMPRESA=RAZON_SOCIAL", field + "FN$MIDS(...);TELEFONO"},
        {"TEL=TELEFONO,EMPRESA=EMPRESA", field + "EMPRESA"},
        {"FAX=FAX,TEL=TELEFONO,EMPRESA=RAZON_SOCIAL", field + "FAX"},
        {"TEL=TELEFONO,EMPRESA=RAZON_SOCIAL,NOMBRE{}", field + "NOMBRE{}"},
        {"TEL=telefono,EMPRESA=RAZON_SOCIAL", field + "telefono"},
        {"FAX=TELEFONO,EMPRESA=RAZON_SOCIAL", column + "FAX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        EXPECT_EQ(External("a.csv", c.map), kErrData);
        EXPECT_EQ(Detail(), c.message);
        EXPECT_EQ(Rows(), std::vector<std::string>{"ANA|Ana||111"});
        EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"a.csv"})) << "nothing remembered";
        EXPECT_EQ(TempFiles(), 0u) << "no work file";
    }
    ASSERT_EQ(External("a.csv", "EMPRESA=RAZON_SOCIAL,TEL=TELEFONO"), kErrDetailMessage) << Detail();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ANA|Ana||222", "BEA|||333"}));
    unsetenv("TEMP");
}

TEST_F(ImportRunTest, AChangedMapReplacesTheStoredOneAndKeepsTheOtherPairs) {
    folder_.Write("config.txt", "A,B\r\nA=NOMBRE\r\nX,Y\r\nX=NOMBRE\r\nC,D\r\nC=NOMBRE\r\n");
    std::string map;
    ASSERT_TRUE(ImportConfigFind(kImportConfigFile, "X,Y", &map));
    EXPECT_EQ(map, "X=NOMBRE");
    EXPECT_FALSE(ImportConfigFind(kImportConfigFile, "X=NOMBRE", &map)) << "only first lines of pairs are headers";
    EXPECT_EQ(ImportConfigRemember(kImportConfigFile, "X,Y", "X=NOMBRE"), 0);
    EXPECT_EQ(ImportConfigRemember(kImportConfigFile, "X,Y", "Y=NOMBRE"), 0);
    EXPECT_EQ(folder_.Read("config.txt"), "A,B\r\nA=NOMBRE\r\nX,Y\r\nY=NOMBRE\r\nC,D\r\nC=NOMBRE\r\n");
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"config.txt"})) << "the replacement copy is renamed";
    std::filesystem::remove(folder_.File("config.txt"));
    EXPECT_FALSE(ImportConfigFind(kImportConfigFile, "X,Y", &map));
}

// A new pair stays in step with the others whatever the file's end looked like.
TEST_F(ImportRunTest, ANewMapIsFoundAgainAfterAnUnfinishedLastLineOrAHeaderWithoutMap) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"A,B\r\nA=NOMBRE", "A,B\r\nA=NOMBRE\r\nX,Y\r\nX=NOMBRE\r\n"},
        {"A,B\r\nA=NOMBRE\r\nSOLA\r\n", "A,B\r\nA=NOMBRE\r\nSOLA\r\n\r\nX,Y\r\nX=NOMBRE\r\n"},
        {"A,B\nA=NOMBRE\n", "A,B\r\nA=NOMBRE\r\nX,Y\r\nX=NOMBRE\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        folder_.Write("config.txt", c.before);
        EXPECT_EQ(ImportConfigRemember(kImportConfigFile, "X,Y", "X=NOMBRE"), 0);
        EXPECT_EQ(folder_.Read("config.txt"), c.after);
        std::string map;
        EXPECT_TRUE(ImportConfigFind(kImportConfigFile, "X,Y", &map));
        EXPECT_EQ(map, "X=NOMBRE");
        EXPECT_TRUE(ImportConfigFind(kImportConfigFile, "A,B", &map));
        EXPECT_EQ(map, "A=NOMBRE");
    }
}

TEST_F(ImportRunTest, AUtf16SourceIsConvertedBeforeItsHeaderIsRead) {
    file_ = OpenTable("contactos");
    FileSelect(file_);
    std::string text = "NOMBRE;TELEFONO\r\nJos\xE9;5\r\n", wide = "\xFF\xFE";
    for (char c : text) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    folder_.Write("u.CSV", wide);
    ASSERT_EQ(External("u.CSV", "NOMBRE=RAZON_SOCIAL,TELEFONO=TELEFONO"), kErrDetailMessage) << Detail();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Jos\xE9|||5"}));
    EXPECT_EQ(External("missing.csv", "A=B"), kErrFileIo);
}

TEST_F(ImportRunTest, AnExportReadBackByTheStandardImportGivesEveryContactBack) {
    db().ExecOk("INSERT INTO contactos VALUES ('Bar \"El Sol\"', 'O''Brien', 'Mayor, 5', ''), "
                "('Zapater\xED" "a', 'x', NULL, '9');");
    file_ = OpenTable("contactos");
    FileSelect(file_);
    std::vector<std::string> before = Rows();
    std::string out = folder_.RuntimePath() + "\\out.csv";
    ASSERT_EQ(SlotPush(kParmStackGroup, S("FILE=contactos")), 0);
    ASSERT_EQ(TransRunBatch(D(out), kTransExportDelimited | kTransBatch, TransHooks{}), 0) << Detail();
    ParmPop();
    db().ExecOk("DELETE FROM contactos;");
    ASSERT_EQ(ImportStandardBatch(D(out), file_, TransHooks{}), kErrDetailMessage) << Detail();
    EXPECT_EQ(Detail(), "Contados 2 registros en contactos");
    EXPECT_EQ(Rows(), before);
}

// The count is durable when it is told. In blocks, each block's commit waits for the server's disk
// (its transaction sets synchronous_commit on), so that the count after a crash names only rows the
// server keeps; record by record (a key of two fields), the run's relaxed commits end with one commit
// that waits for the disk (a transaction with synchronous_commit on that writes to the server's log),
// after the last record and before the count.
TEST_F(ImportRunTest, TheCountedCommitsWaitForTheDisk) {
    db().ExecOk("CREATE TABLE pares (\"RAZON_SOCIAL\" varchar(60), \"NOMBRE\" varchar(60), \"DIRECCION\" varchar(60), "
                "\"TELEFONO\" varchar(20), PRIMARY KEY (\"RAZON_SOCIAL\", \"NOMBRE\"));");
    folder_.Write("in.txt", "ANA,a,,1\r\nBEA,b,,2\r\n");
    for (const char* table : {"contactos", "pares"}) {
        SCOPED_TRACE(table);
        if (std::string(table) == "contactos") {
            file_ = OpenTable(table);
        } else {
            file_ = FileByName(StrFromC(table));
            ASSERT_NE(file_, 0);
            FileSelect(file_);
            ASSERT_EQ(FileOpen(file_, 2), 0);
        }
        ClearTrace();
        ASSERT_EQ(ImportStandardBatch(D(folder_.RuntimePath() + "\\in.txt"), file_, TransHooks{}), kErrDetailMessage)
            << Detail();
        std::vector<std::string> s = Statements();
        auto at = [&](const std::string& part, bool last) {
            std::size_t found = s.size();
            for (std::size_t i = 0; i < s.size(); ++i)
                if (s[i].find(part) != std::string::npos && (last || found == s.size())) found = i;
            return found;
        };
        std::size_t relaxed = at("SET synchronous_commit = off", false);
        std::size_t durable = at("SET LOCAL synchronous_commit = on; SELECT pg_logical_emit_message(true", true);
        if (std::string(table) == "contactos") {
            EXPECT_EQ(relaxed, s.size());
            std::size_t begin = at("BEGIN; SET LOCAL synchronous_commit = on;", true);
            std::size_t block = at("INSERT INTO \"contactos\"", true);
            EXPECT_LT(begin, block);
            EXPECT_EQ(durable, s.size());
        } else {
            std::size_t record = at("INSERT INTO \"pares\"", true);
            ASSERT_LT(durable, s.size());
            EXPECT_LT(relaxed, record);
            EXPECT_LT(record, durable);
        }
        EXPECT_EQ(db().Value(std::string("SELECT count(*) FROM ") + table + ";"), "2");
    }
    // The server runs the closing commit: the same statement on the test's own connection.
    db().ExecOk("SET LOCAL synchronous_commit = on; SELECT pg_logical_emit_message(true, 'quintara', 'import');");
}

// A record the server refuses (here by a CHECK constraint, in either pass) is logged with its line in
// the user's file and skipped; every other record lands.
TEST_F(ImportRunTest, ARecordTheServerRefusesIsLoggedWithItsLineAndTheOthersLand) {
    db().ExecOk("ALTER TABLE contactos ADD CHECK (\"TELEFONO\" <> '000');");
    db().ExecOk("INSERT INTO contactos VALUES ('BEA', 'vieja', NULL, '1'), ('EVA', 'vieja', NULL, '2');");
    file_ = OpenTable("contactos");
    FileSelect(file_);
    folder_.Write("in.csv", "EMPRESA,TEL,NOMBRE\r\nANA,5,nueva\r\nBEA,000,nueva\r\nCRIS,6,nueva\r\n"
                            "DORA,000,nueva\r\nEVA,7,nueva\r\n");
    ASSERT_EQ(External("in.csv", "EMPRESA=RAZON_SOCIAL,TEL=TELEFONO,NOMBRE=NOMBRE"), kErrDetailMessage) << Detail();
    // The closing message counts the lines that did not land and names the log that tells which.
    EXPECT_EQ(Detail(), "Contados 3 registros en contactos\r\n2 l\xEDneas no importadas: las nombra " +
                            folder_.File("trace.txt") + " con su n\xFAmero de l\xEDnea");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ANA|nueva||5", "BEA|vieja||1", "CRIS|nueva||6", "EVA|nueva||7"}));
    std::string log = folder_.Read("trace.txt");
    EXPECT_NE(log.find("Transfer: error 162 for key BEA (line 3)"), std::string::npos) << log;
    EXPECT_NE(log.find("Transfer: error 162 for key DORA (line 5)"), std::string::npos) << log;
}

// An outcome holds what the closing message tells as values, for each caller to word: the count, the
// data file, and each note as its catalog text with its count and what it names.
TEST_F(ImportRunTest, AnOutcomeCarriesItsNotesAsNumbersAndNames) {
    db().ExecOk("ALTER TABLE contactos ADD CHECK (\"TELEFONO\" <> '000');");
    file_ = OpenTable("contactos");
    FileSelect(file_);
    folder_.Write("in.csv", "EMPRESA,TEL\r\nANA,5\r\nBEA,000\r\nCRIS,123456789012345678901234\r\nDORA,000\r\n");
    ImportSource source;
    ASSERT_EQ(ImportSourceOpen(D(folder_.RuntimePath() + "\\in.csv"), &source), 0);
    TransOutcome o = ImportExternalOutcome(&source, "EMPRESA=RAZON_SOCIAL,TEL=TELEFONO", TransHooks{});
    ImportSourceClose(&source);
    EXPECT_EQ(o.code, kErrDetailMessage) << Detail();
    EXPECT_EQ(o.count, 2u);
    EXPECT_EQ(o.file, file_);
    ASSERT_EQ(o.notes.size(), 2u);
    EXPECT_STREQ(o.notes[0].msg, kMsgImportRefused);
    EXPECT_EQ(o.notes[0].count, 2u);
    EXPECT_EQ(o.notes[0].name, folder_.File("trace.txt"));
    EXPECT_STREQ(o.notes[1].msg, kMsgImportCut);
    EXPECT_EQ(o.notes[1].count, 1u);
    EXPECT_EQ(o.notes[1].name, "CRIS");
    // Worded once, the notes follow the count in the order the message gives them.
    EXPECT_EQ(TransOutcomeDetail(o), kErrDetailMessage);
    EXPECT_EQ(Detail(), "Contados 2 registros en contactos\r\n2 l\xEDneas no importadas: las nombra " +
                            folder_.File("trace.txt") + " con su n\xFAmero de l\xEDnea\r\n"
                            "1 valor recortado al ancho del campo (en CRIS)");
}

// Thousands of records cross several blocks: existing keys take the file's values, new keys are added
// once, of a key given twice (stored or new, its lines blocks apart) the last line stands, and the total
// counts each contact once, with the repeated keys in a note.
TEST_F(ImportRunTest, ABigFileGoesInBlocksAndRepeatedKeysKeepTheirOrder) {
    const int n = 5000;
    db().ExecOk("INSERT INTO contactos SELECT 'K' || lpad(i::text, 5, '0'), 'vieja', 'Calle', i::text "
                "FROM generate_series(1, " + std::to_string(n) + ", 2) i;");
    file_ = OpenTable("contactos");
    FileSelect(file_);
    std::string lines = KeyedLines(n, [](int i) { return ",n" + std::to_string(i) + ",,9"; });
    lines += "K00001,ultima,,8\r\nK00002,segunda,,8\r\n";
    folder_.Write("out.csv", lines);
    std::string out = folder_.RuntimePath() + "\\out.csv";
    ASSERT_EQ(ImportStandardBatch(D(out), file_, TransHooks{}), kErrDetailMessage) << Detail();
    EXPECT_EQ(Detail(), "Contados " + std::to_string(n) + " registros en contactos\r\n2 claves dadas en m\xE1s de una "
                        "l\xEDnea: vale la \xFAltima (la primera, K00001)");
    EXPECT_EQ(db().Value("SELECT count(*) FROM contactos WHERE \"TELEFONO\" = '9' AND \"DIRECCION\" IS NULL;"),
              std::to_string(n - 2));
    EXPECT_EQ(db().Value("SELECT \"NOMBRE\" || \"TELEFONO\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'K00001';"),
              "ultima8");
    EXPECT_EQ(db().Value("SELECT \"NOMBRE\" || \"TELEFONO\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'K00002';"),
              "segunda8");
}

// An import that cannot go in blocks goes record by record to the same end: the existing key takes
// the mapped field only, the new key is added, both passes are counted, and the closing message still
// tells the characters the conversion replaced.
class ImportByRecordTest : public ImportRunTest {
protected:
    void ExpectTheBlockOutcome() {
        db().ExecOk("INSERT INTO contactos VALUES ('ANA', 'vieja', 'Calle 1', '111');");
        file_ = OpenTable("contactos");
        FileSelect(file_);
        folder_.Write("u8.csv", "EMPRESA,TEL,NOTA\r\nANA,222,x\r\nBEA,3\xE5\x8C\x97,y\r\n");
        ASSERT_EQ(External("u8.csv", "EMPRESA=RAZON_SOCIAL,TEL=TELEFONO"), kErrDetailMessage) << Detail();
        EXPECT_EQ(Detail(), "Contados 2 registros en contactos\r\n"
                            "1 caracteres sin equivalente sustituidos por '?' (el primero en BEA)");
        EXPECT_EQ(Rows(), (std::vector<std::string>{"ANA|vieja|Calle 1|222", "BEA|||3?"}));
    }
};

TEST_F(ImportByRecordTest, AKeyOfTwoColumns) {
    db().ExecOk("ALTER TABLE contactos DROP CONSTRAINT contactos_pkey;");
    db().ExecOk("CREATE INDEX ON contactos (\"RAZON_SOCIAL\", \"DIRECCION\");");
    ExpectTheBlockOutcome();
}

TEST_F(ImportByRecordTest, AServerThatRefusesTheTemporaryTable) {
    db().ExecOk("CREATE FUNCTION refuse() RETURNS event_trigger LANGUAGE plpgsql AS "
                "$$BEGIN RAISE EXCEPTION 'refused'; END$$;");
    db().ExecOk("CREATE EVENT TRIGGER refuse ON ddl_command_start WHEN TAG IN ('CREATE TABLE AS') "
                "EXECUTE FUNCTION refuse();");
    PgResultPtr refused(PQexec(db().conn(), "CREATE TEMP TABLE t AS SELECT 1;"));
    ASSERT_EQ(PQresultStatus(refused.get()), PGRES_FATAL_ERROR) << "the blocks' table cannot be made";
    ExpectTheBlockOutcome();
}

// Record by record, the standard import gives an existing key every field of the file's line (an
// empty value too) and adds the new key; a line with more values than the header has columns is
// taken without them and counted, as in blocks.
TEST_F(ImportByRecordTest, TheStandardImportAndALineWithExtraValues) {
    db().ExecOk("ALTER TABLE contactos DROP CONSTRAINT contactos_pkey;");
    db().ExecOk("CREATE INDEX ON contactos (\"RAZON_SOCIAL\", \"DIRECCION\");");
    db().ExecOk("INSERT INTO contactos VALUES ('ANA', 'vieja', 'Calle 1', '111');");
    file_ = OpenTable("contactos");
    FileSelect(file_);
    folder_.Write("std.csv", "ANA,nueva,,333\r\nCRIS,c,d,4\r\n");
    ASSERT_EQ(ImportStandardBatch(D(folder_.RuntimePath() + "\\std.csv"), file_, TransHooks{}), kErrDetailMessage)
        << Detail();
    EXPECT_EQ(Detail(), "Contados 2 registros en contactos");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ANA|nueva||333", "CRIS|c|d|4"}));

    folder_.Write("ext.csv", "EMPRESA,TEL\r\nANA,222,sobra\r\nEVA,5\r\n");
    ASSERT_EQ(External("ext.csv", "EMPRESA=RAZON_SOCIAL,TEL=TELEFONO"), kErrDetailMessage) << Detail();
    EXPECT_EQ(Detail(), "Contados 2 registros en contactos\r\n"
                        "1 l\xEDnea con m\xE1s valores que columnas: los sobrantes se han ignorado");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ANA|nueva||222", "CRIS|c|d|4", "EVA|||5"}));
}

// A run stopped past the first block, by the progress callback or by a line with a value beyond the
// last field, keeps what its pass read before the stop: the records already reported land, the one it
// stopped at does not, and a stop in the first pass adds nothing.
TEST_F(ImportRunTest, AStopPastTheFirstBlockKeepsTheRecordsReadBeforeIt) {
    const int n = 2500;  // more than one block; the odd keys exist
    struct Stop {
        int at = 0;  // the callback's call that answers kErrCancelled (0: never)
        int calls = 0;
    };
    auto progress = [](void* context, StrDesc, std::uint32_t) -> ErrCode {
        Stop* stop = static_cast<Stop*>(context);
        return ++stop->calls == stop->at ? kErrCancelled : 0;
    };
    struct Case {
        int stopAt;   // progress call answering kErrCancelled (each pass reads all n records)
        int badLine;  // line holding a fifth value (0: none)
        ErrCode code;
        const char* landed;  // odd keys updated, the highest of them, even keys added, the highest of them
        std::uint32_t count;
    };
    const Case cases[] = {
        {2101, 0, kErrCancelled, "1050,2099,0,0", 1050},         // in the update pass, at an existing key
        {n + 2100, 0, kErrCancelled, "1250,2499,1049,2098", 2299},  // in the add pass, at a new key
        {0, 2101, kErrSintaxError, "1050,2099,0,0", 1050},
    };
    file_ = OpenTable("contactos");
    FileSelect(file_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAt + c.badLine);
        db().ExecOk("DELETE FROM contactos;");
        db().ExecOk("INSERT INTO contactos SELECT 'K' || lpad(i::text, 5, '0'), 'vieja', NULL, NULL "
                    "FROM generate_series(1, " + std::to_string(n) + ", 2) i;");
        std::string lines =
            KeyedLines(n, [&](int i) { return std::string(",nueva,,9") + (i == c.badLine ? ",de mas" : ""); });
        folder_.Write("in.csv", lines);
        Stop stop{c.stopAt};
        TransHooks hooks;
        hooks.progress = progress;
        hooks.context = &stop;
        EXPECT_EQ(ImportStandardBatch(D(folder_.RuntimePath() + "\\in.csv"), file_, hooks), c.code) << Detail();
        EXPECT_EQ(db().Value("SELECT count(*) FILTER (WHERE n % 2 = 1 AND \"NOMBRE\" = 'nueva') || ',' || "
                             "coalesce(max(n) FILTER (WHERE n % 2 = 1 AND \"NOMBRE\" = 'nueva'), 0) || ',' || "
                             "count(*) FILTER (WHERE n % 2 = 0) || ',' || coalesce(max(n) FILTER (WHERE n % 2 = 0), 0) "
                             "FROM (SELECT substr(\"RAZON_SOCIAL\", 2)::int AS n, \"NOMBRE\" FROM contactos) t;"),
                  c.landed);
        EXPECT_EQ(SysCount32(), c.count);
    }
}

// A UTF-8 source larger than the chunks it is read in: characters cut by a chunk's end arrive whole, and
// the characters Windows-1252 lacks are counted wherever they stand.
TEST_F(ImportRunTest, AUtf8SourceIsConvertedInChunksWithoutCuttingACharacter) {
    setenv("TEMP", temp_.path().c_str(), 1);
    file_ = OpenTable("contactos");
    FileSelect(file_);
    std::string text = "EMPRESA,NOMBRE\r\n";
    const int n = 6000;
    for (int i = 0; i < n; ++i) text += "Empresa \xC3\xB1" + std::to_string(100000 + i) + ",Mu\xC3\xB1oz \xE2\x82\xAC\r\n";
    text += "Tienda \xE5\x8C\x97\xE4\xBA\xAC,x\r\n";
    ASSERT_GT(text.size(), 2u * 65536u);
    folder_.Write("big.csv", text);
    ASSERT_EQ(External("big.csv", "EMPRESA=RAZON_SOCIAL,NOMBRE=NOMBRE"), kErrDetailMessage) << Detail();
    EXPECT_NE(Detail().find("Contados " + std::to_string(n + 1) + " registros"), std::string::npos) << Detail();
    EXPECT_NE(Detail().find("2 caracteres sin equivalente"), std::string::npos) << Detail();
    // The fixture's connection reads Windows-1252: every name came through whole.
    EXPECT_EQ(db().Value("SELECT count(*) FROM contactos WHERE \"NOMBRE\" = 'Mu\xF1oz \x80';"), std::to_string(n));
    EXPECT_EQ(db().Value("SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" LIKE 'Empresa \xF1%';"), std::to_string(n));
    EXPECT_EQ(db().Value("SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" = 'Tienda ?" "?';"), "1");
    EXPECT_EQ(TempFiles(), 0u) << "the converted copy and the work file are removed";
    unsetenv("TEMP");
}

// While the server works on one block the next is read: a record refused in a middle block is sent
// again alone and logged with its line, the records around it and the blocks after it land (the
// update pass's rows too), and the count is what landed.
TEST_F(ImportRunTest, ARecordRefusedInAMiddleBlockIsRetriedAloneAndTheLaterBlocksLand) {
    const int n = 4500;
    db().ExecOk("ALTER TABLE contactos ADD CHECK (\"TELEFONO\" <> '000');");
    db().ExecOk("INSERT INTO contactos SELECT 'K' || lpad(i::text, 5, '0'), 'vieja', 'Calle', '1' "
                "FROM generate_series(1, " + std::to_string(n) + ", 2) i;");
    file_ = OpenTable("contactos");
    FileSelect(file_);
    // K03002 is new: the add pass refuses it in its second block of three.
    std::string lines = KeyedLines(n, [](int i) { return std::string(",n,") + (i == 3002 ? "000" : "9"); });
    folder_.Write("in.csv", "EMPRESA,NOMBRE,TEL\r\n" + lines);
    ASSERT_EQ(External("in.csv", "EMPRESA=RAZON_SOCIAL,NOMBRE=NOMBRE,TEL=TELEFONO"), kErrDetailMessage) << Detail();
    EXPECT_EQ(Detail().substr(0, Detail().find("\r\n")),
              "Contados " + std::to_string(n - 1) + " registros en contactos");
    EXPECT_NE(Detail().find("1 l\xEDnea no importada"), std::string::npos) << Detail();
    EXPECT_EQ(db().Value("SELECT count(*) FROM contactos WHERE \"NOMBRE\" = 'n' AND \"TELEFONO\" = '9';"),
              std::to_string(n - 1));
    EXPECT_EQ(db().Value("SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" = 'K03002';"), "0");
    std::string log = folder_.Read("trace.txt");
    EXPECT_NE(log.find("Transfer: error 162 for key K03002 (line 3003)"), std::string::npos) << log;
}

// Blocks grow once the first ones land, and a grown block the server refuses goes again in pieces of
// the first size before record by record: one bad record costs its piece's records one at a time, not
// the whole block's, and every other record of the block lands.
TEST_F(ImportRunTest, ARecordRefusedInAGrownBlockCostsOnlyItsPieceOneByOne) {
    const int n = 16000;
    db().ExecOk("ALTER TABLE contactos ADD CHECK (\"TELEFONO\" <> '000');");
    file_ = OpenTable("contactos");
    FileSelect(file_);
    std::string lines = KeyedLines(n, [](int i) { return std::string(",n,") + (i == 15001 ? "000" : "9"); });
    folder_.Write("in.csv", "EMPRESA,NOMBRE,TEL\r\n" + lines);
    ClearTrace();
    ASSERT_EQ(External("in.csv", "EMPRESA=RAZON_SOCIAL,NOMBRE=NOMBRE,TEL=TELEFONO"), kErrDetailMessage) << Detail();
    EXPECT_EQ(Detail().substr(0, Detail().find("\r\n")),
              "Contados " + std::to_string(n - 1) + " registros en contactos");
    EXPECT_EQ(db().Value("SELECT count(*) FROM contactos WHERE \"TELEFONO\" = '9';"), std::to_string(n - 1));
    EXPECT_EQ(db().Value("SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" = 'K15001';"), "0");
    std::size_t copies = 0;
    for (const std::string& s : Statements()) copies += s.rfind("COPY pg_temp.", 0) == 0;
    // Both passes' blocks, the refused block's pieces and the 2,000 records of the refused piece; a
    // grown block retried record by record alone would send more than its 2,000.
    EXPECT_GT(copies, 2000u);
    EXPECT_LT(copies, 2100u);
    EXPECT_NE(folder_.Read("trace.txt").find("Transfer: error 162 for key K15001 (line 15002)"), std::string::npos);
}

// The work file holds the source's lines as the stream's own line read gives them, whatever the
// chunks the source is read in: CR LF, LF and CR ends (a CR LF cut by a chunk's end included), empty
// lines, a last line without its end, a closing Ctrl-Z, and a ';'-separated file rewritten with ','.
// A line longer than a record may be (one of them longer than what is held of a line at once) is
// skipped and logged, and the lines after it land.
TEST_F(ImportRunTest, TheWorkFileHoldsTheLinesTheStreamReadsWhateverTheChunks) {
    setenv("TEMP", temp_.path().c_str(), 1);
    struct Case {
        const char* what;
        std::string body;
    };
    const Case cases[] = {
        {"every line end", "a,1\r\nbb,2\ncc,3\rd,4\r\n\r\n\n\re,5"},
        {"line ends at every chunk edge", "x\r\ny\r\n\r\nzz\r\rw\n\r\n"},
        {"a closing Ctrl-Z", "a,1\r\nb,2\x1A"},
        {"a Ctrl-Z alone at the end", "a,1\r\n\x1A"},
        {"a Ctrl-Z inside", "a\x1A,1\r\nb"},
    };
    for (const char* name : {"in.txt", "semi.csv"}) {
        for (const Case& c : cases) {
            std::string header = std::string(name) == "semi.csv" ? "A;B;C" : "A,B";
            std::string body = c.body;
            if (std::string(name) == "semi.csv") std::replace(body.begin(), body.end(), ',', ';');
            folder_.Write(name, header + "\r\n" + body);
            std::string path = folder_.RuntimePath() + "\\" + name;
            // What the stream's line read gives after the header.
            std::string want;
            {
                DynScope scope;
                std::uint16_t h = StreamOpen(D(path), kStreamReadOnly).handle();
                ASSERT_NE(h, kStreamBad);
                bool first = true;
                for (;;) {
                    DynScope line;
                    StrDesc d = StreamReadDyn(h, kStreamHere, kStreamLine);
                    if (d.IsError()) break;
                    if (!first) want += (std::string(name) == "semi.csv" ? ImportCommaLine(Str(d)) : Str(d)) + "\r\n";
                    first = false;
                }
                StreamClose(h);
            }
            for (std::size_t chunk : {4u, 5u, 7u, 64u * 1024u}) {
                SCOPED_TRACE(std::string(c.what) + " in " + name + ", chunks of " + std::to_string(chunk));
                std::size_t previous = ImportChunkSet(chunk);
                ImportSource source;
                ASSERT_EQ(ImportSourceOpen(D(path), &source), 0);
                ImportChunkSet(previous);
                std::string work = source.work;
                std::replace(work.begin(), work.end(), '\\', '/');
                std::ifstream in(work, std::ios::binary);
                std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                ImportSourceClose(&source);
                EXPECT_FALSE(std::filesystem::exists(work));
                EXPECT_EQ(got, want);
            }
        }
    }
    file_ = OpenTable("contactos");
    FileSelect(file_);
    folder_.Write("long.csv", "A;B\r\nuno;1\r\n" + std::string(70000, 'q') + ";x\r\ndos;2\r\n" +
                                  std::string(1500000, 'r') + "\ntres;3");
    ASSERT_EQ(External("long.csv", "A=RAZON_SOCIAL,B=TELEFONO"), kErrDetailMessage) << Detail();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"dos|||2", "tres|||3", "uno|||1"}));
    // Both long lines are logged (the first pass names them; the second reads them again).
    std::string log = folder_.Read("trace.txt");
    std::size_t first = log.find("longer than 65535 bytes skipped");
    ASSERT_NE(first, std::string::npos) << log.substr(0, 2000);
    EXPECT_NE(log.find("longer than 65535 bytes skipped", first + 1), std::string::npos) << log.substr(0, 2000);
    unsetenv("TEMP");
}

}  // namespace
}  // namespace rt::test
