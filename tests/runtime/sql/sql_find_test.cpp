// The text find and the list pages on the default schema of the sample file: what matches (case,
// accents, LIKE's own characters, no match across two fields), the wrap, the same answers with and
// without our fold function, the index the statements use, and keyset pages in key order.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/data/fields.h"
#include "runtime/data/file_open.h"
#include "runtime/data/keys.h"
#include "runtime/data/record_buffer.h"
#include "runtime/sql/sql_find.h"
#include "runtime/sql/sql_params.h"
#include "runtime/sql/sql_read.h"
#include "runtime/text/err_codes.h"
#include "runtime/text/text_clean.h"
#include "tests/runtime/sql/sql_fixture.h"

namespace rt::test {
namespace {

std::string SampleFile() {
    std::ifstream in(QUINTARA_SOURCE_DIR "/app/data/contactos.sql", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of the sample file from "-- find:begin" to "-- find:end": the find's schema.
std::string FindBlock(const std::string& sample) {
    std::size_t begin = sample.find("-- find:begin"), end = sample.find("-- find:end");
    return begin == std::string::npos || end == std::string::npos ? std::string() : sample.substr(begin, end - begin);
}

class SqlFindTest : public SqlTest {
protected:
    // The sample contacts without the find's schema; WithIndex adds it.
    void SetUp() override {
        SqlTest::SetUp();
        std::string sample = SampleFile();
        block_ = FindBlock(sample);
        ASSERT_FALSE(block_.empty());
        PQsetClientEncoding(db().conn(), "UTF8");
        std::string bare = sample;
        bare.erase(bare.find(block_), block_.size());
        db().ExecOk(bare);
        db().ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"POBLACION\", \"OBSERVACIONES\") VALUES "
                    "('Cerámica Talavera', 'Talavera de la Reina', 'Descuento del 100% en portes'), "
                    "('Zapatos 50_50', 'Reina', 'O''Brien');");
        ASSERT_EQ(Connect(), 0) << Detail();
        file_ = FileByName(S("contactos"));
        ASSERT_EQ(FileOpen(file_, 1), 0);
        SqlFindForget();
    }
    void WithIndex() {
        db().ExecOk(block_);
        SqlFindForget();
    }
    // The key of the record a find after `after` gives ("" for none), or "E<code>".
    std::string FindAfter(const std::string& text, const std::string& after) {
        DynScope scope;
        StrDesc key = StrError(kNone);
        if (!after.empty()) {
            RecBlank(file_, 1);
            FieldSet(file_, 1, D(after));
            key = KeyValue(file_, 1);
        }
        ErrCode r = SqlFindNext(file_, D(text), key);
        if (r == kStatusNoRecord) return "";
        if (r != 0) return "E" + std::to_string(r) + " " + Detail();
        return Str(SqlValue(0, 0, SqlHomeSlot()));
    }
    std::vector<std::string> Page(const std::string& text, SqlPagePlace place, const std::string& key, int count) {
        std::vector<SqlListRow> rows;
        DynScope scope;
        const std::string image = Str(RecImage(file_, kRecCurrent));
        std::string k;
        if (!key.empty()) {
            FieldSet(file_, 1, D(key));
            k = Str(KeyValue(file_, 1));
            RecWrite(file_, kRecCurrent, D(image));
        }
        EXPECT_EQ(SqlListPage(file_, D(text), place, D(k), static_cast<std::uint16_t>(count), &rows), 0) << Detail();
        EXPECT_EQ(Str(RecImage(file_, kRecCurrent)), image);  // the record the user works on stays
        std::vector<std::string> keys;
        for (const SqlListRow& row : rows) {
            EXPECT_EQ(Str(Trim(D(row.key), kTrimRight)), row.fields.at(0));
            keys.push_back(row.fields.at(0));
        }
        return keys;
    }
    std::vector<std::string> ServerKeys(const std::string& where) {
        PgResultPtr res = db().ExecOk("SELECT convert_to(\"RAZON_SOCIAL\", 'WIN1252') FROM contactos " + where +
                                      " ORDER BY \"RAZON_SOCIAL\"");
        std::vector<std::string> keys;
        for (int i = 0; i < PQntuples(res.get()); ++i) {
            std::string hex = PQgetvalue(res.get(), i, 0);  // \x4142...
            std::string bytes;
            for (std::size_t p = 2; p + 1 < hex.size(); p += 2) bytes += static_cast<char>(std::stoi(hex.substr(p, 2), nullptr, 16));
            keys.push_back(bytes);
        }
        return keys;
    }

    std::uint8_t file_ = 0;
    std::string block_;
};

constexpr const char* kMunoz = "Alfarer\xED" "a Hermanos Mu\xF1oz";
constexpr const char* kCeramica = "Cer\xE1mica Talavera";
constexpr const char* kZapatos = "Zapatos 50_50";

TEST_F(SqlFindTest, FindsAnyTextIgnoringCaseAndAccentsWithAndWithoutTheIndex) {
    struct Case { const char* text; const char* after; const char* found; };
    const Case cases[] = {
        {"munoz", "", kMunoz},
        {"MU\xD1OZ", "", kMunoz},              // typed with its accent, in capitals
        {"  talavera ", "", kMunoz},           // blanks around it do not count; POBLACION matches
        {"TALAVERA", kMunoz, kCeramica},       // the next one after the current record
        {"talavera", kCeramica, kMunoz},       // past the last match: from the start again
        {"munoz", kMunoz, kMunoz},             // the only match finds itself
        {"i\xF1igo pe\xF1" "alba", "", "Bodegas Pe\xF1" "alba"},
        {"925 80 14", "", kMunoz},             // TELEFONO
        {"alfareriamunoz.es", "", kMunoz},     // EMAIL
        {"100%", "", kCeramica},               // % and _ stand for themselves
        {"0_5", "", kZapatos},
        {"%", "", kCeramica},
        {"o'brien", "", kZapatos},
        {"reina\x1Freina", "", ""},
        {"talavera de la reina 925", "", ""},  // never across two fields
        {"no existe nada", "", ""},
    };
    for (bool indexed : {false, true}) {
        if (indexed) WithIndex();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(indexed ? "indexed: " : "plain: ") + c.text + " after " + c.after);
            EXPECT_EQ(FindAfter(c.text, c.after), c.found);
        }
    }
}

TEST_F(SqlFindTest, TheStatementsUseTheSampleFilesIndex) {
    WithIndex();
    DynScope scope;
    // The index the program would create is the one the sample file creates.
    EXPECT_NE(block_.find(Str(SqlFindIndexStatement(file_))), std::string::npos) << Str(SqlFindIndexStatement(file_));
    // Left without a plain scan, the planner can take only an index that matches the condition.
    db().ExecOk("ANALYZE contactos; SET enable_seqscan = off; SET enable_indexscan = off;");
    PQsetClientEncoding(db().conn(), "WIN1252");  // the statements are the runtime's own bytes
    FieldSet(file_, 1, D(kMunoz));
    const std::string statements[] = {
        Str(SqlFindNextSelect(file_, S("talavera"), KeyValue(file_, 1))),
        Str(SqlListPageSelect(file_, S("talavera"), kPageFirst, StrEmpty(), 50, kWayIndex)),
    };
    for (const std::string& statement : statements) {
        // Planned as the runtime sends it: the pattern a parameter whose value the planner sees.
        SqlStatement bound;
        ASSERT_TRUE(SqlBind("EXPLAIN " + statement, &bound));
        std::vector<const char*> values;
        for (const std::string& v : bound.params) values.push_back(v.c_str());
        PgResultPtr plan(PQexecParams(db().conn(), bound.text.c_str(), static_cast<int>(values.size()), nullptr,
                                      values.data(), nullptr, nullptr, 0));
        ASSERT_EQ(PQresultStatus(plan.get()), PGRES_TUPLES_OK) << PQerrorMessage(db().conn());
        std::string text;
        for (int i = 0; i < PQntuples(plan.get()); ++i) text += std::string(PQgetvalue(plan.get(), i, 0)) + "\n";
        EXPECT_NE(text.find("contactos_buscar"), std::string::npos) << statement << "\n" << text;
    }
}

// The default schema keeps the folded text in a stored column; a table without it (or with one made
// from other fields than the file has) is searched through the folding expression, with or without our
// function. Every way must give the same records on values that trip folding and LIKE.
TEST_F(SqlFindTest, TheStoredFoldedTextFindsWhatTheExpressionFinds) {
    db().ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\", \"DIRECCION\", \"OTROS\") VALUES "
                "('Barra \\ Inversa', 'C:\\Datos\\50%', NULL, NULL), "
                "('ÑANDÚ MAYÚSCULAS S.A.', 'ÁNGEL ÉCIJA', 'Œuvre', NULL), "
                "('Škoda Žilina', NULL, NULL, 'Ÿvette'), "
                "('Guion_Bajo', 'a_b', NULL, NULL), "
                "('Equis', 'axb', NULL, NULL), "
                "('Solo Clave', NULL, NULL, NULL);");
    struct Case { const char* text; std::vector<std::string> keys; };
    const Case cases[] = {
        {"\\datos\\50%", {"Barra \\ Inversa"}},             // backslash and % stand for themselves
        {"BARRA \\ inv", {"Barra \\ Inversa"}},
        {"a_b", {"Guion_Bajo"}},                            // _ is no wildcard: axb is not found
        {"a%b", {}},
        {"\xC1ngel \xC9" "cija", {"\xD1" "AND\xDA MAY\xDA" "SCULAS S.A."}},  // accents and case on both sides
        {"mayusculas s.a", {"\xD1" "AND\xDA MAY\xDA" "SCULAS S.A."}},
        {"skoda zilina", {"\x8Akoda \x8Eilina"}},
        {"yvette", {"\x8Akoda \x8Eilina"}},
        {"solo clave", {"Solo Clave"}},                     // the other fields NULL
        {"clave\x1Fsolo", {}},
        {"zzz nada", {}},
    };
    auto answers = [&](const char* way) {
        SCOPED_TRACE(way);
        for (const Case& c : cases) EXPECT_EQ(Page(c.text, kPageFirst, "", 50), c.keys) << way << ": " << c.text;
        EXPECT_EQ(FindAfter("ecija", "Barra \\ Inversa"), "\xD1" "AND\xDA MAY\xDA" "SCULAS S.A.");
    };
    DynScope scope;
    answers("no fold function");
    EXPECT_EQ(Str(SqlFindCondition(file_, S("x"))).find("quintara"), std::string::npos);

