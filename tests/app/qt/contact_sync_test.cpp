// The sync in the contact window against the test run's radicale: the account dialog's Probar on a
// wrong and a right password (the server's answer in words), Guardar writing carddav.dat for its owner
// only, "Sincronizar ahora" (F5) bringing a card of the server into the list with the summary in the
// status line, and a failing timed sync said once in the status line, never in a box, and held back
// while the shown contact is being changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/contact_help.h"
#include "app/contact_list.h"
#include "app/contact_runtime.h"
#include "app/contact_sync.h"
#include "app/sync_dialog.h"
#include "sync/carddav_account.h"
#include "sync/dav_client.h"
#include "sync/dav_xml.h"
#include "sync/sync_run.h"
#include "runtime/ui/progress.h"
#include "tests/app/contact_db_fixture.h"

namespace rt::test {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr ? std::string() : std::string(v);
}

// Calls act on the widget find gives, as soon as it gives a visible one (tried every 10 ms for five
// seconds), from within whatever modal loop is running by then.
void WhenShown(QObject* context, std::function<QWidget*()> find, std::function<void(QWidget*)> act, int tries = 500) {
    QTimer::singleShot(10, context, [=] {
        if (QWidget* w = find(); w != nullptr && w->isVisible()) act(w);
        else if (tries > 0) WhenShown(context, find, act, tries - 1);
    });
}

QWidget* SyncModal() { return qobject_cast<SyncDialog*>(QApplication::activeModalWidget()); }

// Any message box on screen.
bool BoxShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) != nullptr && w->isVisible()) return true;
    return false;
}

class ContactSyncTest : public ContactDbTest {
protected:
    void SetUp() override {
        account_.url = Env("QUINTARA_RADICALE_URL");
        account_.user = Env("QUINTARA_RADICALE_USER");
        account_.password = Env("QUINTARA_RADICALE_PASSWORD");
        // No server is a failure, never a skip: the test command starts it (scripts/dav-servers.sh).
        ASSERT_FALSE(account_.url.empty()) << "no radicale server: run under scripts/dav-servers.sh";
        book_ = "/" + account_.user + "/" + PgUniqueName("ventana") + "/";
        client_ = std::make_unique<sync::DavClient>(account_, nullptr);
        const QByteArray mkcol =
            "<?xml version=\"1.0\"?><d:mkcol xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><d:set><d:prop>"
            "<d:resourcetype><d:collection/><c:addressbook/></d:resourcetype></d:prop></d:set></d:mkcol>";
        ASSERT_EQ(Send("MKCOL", book_, {{"Content-Type", "application/xml"}}, mkcol).status, 201);
        bookUrl_ = account_.url + book_.substr(1);
        ContactDbTest::SetUp();
    }

