// The launcher's start-up logic (scripts/launch.sh over scripts/local-db.sh) with a stand-in for the
// application: the working folder and its sqlparams.dat, the embedded database created on first use
// and reused afterwards, the server stopped again only when the launch started it, and a server of
// one's own through --db-from.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome Shell(const std::string& command) {
    Outcome out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.output.append(buffer, n);
    const int raw = ::pclose(pipe);
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

class RunCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        // As root the cluster belongs to the postgres user, who must be able to reach its folder.
        ::chmod(folder_.path().c_str(), 0711);
        home_ = folder_.File("home");
        db_ = folder_.File("db");
        // The stand-in application: says where it runs and what its sqlparams.dat holds, counts the
        // contacts through the socket it names, and leaves a mark in the database.
        folder_.Write("app.sh",
                      "#!/bin/bash\n"
                      "echo \"cwd=$PWD args=$*\"\n"
                      "echo \"params=$(cat sqlparams.dat)\"\n"
                      "echo \"mode=$(stat -c %a sqlparams.dat)\"\n"
                      "host=$(sed -n \"s/^sqlhost='\\([^']*\\)'.*/\\1/p\" sqlparams.dat)\n"
                      "user=$(sed -n \"s/.* user='\\([^']*\\)'.*/\\1/p\" sqlparams.dat)\n"
                      "q() { psql -X -q -tA -h \"$host\" -p \"$PGPORT\" -U \"$user\" -d quintara -c \"$1\"; }\n"
                      "echo \"contacts=$(q 'SELECT count(*) FROM contactos')\"\n"
                      "echo \"jose=$(q \"SELECT \\\"NOMBRE\\\" FROM contactos WHERE \\\"RAZON_SOCIAL\\\" = 'José Ñúñez'\")\"\n"
                      "echo \"marks=$(q 'CREATE TABLE IF NOT EXISTS marks (n int); INSERT INTO marks VALUES (1); "
                      "SELECT count(*) FROM marks')\"\n"
                      "exit 7\n");
        ::chmod(folder_.File("app.sh").c_str(), 0755);
    }
    void TearDown() override { Shell(Env() + "bash " + Script("local-db.sh") + " stop"); }

    std::string Env() const { return "QUINTARA_HOME='" + home_ + "' QUINTARA_DB_DIR='" + db_ + "' "; }
    static std::string Script(const char* name) { return std::string(QUINTARA_SOURCE_DIR) + "/scripts/" + name; }
    Outcome Launch(const std::string& args = "") {
        return Shell(Env() + "bash " + Script("launch.sh") + " " + folder_.File("app.sh") + " " + args);
    }
    int DbStatus() { return Shell(Env() + "bash " + Script("local-db.sh") + " status").status; }

    TempFolder folder_;
    std::string home_;
    std::string db_;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(RunCommandTest, FirstRunCreatesTheDatabaseLaterRunsReuseItAndNoServerIsLeftBehind) {
    std::string owner = ::geteuid() == 0 ? "postgres" : Shell("id -un").output;
    while (!owner.empty() && owner.back() == '\n') owner.pop_back();
    const Outcome first = Launch("uno 'dos tres'");
    EXPECT_EQ(first.status, 7) << first.output;  // the application's own exit status
    // What the application saw (its folder, arguments, parameter file and its mode, the sample contacts)
    // and what the launch said.
    const std::string said[] = {
        "cwd=" + home_ + " args=uno dos tres",
        "params=sqlhost='" + db_ + "' database='quintara' user='" + owner + "' passw=''",
        "mode=600",
        "creating the database quintara",
        "contacts=38",
        "jose=José Ñúñez Córdoba",
        "marks=1",
    };
    for (const std::string& part : said) EXPECT_TRUE(Has(first.output, part)) << part << " in " << first.output;
    EXPECT_EQ(DbStatus(), 3) << "the server the launch started is stopped again";

    const Outcome second = Launch();
    EXPECT_FALSE(Has(second.output, "creating")) << second.output;
    EXPECT_TRUE(Has(second.output, "marks=2")) << second.output;
    EXPECT_EQ(DbStatus(), 3);

    // A server that was running before the launch keeps running after it.
    ASSERT_EQ(Shell(Env() + "bash " + Script("local-db.sh") + " ensure").status, 0);
    const Outcome third = Launch();
    EXPECT_TRUE(Has(third.output, "marks=3")) << third.output;
    EXPECT_EQ(DbStatus(), 0);
}

