// A server for the team set up as the user manual says, on the test run's TLS server: the manual's own
// role blocks (read from doc/manual.md, so that the two cannot drift) run as written, and each kind of
// role runs qrt with the manual's sqlparams.dat line: what the role may do works, what it may not is
// refused in words that name the table. A broken line of sqlparams.dat shows no part of the password.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/sample_contacts.h"
#include "tests/support/shell_quote.h"
#include "tests/support/temp_folder.h"

namespace rt::test {
namespace {

// The section of the user manual on a server for the team.
std::string ManualSection() {
    std::ifstream in(QUINTARA_SOURCE_DIR "/doc/manual.md", std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    const std::size_t begin = text.find("\n## A server for the team\n");
    if (begin == std::string::npos) return std::string();
    const std::size_t end = text.find("\n## ", begin + 1);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The section's code blocks (lines indented as code, beyond a list item's text), each without its indent.
std::vector<std::string> ManualBlocks(const std::string& section) {
    std::vector<std::string> blocks;
    std::string block;
    std::size_t from = 0;
    while (from < section.size()) {
        std::size_t end = section.find('\n', from);
        if (end == std::string::npos) end = section.size();
        const std::string line = section.substr(from, end - from);
        from = end + 1;
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent != std::string::npos && indent >= 4) {
            block += line.substr(indent) + "\n";
        } else if (!block.empty()) {
            blocks.push_back(block);
            block.clear();
        }
    }
    if (!block.empty()) blocks.push_back(block);
    return blocks;
}

// The first group of the first match of pattern in text, empty when none.
std::string Match(const std::string& text, const std::string& pattern) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? m[1].str() : std::string();
}

// One kind of user as the manual makes it.
struct ManualRole {
    std::string block;     // the manual's SQL, as written
    std::string name;      // the login role the block makes
    std::string password;  // and its password
};

class QrtTeamServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (PgTlsServer().empty()) GTEST_SKIP() << "no TLS server (scripts/test.sh starts one)";
        db_ = std::make_unique<PgDatabase>("UTF8", PgTlsServer());
        LoadSampleContacts(*db_);
        section_ = ManualSection();
        ASSERT_FALSE(section_.empty()) << "the manual has no section on a server for the team";
        blocks_ = ManualBlocks(section_);
    }
    void TearDown() override {
        if (db_ == nullptr) return;
        for (const std::string& role : made_) db_->ExecOk("DROP OWNED BY " + role + "; DROP ROLE " + role + ";");
        db_.reset();
    }

    // The manual's block for the group role group, run as the server's administrator on the test's
    // database, the login role given a name of its own (roles belong to the whole server).
    ManualRole MakeRole(const std::string& group) {
        ManualRole role;
        for (const std::string& b : blocks_)
            if (b.find("IN ROLE " + group + ";") != std::string::npos) role.block = b;
        EXPECT_FALSE(role.block.empty()) << "no block for " << group << " in:\n" << section_;
        const std::string written = Match(role.block, "CREATE ROLE (\\w+) ");
        role.password = Match(role.block, "PASSWORD '([^']*)'");
        role.name = PgUniqueName(written);
        std::string sql = std::regex_replace(role.block, std::regex("(ROLE|TO) " + written + "\\b"), "$1 " + role.name);
        sql = std::regex_replace(sql, std::regex("DATABASE quintara\\b"), "DATABASE \"" + db_->name() + "\"");
        db_->ExecOk(sql);
        made_.push_back(role.name);
        return role;
    }

    // A folder with the manual's sqlparams.dat line for role: its server, port, database, user and
    // password and the run's authority put in, every other setting as written.
    TempFolder& DeskOf(const ManualRole& role) {
        std::string line;
        for (const std::string& b : blocks_)
            if (b.rfind("sqlhost=", 0) == 0) line = b;
        EXPECT_FALSE(line.empty()) << "no sqlparams.dat line in the manual";
        const auto set = [&line](const std::string& name, const std::string& value) {
            const std::regex setting("(^| )" + name + "='[^']*'");
            EXPECT_TRUE(std::regex_search(line, setting)) << name << " is not in " << line;
            line = std::regex_replace(line, setting, "$1" + name + "='" + value + "'");
        };
        set("sqlhost", PgTlsSetting("QUINTARA_TLS_HOST"));
        set("port", PgTlsSetting("QUINTARA_TLS_PORT"));
        set("database", db_->name());
        set("user", role.name);
        set("passw", role.password);
        set("sslrootcert", PgTlsSetting("QUINTARA_TLS_CA"));
        desks_.emplace_back(std::make_unique<TempFolder>());
        desks_.back()->Write("sqlparams.dat", line);
        return *desks_.back();
    }

    QrtRun Run(const TempFolder& desk, const std::string& args) { return QrtIn(desk.path(), args); }
    std::string Stored(const std::string& sql) { return db_->Value(sql); }

    std::unique_ptr<PgDatabase> db_;
    std::string section_;
    std::vector<std::string> blocks_;
    std::vector<std::string> made_;
    std::vector<std::unique_ptr<TempFolder>> desks_;
};