    sync::DavAnswer Send(const QByteArray& verb, const std::string& href, const sync::DavHeaders& headers = {},
                         const QByteArray& body = {}) {
        return client_->Send(verb, client_->Resolve(QString::fromStdString(href)), headers, body);
    }
    // The account as a person would have saved it, with the password given.
    void WriteAccount(const std::string& password) {
        work_.Write("carddav.dat", "url='" + bookUrl_ + "' user='" + account_.user + "' password='" + password + "'\r\n");
        chmod(work_.File("carddav.dat").c_str(), 0600);
    }
    sync::DavAccount Account() {
        sync::DavAccount a = account_;
        a.url = bookUrl_;
        return a;
    }
    // How many cards the address book holds.
    std::size_t Cards() {
        const sync::DavAnswer a = Send("PROPFIND", book_, {{"Depth", "1"}}, sync::DavPropfindBody({"getetag"}, {}));
        std::size_t n = 0;
        for (const sync::DavResponse& r : sync::DavParse(a.body).responses)
            n += QUrl(r.href).path().toStdString() != book_;
        return n;
    }
    std::string Status() { return dialog_->statusLine()->currentMessage().toStdString(); }
    // Archivo -> Sincronizar... through the menu's keys (Alt+A, N); inside runs while it is up.
    void OpenAccountDialog(const std::function<void(SyncDialog*)>& inside) {
        bool reached = false;
        WhenShown(dialog_.get(), SyncModal, [&](QWidget* w) {
            reached = true;
            inside(static_cast<SyncDialog*>(w));
        });
        KeyTo(Line(kIdEditNombre), Qt::Key_A, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        KeyToWindow(menu, Qt::Key_N);
        EXPECT_TRUE(reached) << "no account dialog";
    }

    sync::DavAccount account_;
    std::string book_;
    std::string bookUrl_;
    std::unique_ptr<sync::DavClient> client_;
};

TEST_F(ContactSyncTest, TheAccountDialogTestsTheLoginAndSavesTheAccountForItsOwnerOnly) {
    std::string wrong, right, guide;
    OpenAccountDialog([&](SyncDialog* d) {
        EXPECT_EQ(d->passwordEdit()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d->focusWidget(), d->urlEdit());
        TypeToWindow(d, QString::fromStdString(bookUrl_));
        KeyToWindow(d, Qt::Key_Tab);
        TypeToWindow(d, QString::fromStdString(account_.user));
        KeyToWindow(d, Qt::Key_Tab);
        ASSERT_EQ(d->focusWidget(), d->passwordEdit());
        TypeToWindow(d, QStringLiteral("no-es-esta"));
        rt::test::Click(d->testButton());
        wrong = d->answerLabel()->text().toStdString();
        d->passwordEdit()->selectAll();
        TypeTo(d->passwordEdit(), QString::fromStdString(account_.password));
        rt::test::Click(d->testButton());
        right = d->answerLabel()->text().toStdString();
        guide = GuideAnchor(GuideSectionOf(d));
        // Enter in a field is Guardar.
        KeyTo(d->userEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(wrong, "El servidor " + bookUrl_ + " rechaza el usuario o la contraseña: no se ha cambiado nada");
    EXPECT_EQ(right, "Libreta de direcciones encontrada: " + bookUrl_);
    EXPECT_EQ(guide, "sincronizar");

    struct stat st{};
    ASSERT_EQ(stat(work_.File("carddav.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    sync::DavAccount saved;
    ASSERT_EQ(sync::AccountRead(work_.File("carddav.dat"), &saved), 0);
    EXPECT_EQ(saved.url, bookUrl_);
    EXPECT_EQ(saved.user, account_.user);
    EXPECT_EQ(saved.password, account_.password);
    EXPECT_EQ(saved.sslrootcert, "");
    // A saved account is synced at once: the four contacts went up.
    EXPECT_NE(Status().find(": 4 enviados, 0 recibidos, 0 borrados, 0 conflictos"), std::string::npos) << Status();
}

TEST_F(ContactSyncTest, EscapeLeavesTheAccountAsItWas) {
    WriteAccount("clave-antigua");
    std::string shownPassword;
    OpenAccountDialog([&](SyncDialog* d) {
        shownPassword = d->passwordEdit()->text().toStdString();
        d->passwordEdit()->selectAll();
        TypeTo(d->passwordEdit(), QStringLiteral("otra"));
        KeyToWindow(d, Qt::Key_Escape);
    });
    EXPECT_EQ(shownPassword, "clave-antigua");
    sync::DavAccount saved;
    ASSERT_EQ(sync::AccountRead(work_.File("carddav.dat"), &saved), 0);
    EXPECT_EQ(saved.password, "clave-antigua");
}

TEST_F(ContactSyncTest, APasswordTheFileCannotHoldIsRefusedAndTheAccountStaysAsItWas) {
    WriteAccount("clave-antigua");
    std::string said;
    bool open = false;
    OpenAccountDialog([&](SyncDialog* d) {
        d->passwordEdit()->selectAll();
        // Both kinds of quote: the file's items are quoted without escapes, so no quote could hold it.
        TypeTo(d->passwordEdit(), QStringLiteral("a'b\"c"));
        rt::test::Click(d->saveButton());
        said = d->answerLabel()->text().toStdString();
        open = d->isVisible();
        KeyToWindow(d, Qt::Key_Escape);
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(said, "La cuenta carddav.dat no puede guardar el valor de password: lleva comillas de los dos tipos o "
                    "saltos de línea o caracteres que el archivo no admite");
    sync::DavAccount saved;
    ASSERT_EQ(sync::AccountRead(work_.File("carddav.dat"), &saved), 0);
    EXPECT_EQ(saved.password, "clave-antigua");
}

TEST_F(ContactSyncTest, SyncNowBringsAServerCardIntoTheListAndSaysSoInTheStatusLine) {
    WriteAccount(account_.password);
    ASSERT_TRUE(Send("PUT", book_ + "nueva.vcf", {{"Content-Type", "text/vcard"}},
                     "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:nueva-1\r\nFN:Ca\xC3\xB1" "adas Hermanos\r\nORG:Ca\xC3\xB1"
                     "adas Hermanos\r\nTEL;TYPE=WORK:976 11 22 33\r\nEND:VCARD\r\n")
                    .Ok());
    Click(kIdButtonFirst);
    ASSERT_EQ(Shown(), "Alfa Distribuciones");
    KeyTo(Line(kIdEditNombre), Qt::Key_L, Qt::ControlModifier);
    ContactList* list = dialog_->contactList();
    ASSERT_NE(list, nullptr);
    const int before = list->model()->rowCount();
    // Back to the contact window, as a person clicks it: the keyboard is the window's again.
    dialog_->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == dialog_->windowHandle(); }));
    KeyToWindow(dialog_.get(), Qt::Key_F5);
    EXPECT_EQ(Stored("SELECT \"TELEFONO\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Cañadas Hermanos'"), "976 11 22 33");
    EXPECT_EQ(list->model()->rowCount(), before + 1);
    bool listed = false;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        listed |= list->model()->index(r, 0).data().toString() == QStringLiteral("Cañadas Hermanos");
    EXPECT_TRUE(listed);
    EXPECT_NE(Status().find(": 4 enviados, 1 recibido, 0 borrados, 0 conflictos"), std::string::npos) << Status();
    EXPECT_EQ(Status().rfind("Sincronizado a las ", 0), 0u) << Status();
    EXPECT_FALSE(BoxShown());

    // The shown contact changed on the server: the next sync shows the change in the window.
    const std::string href = Stored("SELECT \"HREF\" FROM quintara.tarjetas WHERE \"CLAVE\" = 'Alfa Distribuciones'");
    std::string card = Send("GET", href).body.toStdString();
    const std::size_t at = card.find("915 00 00 01");
    ASSERT_NE(at, std::string::npos) << card;
    card.replace(at, 12, "915 99 99 99");
    ASSERT_TRUE(Send("PUT", href, {{"Content-Type", "text/vcard"}}, QByteArray::fromStdString(card)).Ok());
    KeyToWindow(dialog_.get(), Qt::Key_F5);
    EXPECT_EQ(Shown(), "Alfa Distribuciones");
    EXPECT_EQ(Line(kIdEditTelefono)->text().toStdString(), "915 99 99 99");
    EXPECT_NE(Status().find(": 0 enviados, 1 recibido"), std::string::npos) << Status();
}

TEST_F(ContactSyncTest, AFailingTimedSyncIsSaidOnceInTheStatusLineAndWaitsWhileTheContactIsChanged) {
    WriteAccount("no-es-esta");
    ContactSync* sync = dialog_->contactSync();
    ASSERT_TRUE(sync->tick());
    const std::string failed = Status();
    EXPECT_EQ(failed.rfind("La sincronización de las ", 0), 0u) << failed;
    EXPECT_NE(failed.find("falló: El servidor " + bookUrl_ + " rechaza el usuario o la contraseña"), std::string::npos)
        << failed;
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(WinTop(), kNoWindow);
    // The next tick says it again in the same line: one line, however many attempts.
    ASSERT_TRUE(sync->tick());
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(Status().substr(Status().find("falló")), failed.substr(failed.find("falló")));

    // A contact being changed holds the timed sync back, and its edit stays as typed.
    WriteAccount(account_.password);
    // A run in front of the window (its progress window) holds it back as well.
    ASSERT_EQ(ProgressOpen(0, 0), 0);
    EXPECT_FALSE(sync->tick());
    ProgressClose();
    Retype(kIdEditNombre, QStringLiteral("Ana M."));
    EXPECT_FALSE(sync->tick());
    EXPECT_EQ(Line(kIdEditNombre)->text(), QStringLiteral("Ana M."));
    EXPECT_EQ(Stored("SELECT count(*) FROM quintara.tarjetas"), "0");
}

TEST_F(ContactSyncTest, ASyncCancelledBeforeItsUploadsLeavesTheNextToCompleteWithoutDuplicates) {
    // Cancelar answers the question asked before each request: here the one before the new cards go up.
    int asked = 0;
    const sync::SyncOutcome cut = sync::SyncRun(Account(), "contactos", [&] { return ++asked < 3; });
    EXPECT_EQ(cut.code, kErrCancelled);
    EXPECT_EQ(cut.reason, "Sincronización cancelada: lo ya enviado y recibido se conserva y la próxima "
                          "sincronización completa el resto");
    EXPECT_EQ(Cards(), 0u);
    const sync::SyncOutcome next = sync::SyncRun(Account(), "contactos");
    EXPECT_EQ(next.code, 0) << next.reason;
    EXPECT_EQ(next.summary.sent, 4u);
    EXPECT_EQ(Cards(), 4u);
}

TEST_F(ContactSyncTest, TheMinutesBetweenTimedSyncsComeFromWindowIni) {
    struct Case {
        const char* ini;  // nullptr: no [sync] minutes
        int minutes;
    };
    const Case cases[] = {{nullptr, 5}, {"[sync]\nminutes=0\n", 0}, {"[sync]\nminutes=12\n", 12},
                          {"[sync]\nminutes=-30\n", 5}, {"[sync]\nminutes=a veces\n", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini == nullptr ? "none" : c.ini);
        std::remove(work_.File("window.ini").c_str());
        if (c.ini != nullptr) work_.Write("window.ini", c.ini);
        EXPECT_EQ(SyncIntervalMinutes(), c.minutes);
    }
}

}  // namespace
}  // namespace rt::test
