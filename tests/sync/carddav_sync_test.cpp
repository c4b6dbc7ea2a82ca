// qrt --sync against real CardDAV servers (radicale and xandikos, started by the test command), each
// test on an address book of its own and a database of its own: the first sync both ways; cards
// added, changed and deleted on the server; contacts added, changed and deleted here; a card's
// properties the contact does not hold kept through a change here; both sides changed; a card changed
// on the server between the listing and the write (a real 412); a wrong password; vdirsyncer as a
// second writer of the same address book.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "sync/carddav_account.h"
#include "sync/dav_client.h"
#include "sync/dav_xml.h"
#include "tests/support/pg_fixture.h"
#include "tests/support/qrt_runner.h"
#include "tests/support/sample_contacts.h"
#include "tests/support/shell_quote.h"
#include "tests/support/temp_folder.h"
#include "tests/sync/dav_test_helpers.h"

namespace rt::test {
namespace {

struct Server {
    const char* name;
    const char* env;   // the prefix of its variables: QUINTARA_<env>_URL, _USER, _PASSWORD
    const char* home;  // where the user's address books go, below the server's root ("%u": the user)
};

// Names the server in a failing test's parameter.
void PrintTo(const Server& s, std::ostream* os) { *os << s.name; }

const Server kServers[] = {
    {"radicale", "RADICALE", "%u/"},
    {"xandikos", "XANDIKOS", "user/contacts/"},
};

std::string Env(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v == nullptr ? std::string() : std::string(v);
}

class CarddavSyncTest : public ::testing::TestWithParam<Server> {
protected:
    void SetUp() override {
        const Server& s = GetParam();
        const std::string prefix = std::string("QUINTARA_") + s.env + "_";
        account_.url = Env(prefix + "URL");
        account_.user = Env(prefix + "USER");
        account_.password = Env(prefix + "PASSWORD");
        log_ = Env(prefix + "LOG");
        // No server is a failure, never a skip: the test command starts both (scripts/dav-servers.sh).
        ASSERT_FALSE(account_.url.empty()) << "no " << s.name << " server: run under scripts/dav-servers.sh";
        std::string home = s.home;
        if (home.find("%u") != std::string::npos) home.replace(home.find("%u"), 2, account_.user);
        book_ = "/" + home + PgUniqueName("libreta") + "/";
        client_ = std::make_unique<sync::DavClient>(account_, nullptr);
        const QByteArray mkcol =
            "<?xml version=\"1.0\"?><d:mkcol xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><d:set><d:prop>"
            "<d:resourcetype><d:collection/><c:addressbook/></d:resourcetype></d:prop></d:set></d:mkcol>";
        ASSERT_EQ(Send("MKCOL", book_, {{"Content-Type", "application/xml"}}, mkcol).status, 201);

        LoadSampleContacts(db_);
        db_.ExecOk("TRUNCATE contactos; DELETE FROM papelera;");
        WriteSqlParams(folder_, db_);
        WriteAccount(account_.password);
    }

    void WriteAccount(const std::string& password) {
        folder_.Write("carddav.dat", "url='" + account_.url + book_.substr(1) + "' user='" + account_.user +
                                         "' password='" + password + "'\r\n");
        chmod(folder_.File("carddav.dat").c_str(), 0600);
    }

