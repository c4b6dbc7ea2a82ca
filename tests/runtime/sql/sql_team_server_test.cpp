// A server for the team: the connection settings beyond the four (port, TLS, a service), read from the
// connection parameter file and passed to libpq; the refusals of a shared server in words; and the TLS
// server of the test run (scripts/tls-server.sh), reached with the test authority and refused with
// another.
#include <string>

#include "runtime/env/errors.h"
#include "runtime/sql/sql_connect.h"
#include "runtime/sql/sql_control.h"
#include "runtime/sql/sql_settings.h"
#include "runtime/text/err_codes.h"
#include "tests/runtime/sql/sql_fixture.h"

namespace rt::test {
namespace {

TEST(SqlSettingsTest, TheConnectionStringOfEverySetting) {
    struct Case {
        SqlSettings settings;
        std::string expected;
        const char* why;
    };
    const Case cases[] = {
        {{"db.example.com", "quintara", "ana", "p'w", {}},
         "dbname = 'quintara' host = 'db.example.com' user = 'ana' password = 'p\\'w'", "the four, as always"},
        {{"db.example.com:6432", "q", "ana", "", {}},
         "dbname = 'q' host = 'db.example.com' port = '6432' user = 'ana' password = ''", "host:port names the port"},
        {{"[::1]:5433", "q", "u", "", {}}, "dbname = 'q' host = '::1' port = '5433' user = 'u' password = ''",
         "a bracketed address with its port"},
        {{"::1", "q", "u", "", {}}, "dbname = 'q' host = '::1' user = 'u' password = ''",
         "a bare address is no host:port"},
        {{"/home/ana/.local/share/quintara", "q", "u", "", {}},
         "dbname = 'q' host = '/home/ana/.local/share/quintara' user = 'u' password = ''", "a socket folder stays whole"},
        {{"db:6432", "q", "u", "", {{"port", "7000"}}}, "dbname = 'q' host = 'db' port = '7000' user = 'u' password = ''",
         "a port setting wins over host:port"},
        {{"db", "q", "u", "", {{"sslmode", "verify-full"}, {"sslrootcert", "/etc/ssl/ca's.crt"}, {"connect_timeout", "5"}}},
         "dbname = 'q' host = 'db' user = 'u' password = '' sslmode = 'verify-full' sslrootcert = '/etc/ssl/ca\\'s.crt' "
         "connect_timeout = '5'",
         "the other settings in their order, quoted"},
        {{"", "", "", "", {{"service", "oficina"}}}, "service = 'oficina'",
         "with a service, what the file leaves empty is the service's"},
        {{"", "q", "", "secreto", {{"service", "oficina"}}}, "dbname = 'q' password = 'secreto' service = 'oficina'",
         "with a service, what the file gives stands"},
    };
    for (const Case& c : cases) EXPECT_EQ(SqlSettingsConnString(c.settings, false), c.expected) << c.why;
    SqlSettings masked{"db", "q", "u", "secreto", {{"application_name", "Quintara"}}};
    EXPECT_EQ(SqlSettingsConnString(masked, true),
              "dbname = 'q' host = 'db' user = 'u' password = '***' application_name = 'Quintara'");
}

class SqlTeamServerTest : public SqlTest {
protected:
    // The parameter file's extras as read, or the refusal's detail.
    std::string ReadExtras(const std::string& line, ErrCode* result) {
        SqlSettings settings;
        *result = SqlSettingsReadExtras(D(line), S("sqlparams.dat"), &settings);
        if (*result != 0) return Detail();
        std::string out;
        for (const auto& [name, value] : settings.extras) out += name + "=" + value + ";";
        return out;
    }
};

TEST_F(SqlTeamServerTest, AParameterFileCarriesTheTeamSettingsAndAnUnknownNameIsRefusedNamed) {
    ErrCode r = 0;
    EXPECT_EQ(ReadExtras("sqlhost='db' database='q' user='ana' passw='x' port='6432' sslmode='verify-full' "
                         "sslrootcert='/home/ana/CA Oficina.crt' application_name='Quintara Ana'",
                         &r),
              "port=6432;sslmode=verify-full;sslrootcert=/home/ana/CA Oficina.crt;application_name=Quintara Ana;");
    EXPECT_EQ(r, 0);
    // A name the file should not hold is refused, named, before anything connects.
    std::string detail = ReadExtras("sqlhost='db' database='q' sslmod='require'", &r);
    EXPECT_EQ(r, kErrData);
    EXPECT_NE(detail.find("sqlparams.dat"), std::string::npos) << detail;
    EXPECT_NE(detail.find("\"sslmod\""), std::string::npos) << detail;
    EXPECT_NE(detail.find("sslmode"), std::string::npos) << detail;

    // Through the start's own path: the file in the current folder stops the connection, traced as none.
    folder_.Write("sqlparams.dat", "sqlhost='" + Host() + "' database='" + db().name() + "' user='" + User() +
                                       "' passw='" + Password() + "' options='-c search_path=otro'\r\n");
    EXPECT_EQ(SqlConnectFrom(S(""), 0), kErrData);
    EXPECT_FALSE(SqlSlotConnected(0));
    EXPECT_NE(Detail().find("\"options\""), std::string::npos) << Detail();
}

// A line of the parameter file that cannot be read is told by the setting's name and place, never by
// what it holds: a piece of it may be the password. Neither the detail nor the trace shows any part of it.
TEST_F(SqlTeamServerTest, ABrokenCredentialLineIsToldByItsNameAndPlaceWithNoPartOfThePassword) {
    struct Case {
        std::string line;
        const char* told;  // in the detail
    };
    const std::string lead = "sqlhost='" + Host() + "' database='" + db().name() + "' user='" + User() + "' ";
    const Case cases[] = {
        {lead + "passw= 'S3cr3t'", "sqlparams.dat, ajuste 4: passw: el valor no est\xE1 entre comillas"},
        {lead + "passw=S3cr3t Lector!", "sqlparams.dat, ajuste 4: passw: el valor no est\xE1 entre comillas"},
        {lead + "passw=S3cr3t:Lector/Largo", "sqlparams.dat, ajuste 4: passw: el valor no est\xE1 entre comillas"},
        {lead + "passw=S3cr3t Lector=Largo", "sqlparams.dat, ajuste 4: passw: el valor no est\xE1 entre comillas"},
        {"passw='S3cr3t' Lector! " + lead, "sqlparams.dat, ajuste 2: el ajuste no tiene nombre"},
        {"'S3cr3t' " + lead, "sqlparams.dat, ajuste 1: el ajuste no tiene nombre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ClearTrace();
        ErrSetText(0, S(""));
        folder_.Write("sqlparams.dat", c.line + "\r\n");
        EXPECT_EQ(SqlConnectFrom(S(""), 0), kErrData);
        EXPECT_FALSE(SqlSlotConnected(0));
        const std::string told = Detail() + "\n" + Str(ErrText(kErrData));
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        std::string traced;
        for (const std::string& line : Trace()) traced += line + "\n";
        for (const char* piece : {"S3cr3t", "Lector", "Largo"}) {
            EXPECT_EQ(told.find(piece), std::string::npos) << told;
            EXPECT_EQ(traced.find(piece), std::string::npos) << traced;
        }
    }
    // A setting the file should not hold, written as one, is still named.
    folder_.Write("sqlparams.dat", lead + "passw='S3cr3t' sslmod='require'\r\n");
    EXPECT_EQ(SqlConnectFrom(S(""), 0), kErrData);
    EXPECT_NE(Detail().find("\"sslmod\" no es un ajuste"), std::string::npos) << Detail();
}

TEST_F(SqlTeamServerTest, RefusalsOfASharedServerSayWhichAndNameTheTable) {
    db().ExecOk("CREATE TABLE \"Agenda\" (k varchar(10) PRIMARY KEY, n integer CHECK (n > 0));");
    db().ExecOk("INSERT INTO \"Agenda\" VALUES ('a', 1);");
    db().ExecOk("CREATE TABLE \"Notas\" (k varchar(10), texto text);");
    const std::string role = PgUniqueName("lector");
    db().ExecOk("CREATE ROLE " + role + " LOGIN PASSWORD 'lee';");
    db().ExecOk("GRANT SELECT ON \"Agenda\" TO " + role + ";");
    std::string host = Host(), name = db().name();
    ASSERT_EQ(SqlConnect(D(host), D(name), D(role), S("lee"), 0), 0) << Detail();

    ErrSetText(0, S(""));
    EXPECT_EQ(SqlExec(S("UPDATE ONLY \"Agenda\" SET n = 2;")), kErrSqlError);
    EXPECT_EQ(Detail().rfind("El servidor no le da permiso sobre la tabla Agenda: pida a quien administra la base de "
                             "datos que le conceda SELECT, INSERT, UPDATE y DELETE sobre ella.\r\n",
                             0),
              0u)
        << Detail();
    // The server's own message and the statement follow the words.
    EXPECT_NE(Detail().find("permission denied for table Agenda"), std::string::npos) << Detail();
    EXPECT_NE(Detail().find("UPDATE ONLY \"Agenda\" SET n = 2;"), std::string::npos) << Detail();
    // The table the server names, never a column that the statement names before it.
    for (const char* statement : {"SELECT t.\"k\", t.texto FROM public.\"Notas\" AS t;",
                                  "SELECT t.\"k\" FROM jsonb_populate_record(NULL::\"Agenda\", '{}') AS r, public.\"Notas\" AS t;"}) {
        ErrSetText(0, S(""));
        EXPECT_EQ(SqlExec(StrFromC(statement)), kErrSqlError);
        EXPECT_EQ(Detail().rfind("El servidor no le da permiso sobre la tabla Notas:", 0), 0u) << Detail();
    }
    SqlStartHook(kSqlHookEnd);

    // The owner: a read-only transaction, and a rule of the table.
    ASSERT_EQ(Connect(0), 0) << Detail();
    ASSERT_EQ(SqlExec(S("SET default_transaction_read_only = on;")), 0);
    ErrSetText(0, S(""));
    EXPECT_EQ(SqlExec(S("UPDATE ONLY \"Agenda\" SET n = 2;")), kErrSqlError);
    EXPECT_EQ(Detail().rfind("El servidor solo admite lecturas en este momento (transacci\xF3n de solo lectura): el cambio "
                             "en la tabla Agenda no se ha guardado.",
                             0),
              0u)
        << Detail();
    ASSERT_EQ(SqlExec(S("SET default_transaction_read_only = off;")), 0);
    ErrSetText(0, S(""));
    EXPECT_EQ(SqlExec(S("UPDATE ONLY \"Agenda\" SET n = -1;")), kErrSqlError);
    EXPECT_EQ(Detail().rfind("El servidor rechaza el cambio en la tabla Agenda porque no cumple una regla de la tabla "
                             "(Agenda_n_check).",
                             0),
              0u)
        << Detail();
    // A repeated key keeps its own code, with the words of a rule before the server's message.
    ErrSetText(0, S(""));
    EXPECT_EQ(SqlExec(S("INSERT INTO \"Agenda\" VALUES ('a', 3);")), kErrDataExists);
    EXPECT_NE(Detail().find("(Agenda_pkey)"), std::string::npos) << Detail();
    SqlStartHook(kSqlHookEnd);
    db().ExecOk("DROP OWNED BY " + role + "; DROP ROLE " + role + ";");
}

// The test run's TLS server: only hostssl with SCRAM passwords.
class SqlTlsServerTest : public SqlTest {
protected:
    void SetUp() override {
        SqlTest::SetUp();
        if (PgTlsSetting("QUINTARA_TLS_PORT").empty()) GTEST_SKIP() << "no TLS server (scripts/test.sh starts one)";
    }
    // A parameter file for the TLS server with the given sslmode and authority.
    void WriteParams(const std::string& mode, const std::string& authority) {
        folder_.Write("sqlparams.dat", "sqlhost='" + PgTlsSetting("QUINTARA_TLS_HOST") + ":" + PgTlsSetting("QUINTARA_TLS_PORT") +
                                           "' database='postgres' user='" + PgTlsSetting("QUINTARA_TLS_USER") + "' passw='" +
                                           PgTlsSetting("QUINTARA_TLS_PASSWORD") + "' sslmode='" + mode + "' sslrootcert='" +
                                           authority + "' application_name='quintara test'\r\n");
    }
};

TEST_F(SqlTlsServerTest, VerifyFullWithTheRightAuthorityConnectsOverTlsAndAWrongOneIsRefused) {
    WriteParams("verify-full", PgTlsSetting("QUINTARA_TLS_CA"));
    ASSERT_EQ(SqlConnectFrom(S(""), 0), 0) << Detail();
    ASSERT_EQ(SqlExec(S("SELECT ssl, application_name FROM pg_stat_ssl JOIN pg_stat_activity USING (pid) "
                        "WHERE pid = pg_backend_pid();")),
              0);
    EXPECT_EQ(Str(SqlValue(0, 0, 0)), "t");
    EXPECT_EQ(Str(SqlValue(0, 1, 0)), "quintara test");
    // The trace shows every setting, and the password masked.
    bool traced = false;
    for (const std::string& line : Trace())
        traced = traced || (line.find("port = '" + PgTlsSetting("QUINTARA_TLS_PORT") + "'") != std::string::npos &&
                            line.find("sslmode = 'verify-full'") != std::string::npos &&
                            line.find("password = '***'") != std::string::npos);
    EXPECT_TRUE(traced);
    SqlStartHook(kSqlHookEnd);

    WriteParams("verify-full", PgTlsSetting("QUINTARA_TLS_WRONG_CA"));
    EXPECT_EQ(SqlConnectFrom(S(""), 0), kErrSqlError);
    EXPECT_NE(Detail().find("certificate verify failed"), std::string::npos) << Detail();
    EXPECT_FALSE(SqlSlotConnected(0));
    // Without TLS the server has no door at all.
    WriteParams("disable", PgTlsSetting("QUINTARA_TLS_CA"));
    EXPECT_EQ(SqlConnectFrom(S(""), 0), kErrSqlError);
    EXPECT_NE(Detail().find("no encryption"), std::string::npos) << Detail();
}

}  // namespace
}  // namespace rt::test
