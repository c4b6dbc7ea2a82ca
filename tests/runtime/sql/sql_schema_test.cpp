// Schema discovery: tables of schema public registered as data files with their fields and keys.
#include <string>
#include <vector>

#include "runtime/data/fields.h"
#include "runtime/data/file_open.h"
#include "runtime/text/str_bridge.h"
#include "runtime/data/keys.h"
#include "runtime/expr/evaluator.h"
#include "runtime/text/err_codes.h"
#include "tests/runtime/sql/sql_fixture.h"

namespace rt::test {
namespace {

class SqlSchemaTest : public SqlTest {
protected:
    std::string Fields(std::uint8_t file) {
        std::string out;
        for (std::uint16_t i = 1; i <= FieldCount(file); ++i) {
            FieldDesc d = FieldInfo(file, i);
            out += (i > 1 ? " " : "") + Str(FieldName(file, i)) + ":" + std::to_string(d.width) + d.type;
        }
        return out;
    }
    std::string Keys(std::uint8_t file) {
        std::string out;
        for (std::uint16_t k = 1; k <= KeyCount(file); ++k) {
            KeyFieldList list = KeyFields(file, k);
            out += k > 1 ? " | " : "";
            for (std::uint16_t i = 0; i < list.count; ++i) out += (i ? "," : "") + std::to_string(list.fields[i]);
        }
        return out;
    }
};

constexpr const char* kContactos =
    "CREATE TABLE contactos (\"RAZON_SOCIAL\" varchar(60) PRIMARY KEY, \"NOMBRE\" varchar(60), "
    "\"DIRECCION\" varchar(60), \"CP\" varchar(5), \"POBLACION\" varchar(40), \"TELEFONO\" varchar(20), "
    "\"MOVIL\" varchar(20), \"EMAIL\" varchar(60), \"OTROS\" varchar(60), \"OBSERVACIONES\" varchar(250));";

TEST_F(SqlSchemaTest, TheContactTableBecomesFileOneWithItsFieldsKeyAndVariable) {
    db().ExecOk(kContactos);
    ASSERT_EQ(Connect(), 0) << Detail();
    ASSERT_EQ(FileCount(), 1);
    EXPECT_EQ(Str(FileName(1, kFileNameBare)), "contactos");
    EXPECT_EQ(Fields(1), "RAZON_SOCIAL:60A NOMBRE:60A DIRECCION:60A CP:5A POBLACION:40A TELEFONO:20A MOVIL:20A "
                         "EMAIL:60A OTROS:60A OBSERVACIONES:250A");
    EXPECT_EQ(Keys(1), "1");
    KeyDesc key = KeyInfo(1, 1);
    EXPECT_EQ(key.count, 1);
    EXPECT_EQ(key.segments[0].offset, 0);
    EXPECT_EQ(key.segments[0].length, 60);
    EXPECT_TRUE(SqlFieldNotNull(1, 1));
    EXPECT_FALSE(SqlFieldNotNull(1, 2));
    {
        DynScope scope;
        EXPECT_EQ(Str(ExpText(S("contactos"))), "1");
    }
    EXPECT_EQ(Statements(), (std::vector<std::string>{
        "SELECT * FROM information_schema.tables WHERE table_schema='public';",
        "SELECT * FROM information_schema.columns WHERE table_schema='public' ORDER BY table_name, ordinal_position;",
        "SELECT indkey, (indisunique AND indpred IS NULL AND indexprs IS NULL) FROM pg_class, pg_index WHERE pg_class.oid = pg_index.indexrelid AND pg_class.oid IN "
        "(SELECT indexrelid FROM pg_index, pg_class WHERE pg_class.relname=$1 AND "
        "pg_class.relnamespace='public'::regnamespace AND pg_class.oid=pg_index.indrelid) "
        "ORDER BY pg_index.indisprimary DESC, pg_class.oid; [$1 = 'contactos']",
    }));
    EXPECT_EQ(SysVar(kSysSqlStk), 0);
    for (std::uint16_t s = 1; s < kSqlSlots; ++s) EXPECT_FALSE(SqlSlotHasResult(s)) << s;
}

TEST_F(SqlSchemaTest, ColumnTypesMapToWidthsAndLettersAndIndexesToKeysInOrder) {
    db().ExecOk("CREATE TABLE tipos (a numeric(10,2), b integer, c date, d text, \"FECHA\" varchar(8), "
                "fecha varchar(8), e smallint, f varchar(12));");
    db().ExecOk("CREATE INDEX tipos_ab ON tipos (a, b);");
    db().ExecOk("CREATE INDEX tipos_c ON tipos (c);");
    // A table of the same name in another schema adds no column and no key.
    db().ExecOk("CREATE SCHEMA otro;");
    db().ExecOk("CREATE TABLE otro.tipos (z integer PRIMARY KEY, y integer);");
    db().ExecOk("CREATE INDEX otro_y ON otro.tipos (y);");
    ASSERT_EQ(Connect(), 0) << Detail();
    ASSERT_EQ(FileCount(), 1);
    // The text column without a length gets what the records' room leaves: 18,000 less the others.
    EXPECT_EQ(Fields(1), "a:102 b:32N c:8D d:17906A FECHA:8D fecha:8A e:16N f:12A");
    EXPECT_TRUE(FieldInfo(1, 4).whole);
    EXPECT_FALSE(FieldInfo(1, 8).whole);
    EXPECT_EQ(Keys(1), "1,2 | 3");
}

TEST_F(SqlSchemaTest, ThePrimaryKeyIsKeyOneWhateverTheOrderTheIndexesWereMadeIn) {
    db().ExecOk("CREATE TABLE t (a varchar(5) NOT NULL, b varchar(5), c varchar(5));");
    db().ExecOk("CREATE UNIQUE INDEX t_b ON t (b);");
    db().ExecOk("ALTER TABLE t ADD PRIMARY KEY (a);");
    // Unique only over some rows, or not at all: the key may hold a value twice.
    db().ExecOk("CREATE UNIQUE INDEX t_c_partial ON t (c) WHERE a > 'M';");
    db().ExecOk("CREATE INDEX t_c ON t (c);");
    db().ExecOk("CREATE TABLE sin_indice (x varchar(3), \"N_LINE\" varchar(4));");
    ASSERT_EQ(Connect(), 0) << Detail();
    ASSERT_EQ(FileCount(), 2);
    std::uint8_t t = FileByName(S("t"));
    std::uint8_t plain = FileByName(S("sin_indice"));
    ASSERT_NE(t, 0);
    ASSERT_NE(plain, 0);
    EXPECT_EQ(Keys(t), "1 | 2 | 3 | 3");
    std::vector<bool> unique;
    for (std::uint16_t k = 1; k <= KeyCount(t); ++k) unique.push_back(KeyInfo(t, k).unique);
    EXPECT_EQ(unique, (std::vector<bool>{true, true, false, false}));
    // A table without an index gets the default key, up to the end of the field N_LINE.
    EXPECT_EQ(KeyCount(plain), 1);
    EXPECT_EQ(KeyInfo(plain, 1).segments[0].length, 7);
}

// Wide texts (no length, or longer than a record) once got width 0, so their values were emptied, and
// a varchar(32767) anywhere in schema public failed every start with DATAOUTBOUND. Now the texts share
// the records' room, and only a table no record can hold is left out, with one warning naming it.
TEST_F(SqlSchemaTest, WideTextsShareTheRecordsRoomAndATableNoRecordHoldsIsLeftOutWithAWarning) {
    db().ExecOk(kContactos);
    db().ExecOk("CREATE TABLE ancha (id integer PRIMARY KEY, v varchar(32767));");
    db().ExecOk("CREATE TABLE notas (id integer PRIMARY KEY, t text, c varchar, b bpchar, corta varchar(10));");
    std::string many = "CREATE TABLE enorme (k integer PRIMARY KEY";
    for (int i = 0; i < 600; ++i) many += ", n" + std::to_string(i) + " bigint";
    db().ExecOk(many + ");");
    ASSERT_EQ(Connect(), 0) << Detail();
    ASSERT_EQ(FileCount(), 3);
    EXPECT_EQ(FileByName(S("enorme")), 0);
    std::uint8_t ancha = FileByName(S("ancha")), notas = FileByName(S("notas")), contactos = FileByName(S("contactos"));
    // contactos keeps its declared widths; the four wide texts split what is left evenly. The numbers of
    // enorme alone outgrow a record: it is left out at the column where they do.
    EXPECT_EQ(Fields(contactos), "RAZON_SOCIAL:60A NOMBRE:60A DIRECCION:60A CP:5A POBLACION:40A TELEFONO:20A "
                                 "MOVIL:20A EMAIL:60A OTROS:60A OBSERVACIONES:250A");
    const std::uint16_t share = (18000 - 635 - 10 - 32 - 32) / 4;
    EXPECT_EQ(Fields(ancha), "id:32N v:" + std::to_string(share) + "A");
    EXPECT_EQ(Fields(notas), "id:32N t:" + std::to_string(share) + "A c:" + std::to_string(share) + "A b:" +
                                 std::to_string(share) + "A corta:10A");
    for (std::uint16_t f : {2, 3, 4}) EXPECT_TRUE(FieldInfo(notas, f).whole) << f;
    EXPECT_FALSE(FieldInfo(notas, 5).whole);
    EXPECT_EQ(SchemaWarnings(), (std::vector<std::string>{
        "La columna v de la tabla ancha guarda aqu\xED hasta " + std::to_string(share) +
            " caracteres: un valor m\xE1s largo no se lee ni se escribe",
        "La tabla enorme queda fuera: su columna n511 no cabe en un registro"}));
    // Every registered file opens at once, as the command-line tool opens them.
    for (std::uint8_t n = 1; n <= FileCount(); ++n) EXPECT_EQ(FileOpen(n, 1), 0) << int{n};
    // A value longer than a whole field is refused, not cut; one that fits is stored whole.
    std::string longer(share + 1, 'x');
    EXPECT_EQ(FieldSet(notas, 2, StrViewStd(longer)), kErrStrOutBound);
    EXPECT_EQ(Detail(), "El valor de t tiene " + std::to_string(share + 1) + " caracteres: su campo guarda " +
                            std::to_string(share) + " como m\xE1ximo");
    longer.pop_back();
    EXPECT_EQ(FieldSet(notas, 2, StrViewStd(longer)), 0);
    EXPECT_EQ(Str(FieldGet(notas, 2)), longer);
    // A declared field still cuts as it always did: the server would refuse the longer value anyway.
    EXPECT_EQ(FieldSet(notas, 5, S("0123456789abc")), 0);
    EXPECT_EQ(Str(FieldGet(notas, 5)), "0123456789");
}

// A table without columns can be no data file: the load stops with an error that names it, where a
// bare status 2 ended the start without a word.
TEST_F(SqlSchemaTest, NoDatabaseNameRegistersNothingAndATableWithoutColumnsIsAnErrorNamingIt) {
    db().ExecOk("CREATE TABLE vacia ();");
    std::string host = Host(), user = User(), password = Password();
    EXPECT_EQ(SqlConnect(D(host), S(""), D(user), D(password), kSchemaColumns), 0) << Detail();
    EXPECT_EQ(FileCount(), 0);
    SqlStartHook(kSqlHookEnd);
    EXPECT_EQ(Connect(), kErrData);
    EXPECT_EQ(Detail(), "La tabla vacia no tiene columnas");
    EXPECT_EQ(FileCount(), 1);
}

}  // namespace
}  // namespace rt::test