    sync::DavAnswer Send(const QByteArray& verb, const std::string& href, const sync::DavHeaders& headers = {},
                         const QByteArray& body = {}) {
        return client_->Send(verb, client_->Resolve(QString::fromStdString(href)), headers, body);
    }
    // Writes a card as another client would (unconditionally): its ETag.
    std::string Put(const std::string& name, const std::string& text) {
        sync::DavAnswer a = Send("PUT", book_ + name, {{"Content-Type", "text/vcard"}}, QByteArray::fromStdString(text));
        EXPECT_TRUE(a.Ok()) << a.status << " " << a.body.toStdString();
        return a.etag.toStdString();
    }
    std::string Get(const std::string& href, int* status = nullptr) {
        sync::DavAnswer a = Send("GET", href);
        if (status != nullptr) *status = a.status;
        // Unfolded, so that a test finds a property whole.
        return a.body.toStdString();
    }
    // The hrefs of the address book's cards.
    std::vector<std::string> Cards() {
        sync::DavAnswer a = Send("PROPFIND", book_, {{"Depth", "1"}}, sync::DavPropfindBody({"getetag"}, {}));
        std::vector<std::string> out;
        for (const sync::DavResponse& r : sync::DavParse(a.body).responses) {
            std::string href = QUrl(r.href).path().toStdString();
            if (href != book_) out.push_back(href);
        }
        return out;
    }
    // The one card whose text holds needle.
    std::string CardWith(const std::string& needle, std::string* href = nullptr) {
        std::string found;
        for (const std::string& h : Cards()) {
            std::string text = Get(h);
            if (Unfolded(text).find(needle) == std::string::npos) continue;
            EXPECT_TRUE(found.empty()) << "two cards hold " << needle;
            found = text;
            if (href != nullptr) *href = h;
        }
        return found;
    }
    static std::string Unfolded(std::string text) {
        for (std::size_t at; (at = text.find("\r\n ")) != std::string::npos;) text.erase(at, 3);
        return text;
    }
    QrtRun Sync() { return QrtIn(folder_.path(), "--sync"); }
    // The requests the server has had for this test's address book.
    std::size_t Requests() {
        std::ifstream in(log_);
        std::size_t n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find(" " + book_) != std::string::npos) ++n;
        return n;
    }
    std::string Field(const std::string& key, const std::string& field) {
        return db_.Value("SELECT \"" + field + "\" FROM contactos WHERE \"RAZON_SOCIAL\" = '" + key + "'");
    }
    void Add(const std::string& key, const std::string& nombre, const std::string& telefono, const std::string& email) {
        db_.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\", \"TELEFONO\", \"EMAIL\") VALUES ('" + key + "', '" +
                   nombre + "', '" + telefono + "', '" + email + "')");
    }
    void ExpectSummary(const QrtRun& r, const std::string& line) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), line) << r.out << r.err;
    }

    sync::DavAccount account_;
    std::string log_;   // the server's request log
    std::string book_;  // the test's address book, as an absolute path
    std::unique_ptr<sync::DavClient> client_;
    PgDatabase db_;
    TempFolder folder_;
};

TEST_P(CarddavSyncTest, FirstSyncGoesBothWaysAndASecondFindsNothingToDo) {
    Add("Ferretería Añil", "Nuria Castaño", "914 29 30 31", "nuria@anil.es");
    Add("Talleres Sur", "Pedro Gil", "955 10 20 30", "");
    Put("otra.vcf", Card("otra-1", "FN:Lucía Prieto\r\nN:Prieto;Lucía;;;\r\nORG:Óptica Prieto\r\n"
                                   "TEL;TYPE=CELL:600 700 800\r\nEMAIL:lucia@prieto.es\r\n"));
    // Another company of the same name: it arrives under a key of its own, named, nothing merged.
    Put("sur.vcf", Card("sur-1", "FN:Rosa Sur\r\nORG:Talleres Sur\r\nTEL;TYPE=WORK:954 00 00 00\r\n"));
    const QrtRun first = Sync();
    ExpectSummary(first, "2 enviados, 2 recibidos, 0 borrados, 0 conflictos");
    EXPECT_NE(first.out.find("\nLa tarjeta Talleres Sur llega como Talleres Sur (2)"), std::string::npos) << first.out;
    EXPECT_EQ(Field("Talleres Sur", "NOMBRE"), "Pedro Gil");
    EXPECT_EQ(Field("Talleres Sur (2)", "NOMBRE"), "Rosa Sur");
    EXPECT_EQ(Field("Óptica Prieto", "NOMBRE"), "Lucía Prieto");
    EXPECT_EQ(Field("Óptica Prieto", "MOVIL"), "600 700 800");
    EXPECT_EQ(Cards().size(), 4u);
    const std::string anil = Unfolded(CardWith("Añil"));
    EXPECT_NE(anil.find("ORG:Ferretería Añil\r\n"), std::string::npos) << anil;
    EXPECT_NE(anil.find("FN:Nuria Castaño\r\n"), std::string::npos) << anil;
    EXPECT_NE(anil.find(":914 29 30 31\r\n"), std::string::npos) << anil;
    EXPECT_NE(anil.find("UID:"), std::string::npos) << anil;

    // Nothing to do costs one request.
    const std::size_t before = Requests();
    ExpectSummary(Sync(), "0 enviados, 0 recibidos, 0 borrados, 0 conflictos");
    EXPECT_EQ(Requests() - before, 1u);
    EXPECT_EQ(Cards().size(), 4u);
    EXPECT_EQ(db_.Value("SELECT count(*) FROM contactos"), "4");
}