constexpr const char* kPrivilegeWords = "El servidor no le da permiso sobre la tabla ";

TEST_F(QrtTeamServerTest, TheServerIsSetUpAsTheManualSaysTlsAndScramOnly) {
    // The manual's pg_hba.conf line and settings are those of the test run's server.
    const std::string hba = Match(section_, "`(hostssl [^`]*)`");
    EXPECT_NE(std::regex_search(hba, std::regex("^hostssl \\S+ \\S+ \\S+ scram-sha-256$")), false) << hba;
    EXPECT_NE(section_.find("`ssl = on`"), std::string::npos);
    EXPECT_NE(section_.find("`password_encryption = 'scram-sha-256'`"), std::string::npos);
    EXPECT_EQ(Stored("SHOW ssl;"), "on");
    EXPECT_EQ(Stored("SHOW password_encryption;"), "scram-sha-256");
    EXPECT_EQ(Stored("SELECT string_agg(DISTINCT type || ' ' || auth_method, ',') FROM pg_hba_file_rules "
                     "WHERE error IS NULL;"),
              "hostssl scram-sha-256");
    // A role made by the manual's block logs in with a SCRAM password over TLS.
    ManualRole reader = MakeRole("quintara_lector");
    EXPECT_EQ(Stored("SELECT left(rolpassword, 14) FROM pg_authid WHERE rolname = '" + reader.name + "';"),
              "SCRAM-SHA-256$");
    QrtRun r = Run(DeskOf(reader), "--check-connection");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\ntls: on, TLSv1.3, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nuser: " + reader.name + "\n"), std::string::npos) << r.out;
}