    WithIndex();
    answers("stored column");
    EXPECT_EQ(Str(SqlFindCondition(file_, S("x"))).rfind("\"quintara_folded\" LIKE quintara_fold(", 0), 0u);

    db().ExecOk("ALTER TABLE contactos DROP COLUMN quintara_folded;");
    SqlFindForget();
    answers("fold function");
    EXPECT_EQ(Str(SqlFindCondition(file_, S("x"))).rfind("quintara_fold(coalesce(", 0), 0u);

    // A column of that name made from other fields than the file has is not taken for the whole text.
    db().ExecOk("ALTER TABLE contactos ADD COLUMN quintara_folded text GENERATED ALWAYS AS "
                "(quintara_fold(\"RAZON_SOCIAL\")) STORED;");
    SqlFindForget();
    answers("column of other fields");
    EXPECT_EQ(Str(SqlFindCondition(file_, S("x"))).rfind("quintara_fold(coalesce(", 0), 0u);
}

TEST_F(SqlFindTest, ListPagesFollowTheKeyOrderAndLeaveTheRecordAlone) {
    WithIndex();
    const std::vector<std::string> all = ServerKeys("");
    ASSERT_GT(all.size(), 12u);
    FieldSet(file_, 2, S("edited"));
    auto slice = [&](std::size_t from, std::size_t n) {
        return std::vector<std::string>(all.begin() + from, all.begin() + std::min(all.size(), from + n));
    };
    EXPECT_EQ(Page("", kPageFirst, "", 5), slice(0, 5));
    EXPECT_EQ(Page("", kPageAfter, all[4], 5), slice(5, 5));
    EXPECT_EQ(Page("", kPageAtOrAfter, all[4], 2), slice(4, 2));
    EXPECT_EQ(Page("", kPageBefore, all[4], 3), slice(1, 3));
    EXPECT_EQ(Page("", kPageBefore, all[1], 3), slice(0, 1));
    EXPECT_EQ(Page("", kPageLast, "", 4), slice(all.size() - 4, 4));
    EXPECT_EQ(Page("", kPageAfter, all.back(), 4), std::vector<std::string>{});
    // A filter pages through its matches only.
    EXPECT_EQ(Page("TALAVERA", kPageFirst, "", 5), (std::vector<std::string>{kMunoz, kCeramica}));
    EXPECT_EQ(Page("talavera", kPageAfter, kMunoz, 5), std::vector<std::string>{kCeramica});
    EXPECT_EQ(Page("talavera", kPageLast, "", 1), std::vector<std::string>{kCeramica});
    std::string anyField = "WHERE FALSE";
    for (const char* column : {"RAZON_SOCIAL", "NOMBRE", "DIRECCION", "CP", "POBLACION", "TELEFONO", "MOVIL", "EMAIL",
                               "OTROS", "OBSERVACIONES"})
        anyField += std::string(" OR \"") + column + "\" ILIKE '%madrid%'";
    const std::vector<std::string> madrid = ServerKeys(anyField);
    EXPECT_GT(madrid.size(), 1u);
    EXPECT_EQ(Page("madrid", kPageFirst, "", 50), madrid);
}

}  // namespace
}  // namespace rt::test