// Disabled: the duplicate search's name key keeps the " (2)" that tells the two apart, so the pair
// is not listed yet; enabled once that key leaves such a suffix out.
TEST_P(CarddavSyncTest, ACardWhoseKeyIsTakenIsListedByTheDuplicateSearch) {
    Add("Talleres Sur", "Pedro Gil", "955 10 20 30", "");
    Put("sur.vcf", Card("sur-1", "FN:Rosa Sur\r\nORG:Talleres Sur\r\nTEL;TYPE=WORK:954 00 00 00\r\n"));
    ExpectSummary(Sync(), "1 enviado, 1 recibido, 0 borrados, 0 conflictos");
    const QrtRun pairs = QrtIn(folder_.path(), "--duplicates");
    EXPECT_EQ(pairs.status, 0) << pairs.err;
    EXPECT_NE(pairs.out.find("Talleres Sur\tTalleres Sur (2)\t"), std::string::npos) << pairs.out << pairs.err;
}

TEST_P(CarddavSyncTest, TheAddressBookIsFoundFromTheServersRoot) {
    // The account names the server only; the user's address book is found from there. Nothing is
    // sent (the table is empty), since other tests' address books live beside this one.
    folder_.Write("carddav.dat", "url='" + account_.url + "' user='" + account_.user + "' password='" +
                                     account_.password + "'\r\n");
    chmod(folder_.File("carddav.dat").c_str(), 0600);
    const QrtRun r = Sync();
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string found = db_.Value("SELECT \"COLECCION\" FROM quintara.sincronias");
    ASSERT_FALSE(found.empty());
    sync::DavAnswer a = Send("PROPFIND", found, {{"Depth", "0"}}, sync::DavPropfindBody({"resourcetype"}, {}));
    const sync::DavMultistatus ms = sync::DavParse(a.body);
    ASSERT_EQ(ms.responses.size(), 1u) << a.body.toStdString();
    const auto& inside = ms.responses[0].props.at("resourcetype").inside;
    EXPECT_NE(std::find(inside.begin(), inside.end(), QStringLiteral("addressbook")), inside.end()) << found;
}

TEST_P(CarddavSyncTest, ACardAddedChangedAndDeletedOnTheServerArrives) {
    ASSERT_EQ(Sync().status, 0);
    Put("nueva.vcf", Card("nueva-1", "FN:Ana Ruiz\r\nORG:Bodegas Ruiz\r\nTEL;TYPE=WORK:941 00 11 22\r\n"));
    ExpectSummary(Sync(), "0 enviados, 1 recibido, 0 borrados, 0 conflictos");
    EXPECT_EQ(Field("Bodegas Ruiz", "TELEFONO"), "941 00 11 22");

    Put("nueva.vcf", Card("nueva-1", "FN:Ana Ruiz\r\nORG:Bodegas Ruiz\r\nTEL;TYPE=WORK:941 99 88 77\r\n"
                                     "ADR;TYPE=WORK:;;Calle Mayor 1;Haro;;26200;\r\n"));
    ExpectSummary(Sync(), "0 enviados, 1 recibido, 0 borrados, 0 conflictos");
    EXPECT_EQ(Field("Bodegas Ruiz", "TELEFONO"), "941 99 88 77");
    EXPECT_EQ(Field("Bodegas Ruiz", "POBLACION"), "Haro");
    EXPECT_EQ(Field("Bodegas Ruiz", "CP"), "26200");

    ASSERT_TRUE(Send("DELETE", book_ + "nueva.vcf").Ok());
    ExpectSummary(Sync(), "0 enviados, 0 recibidos, 1 borrado, 0 conflictos");
    EXPECT_EQ(db_.Value("SELECT count(*) FROM contactos"), "0");
    // The trash keeps it, to be put back; put back, it goes to the server again as a card.
    EXPECT_EQ(db_.Value("SELECT \"FILA\"->>'TELEFONO' FROM papelera"), "941 99 88 77");
    ASSERT_EQ(QrtIn(folder_.path(), "--restore-deleted 'Bodegas Ruiz'").status, 0);
    ExpectSummary(Sync(), "1 enviado, 0 recibidos, 0 borrados, 0 conflictos");
    const std::string back = Unfolded(CardWith("Bodegas Ruiz"));
    EXPECT_NE(back.find(":941 99 88 77\r\n"), std::string::npos) << back;
    EXPECT_NE(back.find(";Haro;"), std::string::npos) << back;
}