TEST_F(QrtTeamServerTest, AReaderPagesFindsAndListsAndIsRefusedInWordsWhatItMayNotDo) {
    TempFolder& desk = DeskOf(MakeRole("quintara_lector"));
    QrtRun r = Run(desk, "--check-connection");
    EXPECT_NE(r.out.find("table: contactos (find index: yes; may: read)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("table: papelera (find index: no; may: nothing)\n"), std::string::npos) << r.out;

    // Paging, finding, exporting and the duplicates search work.
    r = Run(desk, "-e \"FILELOCATE('TOP';contactos)\" -e 'FN$TRIM(RAZON_SOCIAL{contactos})'");
    EXPECT_EQ(r.out, "0\n'Aceites del Guadalquivir S.A.'\n") << r.err;
    r = Run(desk, "--find Peñalba");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Bodegas Peñalba"), std::string::npos) << r.out;
    r = Run(desk, "--export csv " + ShellQuote(desk.File("todos.csv")));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(desk.Read("todos.csv").find("Zapatería Calzados Elche"), std::string::npos);
    r = Run(desk, "--duplicates");
    EXPECT_EQ(r.status, 0) << r.err;

    // A save from an expression: refused, the permission and the table named, nothing written.
    r = Run(desk, "-e \"FILELOCATE('TOP';contactos)\" -e \"NOMBRE{contactos}='Otra'\" -e \"FILELOCATE('SVE';contactos)\"");
    EXPECT_NE(r.out.find(std::string("\nerror 162: ") + kPrivilegeWords + "contactos: "), std::string::npos) << r.out;
    EXPECT_EQ(Stored("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Aceites del Guadalquivir S.A.'"),
              "Rocío Martín Peña");
    // A delete, likewise.
    r = Run(desk, "-e \"FILELOCATE('TOP';contactos)\" -e \"FILELOCATE('DEL';contactos)\"");
    EXPECT_NE(r.out.find(std::string("\nerror 162: ") + kPrivilegeWords + "contactos: "), std::string::npos) << r.out;
    EXPECT_EQ(Stored("SELECT count(*) FROM contactos"), "38");
    // The trash is not the reader's: the refusal names it, not a column of the statement.
    r = Run(desk, "--trash");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(std::string(kPrivilegeWords) + "papelera: "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("RAZON_SOCIAL:"), std::string::npos) << r.err;
}

TEST_F(QrtTeamServerTest, AnEditorDeletesIntoTheTrashPutsBackAndCannotEmptyIt) {
    ManualRole editor = MakeRole("quintara_editor");
    TempFolder& desk = DeskOf(editor);
    QrtRun r = Run(desk, "--check-connection");
    EXPECT_NE(r.out.find("table: contactos (find index: yes; may: read, write, delete)\n"), std::string::npos) << r.out;

    // A save and a delete, as the window makes them.
    r = Run(desk, "-e \"FILELOCATE('TOP';contactos)\" -e \"NOMBRE{contactos}='Rocío Martín'\" "
                  "-e \"FILELOCATE('SVE';contactos)\" -e \"FILELOCATE('DEL';contactos)\"");
    EXPECT_EQ(r.out, "0\n'Rocío Martín'\n0\n0\n") << r.err;
    EXPECT_EQ(Stored("SELECT count(*) FROM contactos"), "37");
    // The trash keeps it, with the role that logged in as who deleted it.
    EXPECT_EQ(Stored("SELECT \"USUARIO\" || '/' || (\"FILA\"->>'NOMBRE') FROM papelera"), editor.name + "/Rocío Martín");
    r = Run(desk, "--trash");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"" + editor.name + "\",\"Aceites del Guadalquivir S.A.\""), std::string::npos) << r.out;
    r = Run(desk, "--restore-deleted 'Aceites del Guadalquivir S.A.'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Stored("SELECT count(*) FROM contactos"), "38");
    EXPECT_EQ(Stored("SELECT count(*) FROM papelera"), "0");

    // The trash cannot be emptied, changed or written by an editor, whatever client it uses.
    db_->ExecOk("DELETE FROM contactos WHERE \"RAZON_SOCIAL\" LIKE 'B%';");
    const std::string kept = Stored("SELECT count(*) FROM papelera");
    ASSERT_NE(kept, "0");
    PgConnPtr own(PQconnectdb((PgTlsServer() + " dbname='" + db_->name() + "' user='" + editor.name + "' password='" +
                               editor.password + "'")
                                  .c_str()));
    ASSERT_EQ(PQstatus(own.get()), CONNECTION_OK) << PQerrorMessage(own.get());
    for (const char* sql : {"DELETE FROM papelera;", "TRUNCATE papelera;", "UPDATE papelera SET \"USUARIO\" = 'otro';",
                            "INSERT INTO papelera (\"FILA\") VALUES ('{}');", "DROP TRIGGER papelera_guarda ON papelera;",
                            "CREATE OR REPLACE FUNCTION quintara_papelera() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN RETURN NULL; END $$;"}) {
        PgResultPtr res(PQexec(own.get(), sql));
        EXPECT_EQ(PQresultStatus(res.get()), PGRES_FATAL_ERROR) << sql;
    }
    EXPECT_EQ(Stored("SELECT count(*) FROM papelera"), kept);
}

TEST_F(QrtTeamServerTest, AnAdministratorPurgesTheTrash) {
    ManualRole admin = MakeRole("quintara_admin");
    db_->ExecOk("DELETE FROM contactos WHERE \"RAZON_SOCIAL\" LIKE 'B%';"
                "UPDATE papelera SET \"BORRADO\" = now() - interval '100 days';");
    PgConnPtr own(PQconnectdb((PgTlsServer() + " dbname='" + db_->name() + "' user='" + admin.name + "' password='" +
                               admin.password + "'")
                                  .c_str()));
    ASSERT_EQ(PQstatus(own.get()), CONNECTION_OK) << PQerrorMessage(own.get());
    // The purge of the program's start, as it runs it.
    PgResultPtr res(PQexec(own.get(), "DELETE FROM public.papelera WHERE \"BORRADO\" < now() - interval '90 days';"));
    EXPECT_EQ(PQresultStatus(res.get()), PGRES_COMMAND_OK) << PQresultErrorMessage(res.get());
    EXPECT_EQ(Stored("SELECT count(*) FROM papelera"), "0");
    QrtRun r = Run(DeskOf(admin), "--check-connection");
    EXPECT_NE(r.out.find("table: papelera (find index: no; may: read, write, delete)\n"), std::string::npos) << r.out;
}

// Every command refuses in the same words as the window, naming the table: a role that may read only
// one column of contactos (its reads refused), and an editor whose server only accepts reading.
TEST_F(QrtTeamServerTest, EveryCommandRefusesInWordsNamingTheTable) {
    ManualRole partial{"", PgUniqueName("parcial"), "solo una columna"};
    db_->ExecOk("CREATE ROLE " + partial.name + " LOGIN PASSWORD '" + partial.password + "';"
                "GRANT SELECT (\"RAZON_SOCIAL\") ON contactos TO " + partial.name + ";");
    made_.push_back(partial.name);
    TempFolder& desk = DeskOf(partial);
    const std::string refused = std::string(kPrivilegeWords) + "contactos: ";
    struct Case {
        std::string args;
        bool onOutput;  // an expression's line, else the command's error on standard error
    };
    const Case reads[] = {
        {"-e \"FILELOCATE('TOP';contactos)\"", true},
        {"--find Peñalba", false},
        {"--print list " + ShellQuote(desk.File("lista.pdf")), false},
        {"--duplicates", false},
    };
    for (const Case& c : reads) {
        SCOPED_TRACE(c.args);
        QrtRun r = Run(desk, c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE((c.onOutput ? r.out : r.err).find(refused), std::string::npos) << r.out << r.err;
    }

    ManualRole editor = MakeRole("quintara_editor");
    db_->ExecOk("ALTER ROLE " + editor.name + " SET default_transaction_read_only = on;");
    TempFolder& readOnly = DeskOf(editor);
    const std::string onlyReads = "El servidor solo admite lecturas en este momento (transacción de solo lectura): el "
                                  "cambio en la tabla contactos no se ha guardado.";
    QrtRun r = Run(readOnly, "-e \"FILELOCATE('TOP';contactos)\" -e \"FILELOCATE('DEL';contactos)\"");
    EXPECT_NE(r.out.find("\nerror 162: " + onlyReads), std::string::npos) << r.out;
    EXPECT_EQ(Stored("SELECT count(*) FROM contactos"), "38");
}

// qrt with a sqlparams.dat whose line cannot be read: every output, standard output and error and the
// exit status, says which setting and where, and none holds a piece of the password.
TEST(QrtCredentialsTest, ABrokenSqlparamsLineShowsNoPieceOfThePassword) {
    const std::string lead = "sqlhost='" + PgSetting("host") + "' database='postgres' user='" + PgSetting("user") + "' ";
    const std::string lines[] = {
        lead + "passw= 'S3cr3t'",
        lead + "passw=S3cr3t Lector!",
        lead + "passw=S3cr3t/Lector&Largo",
        lead + "passw=S3cr3t Lector='Largo'",
        "'S3cr3t' " + lead,
        lead + "passw='S3cr3t' Lector!",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        TempFolder desk;
        desk.Write("sqlparams.dat", line + "\r\n");
        for (const char* args : {"-e 1", "--check-connection", "--lang en -e 1", "--trash"}) {
            QrtRun r = QrtIn(desk.path(), args, "", QrtErrors::kMerged);
            EXPECT_NE(r.status, 0) << args;
            EXPECT_NE(r.out.find("sqlparams.dat"), std::string::npos) << args << ": " << r.out;
            for (const char* piece : {"S3cr3t", "Lector", "Largo"})
                EXPECT_EQ(r.out.find(piece), std::string::npos) << args << ": " << r.out;
        }
    }
    TempFolder desk;
    desk.Write("sqlparams.dat", lead + "passw=S3cr3t Lector!\r\n");
    QrtRun r = QrtIn(desk.path(), "--lang en -e 1", "", QrtErrors::kMerged);
    EXPECT_NE(r.out.find("sqlparams.dat, setting 4: passw: the value is not in quotes"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace rt::test
