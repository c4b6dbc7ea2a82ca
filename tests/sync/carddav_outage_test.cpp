// A CardDAV server that stops in the middle of a sync: the sync fails in words, and the next one, with
// the server back, completes without a duplicate card, even for the card whose write the server took
// but never answered. On a radicale of the test's own (scripts/dav-servers.sh), stopped and started
// again by the test.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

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

constexpr int kContacts = 400;

std::size_t Count(const std::string& path, const std::string& needle) {
    std::ifstream in(path);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos) ++n;
    return n;
}

class CarddavOutageTest : public ::testing::Test {
protected:
    void SetUp() override {
        servers_ = servers_folder_.path() + "/dav";
        vars_ = Shell("bash " + ShellQuote(QUINTARA_SOURCE_DIR "/scripts/dav-servers.sh") + " start " + ShellQuote(servers_));
        account_.url = Var(vars_, "QUINTARA_RADICALE_URL");
        account_.user = Var(vars_, "QUINTARA_RADICALE_USER");
        account_.password = Var(vars_, "QUINTARA_RADICALE_PASSWORD");
        ASSERT_FALSE(account_.url.empty()) << "the test's own servers did not start: " << vars_;
        LoadSampleContacts(db_);
        db_.ExecOk("TRUNCATE contactos; DELETE FROM papelera;");
        db_.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"TELEFONO\") SELECT 'Cliente ' || lpad(n::text, 4, '0'), "
                   "'900 000 ' || lpad(n::text, 3, '0') FROM generate_series(1, " + std::to_string(kContacts) + ") n");
        WriteSqlParams(folder_, db_);
        folder_.Write("carddav.dat", "url='" + account_.url + "' user='" + account_.user + "' password='" +
                                         account_.password + "'\r\n");
        chmod(folder_.File("carddav.dat").c_str(), 0600);
    }
    void TearDown() override { Shell("bash " + ShellQuote(QUINTARA_SOURCE_DIR "/scripts/dav-servers.sh") + " stop " + ShellQuote(servers_)); }

    std::string RadicalePid() {
        std::ifstream in(servers_ + "/radicale.pid");
        std::string pid;
        in >> pid;
        return pid;
    }

    TempFolder servers_folder_;
    std::string servers_;
    std::string vars_;
    sync::DavAccount account_;
    PgDatabase db_;
    TempFolder folder_;
};

TEST_F(CarddavOutageTest, AServerStoppedMidSyncFailsAndTheNextSyncCompletesWithoutADuplicate) {
    const std::string log = Var(vars_, "QUINTARA_RADICALE_LOG");
    // The sync runs on; the server stops once it has taken some of the cards.
    FILE* run = popen(("cd " + ShellQuote(folder_.path()) + " && " + ShellQuote(QRT_BINARY) + " --sync 2>&1").c_str(), "r");
    ASSERT_NE(run, nullptr);
    const bool some = PollUntil([&] { return Count(log, "PUT ") >= 20; }, std::chrono::seconds(60));
    const std::string pid = RadicalePid();
    kill(std::stoi(pid), SIGKILL);
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, run)) > 0;) out.append(buf, n);
    const int status = pclose(run);
    ASSERT_TRUE(some) << "the sync sent no cards: " << out;
    EXPECT_NE(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("qrt: "), std::string::npos) << out;

    // The server back, on its own data.
    Shell("radicale --config " + ShellQuote(Var(vars_, "QUINTARA_RADICALE_CONFIG")) + " >/dev/null 2>&1 & echo $! >" +
          ShellQuote(servers_ + "/radicale.pid"));
    sync::DavClient client(account_, nullptr);
    const QUrl home = client.Resolve(QString::fromStdString("/" + account_.user + "/contactos/"));
    ASSERT_TRUE(PollUntil([&] { return client.Send("PROPFIND", home, {{"Depth", "0"}}).status == 207; }, std::chrono::seconds(30)));

    const QrtRun r = QrtIn(folder_.path(), "--sync");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" enviados, 0 recibidos, 0 borrados, 0 conflictos\n"), std::string::npos) << r.out;

    // Every contact once on the server, each card its own UID, every row with the server's ETag.
    sync::DavAnswer a = client.Send("PROPFIND", home, {{"Depth", "1"}}, sync::DavPropfindBody({"getetag"}, {}));
    const sync::DavMultistatus ms = sync::DavParse(a.body);
    EXPECT_EQ(ms.responses.size(), static_cast<std::size_t>(kContacts) + 1) << "the collection and one card per contact";
    EXPECT_EQ(db_.Value("SELECT count(*) FROM quintara.tarjetas"), std::to_string(kContacts));
    EXPECT_EQ(db_.Value("SELECT count(DISTINCT \"UID\") FROM quintara.tarjetas"), std::to_string(kContacts));
    EXPECT_EQ(db_.Value("SELECT count(*) FROM quintara.tarjetas WHERE \"ETAG\" = ''"), "0");
    EXPECT_EQ(db_.Value("SELECT count(*) FROM contactos"), std::to_string(kContacts));
    const QrtRun again = QrtIn(folder_.path(), "--sync");
    EXPECT_EQ(again.out, "0 enviados, 0 recibidos, 0 borrados, 0 conflictos\n") << again.err;
}

}  // namespace
}  // namespace rt::test