TEST_P(CarddavSyncTest, AContactAddedChangedAndDeletedHereArrives) {
    Add("Librería Olmo", "Marta Olmo", "983 12 34 56", "marta@olmo.es");
    ExpectSummary(Sync(), "1 enviado, 0 recibidos, 0 borrados, 0 conflictos");
    std::string href;
    ASSERT_NE(CardWith("Librería Olmo", &href), "");

    db_.ExecOk("UPDATE contactos SET \"EMAIL\" = 'pedidos@olmo.es', \"POBLACION\" = 'Valladolid'");
    ExpectSummary(Sync(), "1 enviado, 0 recibidos, 0 borrados, 0 conflictos");
    const std::string text = Unfolded(Get(href));
    EXPECT_NE(text.find(":pedidos@olmo.es\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("marta@olmo.es"), std::string::npos) << text;
    EXPECT_NE(text.find(";Valladolid;"), std::string::npos) << text;

    db_.ExecOk("DELETE FROM contactos");
    ExpectSummary(Sync(), "0 enviados, 0 recibidos, 1 borrado, 0 conflictos");
    int status = 0;
    Get(href, &status);
    EXPECT_EQ(status, 404);
    EXPECT_TRUE(Cards().empty());
}

TEST_P(CarddavSyncTest, PropertiesTheContactDoesNotHoldGoBackUnchanged) {
    const std::string photo = "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAP////////////////////"
                              "//////////////////////////////////////////////////////////////////wAALCAABAAEBAREA/8QAFAAB"
                              "AAAAAAAAAAAAAAAAAAAACf/EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AKp//2Q==";
    const std::string others = "TEL;TYPE=HOME:985 11 11 11\r\nTEL;TYPE=FAX:985 22 22 22\r\n"
                               "CATEGORIES:Clientes,Asturias\r\nX-ANIVERSARIO:2010-05-01\r\nBDAY:1970-03-04\r\n";
    Put("foto.vcf", Card("foto-1", "FN:Begoña Álvarez\r\nN:Álvarez;Begoña;;;\r\nORG:Café Gijón\r\n"
                                   "TEL;TYPE=WORK:985 34 12 90\r\n" + others + photo + "\r\n"
                                   "EMAIL;TYPE=INTERNET:reservas@cafegijon.es\r\n"));
    ExpectSummary(Sync(), "0 enviados, 1 recibido, 0 borrados, 0 conflictos");
    // The further phones are no field of the contact: they stay in the card, not in the notes.
    EXPECT_EQ(Field("Café Gijón", "OBSERVACIONES"), "");

    db_.ExecOk("UPDATE contactos SET \"EMAIL\" = 'hola@cafegijon.es', \"MOVIL\" = '611 22 33 44'");
    ExpectSummary(Sync(), "1 enviado, 0 recibidos, 0 borrados, 0 conflictos");
    const std::string text = Unfolded(Get(book_ + "foto.vcf"));
    EXPECT_NE(text.find(photo + "\r\n"), std::string::npos) << text;
    // Each line whole (a server may put the properties in an order of its own).
    for (std::size_t at = 0, end; (end = others.find("\r\n", at)) != std::string::npos; at = end + 2)
        EXPECT_NE(text.find(others.substr(at, end + 2 - at)), std::string::npos) << text;
    EXPECT_NE(text.find("TEL;TYPE=WORK:985 34 12 90\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("EMAIL;TYPE=INTERNET:hola@cafegijon.es\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TEL;TYPE=CELL:611 22 33 44\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("UID:foto-1\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("reservas@"), std::string::npos) << text;

    // Renamed here: the same card, its organisation changed, the photo still there.
    db_.ExecOk("UPDATE contactos SET \"RAZON_SOCIAL\" = 'Café Gijón del Norte'");
    ExpectSummary(Sync(), "1 enviado, 0 recibidos, 0 borrados, 0 conflictos");
    EXPECT_EQ(Cards().size(), 1u);
    const std::string renamed = Unfolded(Get(book_ + "foto.vcf"));
    EXPECT_NE(renamed.find("ORG:Café Gijón del Norte\r\n"), std::string::npos) << renamed;
    EXPECT_NE(renamed.find(photo + "\r\n"), std::string::npos) << renamed;
}

TEST_P(CarddavSyncTest, BothSidesChangedMergeFieldsAndKeepTheServersValueOfAConflictInTheNotes) {
    Put("doble.vcf", Card("doble-1", "FN:Luis Vega\r\nORG:Vega Hermanos\r\nTEL;TYPE=WORK:976 00 00 01\r\n"
                                     "ADR;TYPE=WORK:;;Calle Alta 2;Zaragoza;;50001;\r\nEMAIL:luis@vega.es\r\n"));
    ASSERT_EQ(Sync().status, 0);
    // The server: a new phone and town. Here: another phone and a new e-mail.
    Put("doble.vcf", Card("doble-1", "FN:Luis Vega\r\nORG:Vega Hermanos\r\nTEL;TYPE=WORK:976 00 00 02\r\n"
                                     "ADR;TYPE=WORK:;;Calle Alta 2;Huesca;;50001;\r\nEMAIL:luis@vega.es\r\n"));
    db_.ExecOk("UPDATE contactos SET \"TELEFONO\" = '976 00 00 03', \"EMAIL\" = 'ventas@vega.es'");
    const QrtRun r = Sync();
    ExpectSummary(r, "1 enviado, 1 recibido, 0 borrados, 1 conflicto");
    EXPECT_NE(r.out.find("Vega Hermanos"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("TELEFONO"), std::string::npos) << r.out;
    EXPECT_EQ(Field("Vega Hermanos", "TELEFONO"), "976 00 00 03");
    EXPECT_EQ(Field("Vega Hermanos", "POBLACION"), "Huesca");
    EXPECT_EQ(Field("Vega Hermanos", "EMAIL"), "ventas@vega.es");
    EXPECT_EQ(Field("Vega Hermanos", "OBSERVACIONES"), "TELEFONO: 976 00 00 02");
    // The merged contact went back: both sides are equal.
    const std::string text = Unfolded(Get(book_ + "doble.vcf"));
    EXPECT_NE(text.find("TEL;TYPE=WORK:976 00 00 03\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(";Huesca;"), std::string::npos) << text;
    EXPECT_NE(text.find("EMAIL:ventas@vega.es\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("NOTE:TELEFONO: 976 00 00 02\r\n"), std::string::npos) << text;
    ExpectSummary(Sync(), "0 enviados, 0 recibidos, 0 borrados, 0 conflictos");
}

TEST_P(CarddavSyncTest, ACardChangedBetweenTheListingAndTheWriteIsReadAgainAndMerged) {
    Put("carrera.vcf", Card("carrera-1", "FN:Eva Sanz\r\nORG:Sanz y Cía\r\nTEL;TYPE=WORK:987 11 11 11\r\n"));
    ASSERT_EQ(Sync().status, 0);
    // The server's card changes after this sync has listed the collection: the listing's token is
    // moved past the change, so the write meets the newer card (412) and must read it again.
    Put("carrera.vcf", Card("carrera-1", "FN:Eva Sanz\r\nORG:Sanz y Cía\r\nTEL;TYPE=WORK:987 11 11 11\r\n"
                                         "EMAIL:eva@sanz.es\r\n"));
    sync::DavAnswer t = Send("PROPFIND", book_, {{"Depth", "0"}}, sync::DavPropfindBody({"sync-token"}, {}, {"getctag"}));
    const sync::DavMultistatus ms = sync::DavParse(t.body);
    ASSERT_FALSE(ms.responses.empty());
    const std::string token = ms.responses[0].Text("sync-token").trimmed().toStdString();
    const std::string ctag = ms.responses[0].Text("getctag").trimmed().toStdString();
    db_.ExecOk("UPDATE quintara.sincronias SET \"TOKEN\" = '" + token + "', \"CTAG\" = '" + ctag + "'");
    db_.ExecOk("UPDATE contactos SET \"MOVIL\" = '622 33 44 55'");
    // The e-mail read again arrives here; the merged card goes out.
    ExpectSummary(Sync(), "1 enviado, 1 recibido, 0 borrados, 0 conflictos");
    const std::string text = Unfolded(Get(book_ + "carrera.vcf"));
    EXPECT_NE(text.find("EMAIL:eva@sanz.es\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TEL;TYPE=CELL:622 33 44 55\r\n"), std::string::npos) << text;
    EXPECT_EQ(Field("Sanz y Cía", "EMAIL"), "eva@sanz.es");
}

TEST_P(CarddavSyncTest, AWrongPasswordFailsInWordsAndChangesNothing) {
    Add("Librería Olmo", "Marta Olmo", "983 12 34 56", "");
    Put("otra.vcf", Card("otra-1", "FN:Lucía Prieto\r\nORG:Óptica Prieto\r\n"));
    WriteAccount("no-es-la-clave");
    const QrtRun r = Sync();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("rechaza el usuario o la contraseña"), std::string::npos) << r.err;
    EXPECT_EQ(db_.Value("SELECT string_agg(\"RAZON_SOCIAL\", ',') FROM contactos"), "Librería Olmo");
    EXPECT_EQ(Cards().size(), 1u);
}

// vdirsyncer, a second writer of the same address book with a folder of card files on its side: its
// run (exit status, then its output).
std::pair<int, std::string> Vdirsyncer(const TempFolder& folder, const std::string& verb) {
    const std::string command = "cd " + ShellQuote(folder.path()) + " && HOME=" + ShellQuote(folder.path()) +
                                " vdirsyncer -c config " + verb + " </dev/null 2>&1";
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return {-1, out};
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST_P(CarddavSyncTest, VdirsyncerWritesTheSameAddressBook) {
    TempFolder vd;
    std::filesystem::create_directories(vd.File("cards"));
    vd.Write("config", "[general]\nstatus_path = \"" + vd.File("status") + "/\"\n\n"
                       "[pair libreta]\na = \"local\"\nb = \"remote\"\ncollections = null\n\n"
                       "[storage local]\ntype = \"filesystem\"\npath = \"" + vd.File("cards") + "/\"\nfileext = \".vcf\"\n\n"
                       "[storage remote]\ntype = \"carddav\"\nurl = \"" + account_.url + book_.substr(1) + "\"\n"
                       "username = \"" + account_.user + "\"\npassword = \"" + account_.password + "\"\n");
    Add("Librería Olmo", "Marta Olmo", "983 12 34 56", "marta@olmo.es");
    ASSERT_EQ(Sync().status, 0);
    auto [status, out] = Vdirsyncer(vd, "discover libreta");
    ASSERT_EQ(status, 0) << out;
    std::tie(status, out) = Vdirsyncer(vd, "sync");
    ASSERT_EQ(status, 0) << out;
    // Its side: the card we wrote changed, and a card of its own.
    std::string file;
    for (const auto& entry : std::filesystem::directory_iterator(vd.File("cards"))) file = entry.path().filename().string();
    ASSERT_FALSE(file.empty());
    std::string text = vd.Read("cards/" + file);
    const std::size_t email = text.find("marta@olmo.es");
    ASSERT_NE(email, std::string::npos) << text;
    text.replace(email, 13, "pedidos@olmo.es");
    vd.Write("cards/" + file, text);
    vd.Write("cards/vd-1.vcf", Card("vd-1", "FN:Jon Etxeberria\r\nORG:Sidrería Etxeberria\r\nTEL;TYPE=WORK:943 55 66 77\r\n"));
    std::tie(status, out) = Vdirsyncer(vd, "sync");
    ASSERT_EQ(status, 0) << out;

    ExpectSummary(Sync(), "0 enviados, 2 recibidos, 0 borrados, 0 conflictos");
    EXPECT_EQ(Field("Librería Olmo", "EMAIL"), "pedidos@olmo.es");
    EXPECT_EQ(Field("Sidrería Etxeberria", "TELEFONO"), "943 55 66 77");

    // Changed here: vdirsyncer brings it to its side, its own card otherwise as it wrote it.
    db_.ExecOk("UPDATE contactos SET \"MOVIL\" = '688 77 66 55' WHERE \"RAZON_SOCIAL\" = 'Sidrería Etxeberria'");
    ExpectSummary(Sync(), "1 enviado, 0 recibidos, 0 borrados, 0 conflictos");
    std::tie(status, out) = Vdirsyncer(vd, "sync");
    ASSERT_EQ(status, 0) << out;
    // Its files end their lines in LF alone.
    std::string theirs = vd.Read("cards/vd-1.vcf");
    theirs.erase(std::remove(theirs.begin(), theirs.end(), '\r'), theirs.end());
    EXPECT_NE(theirs.find("\nTEL;TYPE=CELL:688 77 66 55\n"), std::string::npos) << theirs;
    EXPECT_NE(theirs.find("\nTEL;TYPE=WORK:943 55 66 77\n"), std::string::npos) << theirs;
    EXPECT_NE(theirs.find("\nUID:vd-1\n"), std::string::npos) << theirs;
    ExpectSummary(Sync(), "0 enviados, 0 recibidos, 0 borrados, 0 conflictos");
}

INSTANTIATE_TEST_SUITE_P(Servers, CarddavSyncTest, ::testing::ValuesIn(kServers),
                         [](const ::testing::TestParamInfo<Server>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rt::test
