// A CardDAV server without sync-tokens: the sync finds what changed there by the collection's getctag
// and the cards' ETags. On a radicale of the test's own (scripts/dav-servers.sh) started again on a
// storage that keeps no tokens (radicale_no_sync_token.py beside this file), so that a sync-collection
// report is refused as such a server refuses it while every other request is radicale's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sync/carddav_account.h"
#include "sync/dav_client.h"
#include "sync/dav_xml.h"
#include "tests/support/pg_fixture.h"
#include "tests/support/poll_until.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/sample_contacts.h"
#include "tests/support/shell_quote.h"
#include "tests/support/temp_folder.h"
#include "tests/sync/dav_test_helpers.h"

namespace rt::test {
namespace {

class CarddavCtagTest : public ::testing::Test {
protected:
    void SetUp() override {
        servers_ = servers_folder_.path() + "/dav";
        vars_ = Shell("bash " + ShellQuote(QUINTARA_SOURCE_DIR "/scripts/dav-servers.sh") + " start " + ShellQuote(servers_));
        account_.url = Var(vars_, "QUINTARA_RADICALE_URL");
        account_.user = Var(vars_, "QUINTARA_RADICALE_USER");
        account_.password = Var(vars_, "QUINTARA_RADICALE_PASSWORD");
        log_ = Var(vars_, "QUINTARA_RADICALE_LOG");
        ASSERT_FALSE(account_.url.empty()) << "the test's own servers did not start: " << vars_;

        // The same radicale, on the same port and data, on the storage without tokens.
        std::ifstream in(Var(vars_, "QUINTARA_RADICALE_CONFIG"));
        std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t storage = config.find("[storage]\n");
        ASSERT_NE(storage, std::string::npos) << config;
        config.insert(storage + 10, "type = radicale_no_sync_token\n");
        const std::string tokenless = servers_ + "/radicale-no-tokens.conf";
        std::ofstream(tokenless) << config;
        const std::string pidFile = servers_ + "/radicale.pid";
        std::ifstream pidIn(pidFile);
        int pid = 0;
        pidIn >> pid;
        ASSERT_GT(pid, 0);
        kill(pid, SIGTERM);
        client_ = std::make_unique<sync::DavClient>(account_, nullptr);
        book_ = client_->Resolve(QString::fromStdString("/" + account_.user + "/contactos/"));
        // The old server gone (its port refused), the new one answering.
        ASSERT_TRUE(PollUntil([&] { return client_->Send("PROPFIND", book_, {{"Depth", "0"}}, Ctag()).status != 207; },
                              std::chrono::seconds(30)));
        Shell("PYTHONPATH=" + ShellQuote(QUINTARA_SOURCE_DIR "/tests/sync") + " radicale --config " + ShellQuote(tokenless) +
              " >" + ShellQuote(servers_ + "/radicale-no-tokens.log") + " 2>&1 & echo $! >" + ShellQuote(pidFile));
        ASSERT_TRUE(PollUntil([&] { return client_->Send("PROPFIND", book_, {{"Depth", "0"}}, Ctag()).status == 207; },
                              std::chrono::seconds(30)));

        LoadSampleContacts(db_);
        db_.ExecOk("TRUNCATE contactos; DELETE FROM papelera;");
        WriteSqlParams(folder_, db_);
        folder_.Write("carddav.dat", "url='" + account_.url + "' user='" + account_.user + "' password='" +
                                         account_.password + "'\r\n");
        chmod(folder_.File("carddav.dat").c_str(), 0600);
    }
    void TearDown() override {
        Shell("bash " + ShellQuote(QUINTARA_SOURCE_DIR "/scripts/dav-servers.sh") + " stop " + ShellQuote(servers_));
    }