// A database made before the find existed has neither its function nor its index: the next start adds
// both, and the start after that finds nothing to add. One made when the index was over the folding
// expression (each match folded again to be checked) gets the stored folded text and the index over it
// in its place, its contacts kept.
TEST_F(RunCommandTest, AnOlderEmbeddedDatabaseGetsTheFindIndexAtTheNextStart) {
    std::string owner = ::geteuid() == 0 ? "postgres" : Shell("id -un").output;
    while (!owner.empty() && owner.back() == '\n') owner.pop_back();
    const std::string psql = Env() + "bash " + Script("local-db.sh") + " with-lease psql -X -q -tA -h '" + db_ +
                             "' -U " + owner + " -d quintara -c ";
    ASSERT_EQ(Launch().status, 7);
    ASSERT_EQ(Shell(psql + "'ALTER TABLE contactos DROP COLUMN quintara_folded; DROP FUNCTION quintara_fold(text)'").status,
              0);
    const Outcome upgraded = Launch();
    EXPECT_TRUE(Has(upgraded.output, "adding the find index")) << upgraded.output;
    EXPECT_TRUE(Has(upgraded.output, "contacts=38")) << upgraded.output;
    const Outcome index = Shell(psql + "\"SELECT count(*) FROM contactos WHERE quintara_fold(coalesce(\\\"POBLACION\\\", '')) "
                                       "LIKE '%talavera%'; SELECT to_regclass('contactos_buscar') IS NOT NULL\"");
    EXPECT_TRUE(Has(index.output, "1\nt")) << index.output;
    const Outcome again = Launch();
    EXPECT_FALSE(Has(again.output, "adding the find index")) << again.output;

    // The index over the expression, as the find's first version made it, and a contact written since.
    const std::string older = "ALTER TABLE contactos DROP COLUMN quintara_folded; CREATE INDEX contactos_buscar ON "
                              "contactos USING gin (quintara_fold(coalesce(\\\"RAZON_SOCIAL\\\"::text, '') || chr(31) || "
                              "coalesce(\\\"OTROS\\\"::text, '')) gin_trgm_ops); INSERT INTO contactos (\\\"RAZON_SOCIAL\\\", "
                              "\\\"OTROS\\\") VALUES ('Ceramica Anil', 'Ultimo Pedido')";
    ASSERT_EQ(Shell(psql + '"' + older + '"').status, 0);
    const Outcome replaced = Launch();
    EXPECT_TRUE(Has(replaced.output, "adding the find index")) << replaced.output;
    EXPECT_TRUE(Has(replaced.output, "contacts=39")) << replaced.output;
    const Outcome folded = Shell(psql + "\"SELECT count(*) FROM contactos WHERE quintara_folded LIKE '%ultimo pedido%'; "
                                        "SELECT string_agg(indexdef, ' ') FROM pg_indexes WHERE indexdef LIKE '%USING gin%'\"");
    EXPECT_TRUE(Has(folded.output, "1\nCREATE INDEX contactos_buscar ON public.contactos USING gin (quintara_folded "
                                   "gin_trgm_ops)\n"))
        << folded.output;
    EXPECT_FALSE(Has(Launch().output, "adding the find index"));
}

