/*
 * Test fixtures over libpq, each reaching PostgreSQL either through the PG* environment or through
 * a given server connection string. PgDatabase creates a database from template0 on a separate
 * admin connection and drops it with FORCE when destroyed. Its own connection to that database
 * opens lazily in conn(), which ExecOk and Value both go through. PgTest holds one connection per
 * test and, in TearDown, drops the tables registered with DropAtEnd. PgUniqueName supplies the
 * names that keep concurrent test processes apart.
 */
#include "tests/support/pg_fixture.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace rt::test {

PgConnPtr PgConnect() { return PgConnPtr(PQconnectdb("")); }

namespace {

// A database of a server: the server's connection string with the database's name after it.
PgConnPtr PgConnectTo(const std::string& server, const std::string& database) {
    return PgConnPtr(PQconnectdb((server + " dbname='" + database + "'").c_str()));
}

// Both plain commands and row-returning queries count as success. On failure the server's message
// is copied only when message is given, and the result is cleared on every path.
bool RunOk(PGconn* conn, const std::string& sql, std::string* message) {
    PgResultPtr res(PQexec(conn, sql.c_str()));
    ExecStatusType status = PQresultStatus(res.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return true;
    if (message != nullptr) *message = PQresultErrorMessage(res.get());
    return false;
}

}  // namespace

PgDatabase::PgDatabase(const std::string& encoding, const std::string& server)
    : name_(PgUniqueName("qdb")), server_(server) {
    // CREATE DATABASE cannot run on the database being created, so it goes through the PG* default
    // database or the server's "postgres" database.
    PgConnPtr admin = server_.empty() ? PgConnect() : PgConnectTo(server_, "postgres");
    std::string message;
    // For example, "UTF8" adds no locale clause, while "SQL_ASCII" also gets LC_COLLATE and
    // LC_CTYPE 'C'.
    std::string locale = encoding == "SQL_ASCII" ? " LC_COLLATE 'C' LC_CTYPE 'C'" : "";
    EXPECT_TRUE(RunOk(admin.get(), "CREATE DATABASE \"" + name_ + "\" TEMPLATE template0 ENCODING '" + encoding + "'" +
                                       locale + ";", &message))
        << message;
}

PgDatabase::~PgDatabase() {
    // This object's own session is closed before the drop, so FORCE only has to end other
    // sessions.
    conn_.reset();
    PgConnPtr admin = server_.empty() ? PgConnect() : PgConnectTo(server_, "postgres");
    std::string message;
    EXPECT_TRUE(RunOk(admin.get(), "DROP DATABASE IF EXISTS \"" + name_ + "\" WITH (FORCE);", &message)) << message;
}

PGconn* PgDatabase::conn() {
    if (!conn_) {
        // With server_ empty, the string is just " dbname='…'" and libpq takes everything else
        // from PG* and its defaults.
        conn_ = PgConnectTo(server_, name_);
        EXPECT_EQ(PQstatus(conn_.get()), CONNECTION_OK) << PQerrorMessage(conn_.get());
        // Every later query on this connection speaks WIN1252 until something else, such as
        // LoadSampleContacts, changes it.
        PQsetClientEncoding(conn_.get(), "WIN1252");
    }
    return conn_.get();
}

PgResultPtr PgDatabase::ExecOk(const std::string& sql) {
    PgResultPtr res(PQexec(conn(), sql.c_str()));
    ExecStatusType status = PQresultStatus(res.get());
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << sql << "\n" << PQresultErrorMessage(res.get());
    return res;
}

std::string PgDatabase::Value(const std::string& sql) {
    PgResultPtr res = ExecOk(sql);
    // Returns empty for no rows or no columns, which callers cannot tell apart from a NULL or
    // empty first value.
    if (PQntuples(res.get()) == 0 || PQnfields(res.get()) == 0) return "";
    return std::string(PQgetvalue(res.get(), 0, 0), PQgetlength(res.get(), 0, 0));
}

std::string PgTlsSetting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string PgTlsServer() {
    // The port alone decides whether the run has a TLS server; the other settings may still be
    // empty.
    if (PgTlsSetting("QUINTARA_TLS_PORT").empty()) return "";
    return "host='" + PgTlsSetting("QUINTARA_TLS_HOST") + "' port='" + PgTlsSetting("QUINTARA_TLS_PORT") + "' user='" +
           PgTlsSetting("QUINTARA_TLS_USER") + "' password='" + PgTlsSetting("QUINTARA_TLS_PASSWORD") +
           "' sslmode='verify-full' sslrootcert='" + PgTlsSetting("QUINTARA_TLS_CA") + "'";
}

std::string PgSetting(std::string_view keyword) {
    std::string value;
    PQconninfoOption* options = PQconndefaults();
    if (options == nullptr) return value;
    // The defaults array ends at a null keyword, and options without a resolved value are skipped.
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        if (keyword == o->keyword && o->val != nullptr) value = o->val;
    }
    PQconninfoFree(options);
    return value;
}

std::string PgUniqueName(std::string_view prefix) {
    static std::atomic<unsigned> counter{0};
    std::string name(prefix);
    // For example, prefix "Qdb" in process 4312 on the third call gives "qdb_4312_3". The atomic
    // counter gives threads distinct numbers.
    name += "_" + std::to_string(static_cast<long>(getpid())) + "_" + std::to_string(++counter);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

void PgTest::SetUp() {
    conn_ = PgConnect();
    // A fatal assertion in SetUp keeps the test body from running without a connection.
    ASSERT_EQ(PQstatus(conn_.get()), CONNECTION_OK)
        << "no database: run the suite through scripts/test.sh, which provides one through PG* variables ("
        << PQerrorMessage(conn_.get()) << ")";
}

void PgTest::TearDown() {
    if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) return;
    // The last registered table is dropped first, so a later table that depends on an earlier one
    // does not block its drop.
    for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) {
        PgResultPtr res(PQexec(conn_.get(), ("DROP TABLE IF EXISTS \"" + *it + "\";").c_str()));
        EXPECT_EQ(PQresultStatus(res.get()), PGRES_COMMAND_OK) << PQresultErrorMessage(res.get());
    }
    tables_.clear();
    conn_.reset();
}

PgResultPtr PgTest::Exec(const std::string& sql) { return PgResultPtr(PQexec(conn_.get(), sql.c_str())); }

PgResultPtr PgTest::ExecOk(const std::string& sql) {
    PgResultPtr res = Exec(sql);
    ExecStatusType status = PQresultStatus(res.get());
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        << sql << "\n" << PQresultErrorMessage(res.get());
    return res;
}

std::string PgTest::NewTable(std::string_view prefix) {
    std::string name = PgUniqueName(prefix);
    // The name is registered before the table exists; IF EXISTS in TearDown covers a test that
    // never creates it.
    DropAtEnd(name);
    return name;
}

}  // namespace rt::test