    // A PROPFIND of the collection's tag (one asking for every property would ask for its token too).
    static QByteArray Ctag() { return sync::DavPropfindBody({}, {}, {"getctag"}); }
    sync::DavAnswer Send(const QByteArray& verb, const std::string& name, const sync::DavHeaders& headers = {},
                         const QByteArray& body = {}) {
        return client_->Send(verb, book_.resolved(QUrl(QString::fromStdString(name))), headers, body);
    }
    void Put(const std::string& name, const std::string& text) {
        const sync::DavAnswer a =
            Send("PUT", name, {{"Content-Type", "text/vcard"}}, QByteArray::fromStdString(text));
        EXPECT_TRUE(a.Ok()) << a.status << " " << a.body.toStdString();
    }
    // The server's requests so far, one "METHOD PATH" line each.
    std::vector<std::string> Requests() {
        std::ifstream in(log_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The requests after the first `from`, as text.
    std::string Since(std::size_t from) {
        std::string out;
        const std::vector<std::string> lines = Requests();
        for (std::size_t i = from; i < lines.size(); ++i) out += lines[i] + "\n";
        return out;
    }
    QrtRun Sync() { return QrtIn(folder_.path(), "--sync"); }
    std::string Field(const std::string& key, const std::string& field) {
        return db_.Value("SELECT \"" + field + "\" FROM contactos WHERE \"RAZON_SOCIAL\" = '" + key + "'");
    }

    TempFolder servers_folder_;
    std::string servers_;
    std::string vars_;
    std::string log_;
    sync::DavAccount account_;
    std::unique_ptr<sync::DavClient> client_;
    QUrl book_;
    PgDatabase db_;
    TempFolder folder_;
};

TEST_F(CarddavCtagTest, ChangesOnBothSidesAreFoundByTheCollectionsTagAndTheCardsEtags) {
    // The server refuses the report, as one without tokens does.
    ASSERT_EQ(client_->Send("REPORT", book_, {{"Depth", "1"}}, sync::DavSyncCollectionBody(QString())).status, 403);

    db_.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"TELEFONO\") VALUES ('Vinos Sella', '941 10 20 30')");
    Put("uno.vcf", Card("uno", "FN:Eva Lago\r\nORG:Lago Hermanos\r\nTEL;TYPE=WORK:986 11 22 33\r\n"));
    Put("dos.vcf", Card("dos", "FN:Iker Sanz\r\nORG:Sanz y Cía\r\nEMAIL:iker@sanz.es\r\n"));
    QrtRun r = Sync();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1 enviado, 2 recibidos, 0 borrados, 0 conflictos\n") << r.err;
    EXPECT_EQ(Field("Lago Hermanos", "TELEFONO"), "986 11 22 33");

    // Nothing changed: the collection's tag says so, in one request (once the listing after this
    // side's own writes has taken the tag they gave the collection).
    r = Sync();
    EXPECT_EQ(r.out, "0 enviados, 0 recibidos, 0 borrados, 0 conflictos\n") << r.err;
    std::size_t before = Requests().size();
    r = Sync();
    EXPECT_EQ(r.out, "0 enviados, 0 recibidos, 0 borrados, 0 conflictos\n") << r.err;
    EXPECT_EQ(Requests().size() - before, 1u) << Since(before);

    // One card changed and one deleted there, one contact changed here: the ETags name which.
    Put("uno.vcf", Card("uno", "FN:Eva Lago\r\nORG:Lago Hermanos\r\nTEL;TYPE=WORK:986 99 88 77\r\n"));
    ASSERT_TRUE(Send("DELETE", "dos.vcf").Ok());
    db_.ExecOk("UPDATE contactos SET \"TELEFONO\" = '941 55 66 77' WHERE \"RAZON_SOCIAL\" = 'Vinos Sella'");
    r = Sync();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1 enviado, 1 recibido, 1 borrado, 0 conflictos\n") << r.err;
    EXPECT_EQ(Field("Lago Hermanos", "TELEFONO"), "986 99 88 77");
    EXPECT_EQ(db_.Value("SELECT count(*) FROM contactos WHERE \"RAZON_SOCIAL\" = 'Sanz y Cía'"), "0");
    EXPECT_EQ(db_.Value("SELECT count(*) FROM papelera"), "1");

    // What this sync wrote is no change of the server's at the next.
    r = Sync();
    EXPECT_EQ(r.out, "0 enviados, 0 recibidos, 0 borrados, 0 conflictos\n") << r.err;
    before = Requests().size();
    r = Sync();
    EXPECT_EQ(r.out, "0 enviados, 0 recibidos, 0 borrados, 0 conflictos\n") << r.err;
    EXPECT_EQ(Requests().size() - before, 1u) << Since(before);
}

}  // namespace
}  // namespace rt::test