// A database made before the Spanish order sorts its keys by code point (Óptica after Zapatería): the
// next start moves its text columns to the Spanish collation, indexes rebuilt, in one transaction; a
// move the server refuses (a view of the user's own over the key column) only warns and changes nothing.
TEST_F(RunCommandTest, AnOlderEmbeddedDatabaseMovesToTheSpanishOrderAtTheNextStart) {
    std::string owner = ::geteuid() == 0 ? "postgres" : Shell("id -un").output;
    while (!owner.empty() && owner.back() == '\n') owner.pop_back();
    const std::string psql = Env() + "bash " + Script("local-db.sh") + " with-lease psql -X -q -tA -h '" + db_ +
                             "' -U " + owner + " -d quintara -c ";
    // Every text column at once, as an older database had them (the find index joins them all), and
    // without the duplicate search's stored keys, which came later.
    std::string toCodePoint = "'ALTER TABLE contactos DROP COLUMN quintara_folded, DROP COLUMN quintara_correo, "
                              "DROP COLUMN quintara_telefono, "
                              "DROP COLUMN quintara_movil, DROP COLUMN quintara_razon, DROP COLUMN quintara_nombre; "
                              "ALTER TABLE contactos";
    const char* const columns[][2] = {{"RAZON_SOCIAL", "60"}, {"NOMBRE", "60"}, {"DIRECCION", "60"}, {"CP", "5"},
                                      {"POBLACION", "40"},    {"TELEFONO", "20"}, {"MOVIL", "20"},   {"EMAIL", "60"},
                                      {"OTROS", "60"},        {"OBSERVACIONES", "250"}};
    for (const auto& c : columns)
        toCodePoint += std::string(&c == &columns[0] ? " " : ", ") + "ALTER COLUMN \"" + c[0] + "\" TYPE varchar(" + c[1] +
                       ") COLLATE \"C\"";
    // A view of the user's own over the key column, made in the same statement: every later start
    // (a lease's too) finds the move refused.
    toCodePoint += "; CREATE VIEW claves AS SELECT \"RAZON_SOCIAL\" FROM contactos'";
    // The order around O and N, and the key column's collation.
    const std::string state = "\"SELECT string_agg(left(\\\"RAZON_SOCIAL\\\", 1), '' ORDER BY \\\"RAZON_SOCIAL\\\") "
                              "FILTER (WHERE \\\"RAZON_SOCIAL\\\" >= 'L'), (SELECT collation_name FROM "
                              "information_schema.columns WHERE table_name = 'contactos' AND column_name = 'NOMBRE') "
                              "FROM contactos\"";
    ASSERT_EQ(Launch().status, 7);
    const std::string spanish = Shell(psql + state).output;
    EXPECT_TRUE(Has(spanish, "LLLMMÓPPQRSTTUVVZ|es-x-icu")) << "Ó among the O's: " << spanish;

    const Outcome older = Shell(psql + toCodePoint);
    ASSERT_EQ(older.status, 0) << older.output;
    const Outcome refused = Launch();
    EXPECT_TRUE(Has(refused.output, "the Spanish order of the contacts could not be added")) << refused.output;
    EXPECT_TRUE(Has(refused.output, "contacts=38")) << refused.output;
    const std::string unchanged = Shell(psql + state).output;
    EXPECT_TRUE(Has(unchanged, "UVVZÓ|C")) << "the failed move left the columns as they were: " << unchanged;

    ASSERT_EQ(Shell(psql + "'DROP VIEW claves'").status, 0);
    const Outcome moved = Launch();
    EXPECT_TRUE(Has(moved.output, "adding the Spanish order of the contacts")) << moved.output;
    EXPECT_TRUE(Has(moved.output, "contacts=38")) << moved.output;
    const std::string after = Shell(psql + state).output;
    EXPECT_TRUE(Has(after, "LLLMMÓPPQRSTTUVVZ|es-x-icu")) << after;
    // The duplicate search's stored keys and the find's folded text, set aside for the move, are computed
    // again.
    const std::string keys = Shell(psql + "\"SELECT count(*) FROM information_schema.columns WHERE table_name = "
                                          "'contactos' AND column_name LIKE 'quintara%' AND column_name <> "
                                          "'quintara_folded'\"").output;
    EXPECT_TRUE(Has(keys, "5")) << keys;
    const std::string find = Shell(psql + "\"SELECT count(*) FROM contactos WHERE quintara_folded LIKE '%optica%'\"").output;
    EXPECT_TRUE(Has(find, "1")) << find;
    const Outcome again = Launch();
    EXPECT_FALSE(Has(again.output, "Spanish order")) << again.output;
}

TEST_F(RunCommandTest, DbFromTakesTheUsersOwnParametersAndLeavesTheEmbeddedServerAlone) {
    const std::string own = "sqlhost='db.example.com' database='agenda' user='ana' passw='se cre\"to'";
    ::mkdir(folder_.File("own").c_str(), 0755);
    folder_.Write("own/SQLPARAMS.DAT", own + "\n");
    const Outcome run = Launch("--db-from " + folder_.File("own"));
    EXPECT_TRUE(Has(run.output, "params=" + own)) << run.output;
    EXPECT_TRUE(Has(run.output, "mode=600")) << run.output;
    EXPECT_FALSE(Has(run.output, "starting the database server")) << run.output;
    EXPECT_EQ(DbStatus(), 3);
    // The copy stays: the next run goes to the same server.
    const Outcome next = Launch();
    EXPECT_TRUE(Has(next.output, "params=" + own)) << next.output;
    EXPECT_FALSE(Has(next.output, "starting the database server")) << next.output;
}

}  // namespace
}  // namespace rt::test
