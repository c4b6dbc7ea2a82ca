// Nothing typed is lost without a word, on the real database: the edits hold what their fields
// store (a paste cut short is told beside its field), Nuevo leads to RAZON SOCIAL, Borrar's question
// declines on Enter, and the close box saves a changed contact first (and stays open, the edit on
// screen, when the save fails).
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QToolTip>

#include <string>
#include <vector>

#include "app/changed_data_dialog.h"
#include "tests/app/box_answers.h"
#include "tests/app/contact_db_fixture.h"

namespace rt::test {
namespace {

// Answers the window of both versions (after a save another user's change refused) once, keeping
// what it proposed: Enter saves the proposal, Escape leaves it.
class ChangedAnswer {
public:
    explicit ChangedAnswer(Qt::Key key) : key_(key) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(5);
    }
    int seen() const { return seen_; }
    const QStringList& proposed() const { return proposed_; }

private:
    void Poll() {
        auto* window = qobject_cast<ChangedDataDialog*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isVisible() || window == last_.data()) return;
        last_ = window;
        ++seen_;
        proposed_ = window->chosen();
        KeyToWindow(window, key_);
    }

    Qt::Key key_;
    QTimer timer_;
    QPointer<ChangedDataDialog> last_;
    int seen_ = 0;
    QStringList proposed_;
};

class ContactTypingTest : public ContactDbTest {
protected:
    QLineEdit* Key() { return Line(kIdEditRazonSocial); }
    bool KeyHasFocus() {
        return UiWait([this] { return QApplication::focusWidget() == Key(); });
    }
    static bool UiWait(const std::function<bool()>& done) {
        for (int i = 0; i < 300 && !done(); ++i) QTest::qWait(10);
        return done();
    }
    // The close box of the window: the close request the window manager sends its window.
    void CloseBox() {
        QCloseEvent request;
        QCoreApplication::sendEvent(WindowOf(dialog_.get()), &request);
        QApplication::processEvents();
    }
};

// Whichever way Nuevo is chosen, what the user types next lands in RAZON SOCIAL, and each new
// contact is saved by the next Nuevo.
TEST_F(ContactTypingTest, NuevoPutsTheCursorInRazonSocial) {
    // The button, clicked.
    Click(kIdButtonFirst);
    Click(kIdButtonNew);
    ASSERT_TRUE(KeyHasFocus());
    TypeToWindow(dialog_.get(), QStringLiteral("Nueva Uno"));
    // The key, with the focus on another button.
    Click(kIdButtonNext);
    KeyToWindow(dialog_.get(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(KeyHasFocus());
    TypeToWindow(dialog_.get(), QStringLiteral("Nueva Dos"));
    // The menu, opened and chosen with the keyboard.
    Line(kIdEditNombre)->setFocus();
    KeyToWindow(dialog_.get(), Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(UiWait([] { return QApplication::activePopupWidget() != nullptr; }));
    KeyToWindow(QApplication::activePopupWidget(), Qt::Key_N);
    ASSERT_TRUE(KeyHasFocus());
    TypeToWindow(dialog_.get(), QStringLiteral("Nueva Tres"));
    EXPECT_EQ(Shown(), "Nueva Tres");
    EXPECT_EQ(Stored("SELECT string_agg(\"RAZON_SOCIAL\", ',' ORDER BY \"RAZON_SOCIAL\") FROM contactos WHERE \"RAZON_SOCIAL\" "
                     "LIKE 'Nueva%'"),
              "Nueva Dos,Nueva Uno");
}

// Borrar asks with the question icon and No as its default: Enter alone keeps the contact.
TEST_F(ContactTypingTest, BorrarsQuestionDeclinesOnEnter) {
    Click(kIdButtonFirst);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultButton;
    std::string text;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || !text.empty()) return;
        text = box->text().toStdString();
        icon = box->icon();
        if (box->defaultButton() != nullptr) defaultButton = box->defaultButton()->text();
        KeyToWindow(box, Qt::Key_Return);
    });
    watch.start(5);
    Click(kIdButtonDelete);
    watch.stop();
    EXPECT_EQ(text, "¿Anular Registro(s)?");
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(defaultButton.remove(QLatin1Char('&')), QStringLiteral("No"));
    EXPECT_EQ(Count(), "4");
    EXPECT_EQ(Shown(), "Alfa Distribuciones");
}

// Every edit takes at most what its field stores (C.P. 5, TELEFONO 20, NOMBRE 60, OBSERVACIONES 250
// with a line break as two), typed or pasted; what is shown is what is stored.
TEST_F(ContactTypingTest, EveryEditHoldsAtMostWhatItsFieldStores) {
    Click(kIdButtonNew);
    TypeToWindow(dialog_.get(), QStringLiteral("Limites SL"));
    TypeTo(Line(kIdEditCp), QStringLiteral("280015"));
    TypeTo(Line(kIdEditTelefono), QStringLiteral("+34 911 222 333 ext. 45"));
    QGuiApplication::clipboard()->setText(QString(70, QLatin1Char('n')));
    KeyTo(Line(kIdEditNombre), Qt::Key_V, Qt::ControlModifier);
    // 248 characters and a line break fill OBSERVACIONES; the next key and a paste add nothing.
    TypeTo(Notes(), QString(248, QLatin1Char('o')));
    KeyToWindow(dialog_.get(), Qt::Key_Return);
    TypeToWindow(dialog_.get(), QStringLiteral("x"));
    QGuiApplication::clipboard()->setText(QStringLiteral("pegado"));
    KeyToWindow(dialog_.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Line(kIdEditCp)->text(), QStringLiteral("28001"));
    EXPECT_EQ(Line(kIdEditTelefono)->text(), QStringLiteral("+34 911 222 333 ext."));
    EXPECT_EQ(Line(kIdEditNombre)->text(), QString(60, QLatin1Char('n')));
    EXPECT_EQ(Notes()->toPlainText(), QString(248, QLatin1Char('o')) + QLatin1Char('\n'));
    // A paste that partly fits keeps its first part.
    KeyTo(Notes(), Qt::Key_Backspace);
    KeyToWindow(dialog_.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Notes()->toPlainText(), QString(248, QLatin1Char('o')) + QStringLiteral("pe"));
    Click(kIdButtonSave);
    const std::string where = " FROM contactos WHERE \"RAZON_SOCIAL\" = 'Limites SL'";
    EXPECT_EQ(Stored("SELECT \"CP\" || '|' || \"TELEFONO\" || '|' || length(\"NOMBRE\")" + where),
              "28001|+34 911 222 333 ext.|60");
    EXPECT_EQ(Stored("SELECT \"OBSERVACIONES\"" + where), std::string(248, 'o') + "pe");
}

// A paste that does not fit is cut to the field and told in a note beside it, with what was left
// out; typing past the end is not a paste and gets none.
TEST_F(ContactTypingTest, ACutPasteIsToldBesideItsField) {
    Click(kIdButtonNew);
    TypeToWindow(dialog_.get(), QStringLiteral("Notas SL"));
    TypeTo(Line(kIdEditCp), QStringLiteral("280015"));
    EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
    KeyTo(Line(kIdEditCp), Qt::Key_A, Qt::ControlModifier);
    KeyToWindow(dialog_.get(), Qt::Key_Delete);
    QGuiApplication::clipboard()->setText(QStringLiteral("28001555 Madrid"));
    KeyToWindow(dialog_.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Line(kIdEditCp)->text(), QStringLiteral("28001"));
    QTRY_VERIFY(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8("Pegado recortado: el campo admite 5 caracteres; quedó fuera «555 Madrid»"));
    QToolTip::hideText();
    // Into a full field nothing fits: all of it is told.
    KeyToWindow(dialog_.get(), Qt::Key_End);
    QGuiApplication::clipboard()->setText(QStringLiteral("99"));
    KeyToWindow(dialog_.get(), Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().endsWith(QString::fromUtf8("«99»"))) << QToolTip::text().toStdString();
    QToolTip::hideText();
    // OBSERVACIONES keeps what fits of a paste and tells the rest.
    TypeTo(Notes(), QString(245, QLatin1Char('o')));
    QGuiApplication::clipboard()->setText(QStringLiteral("Llamar por la tarde"));
    KeyToWindow(dialog_.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Notes()->toPlainText(), QString(245, QLatin1Char('o')) + QStringLiteral("Llama"));
    QTRY_VERIFY(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().endsWith(QString::fromUtf8("«r por la tarde»"))) << QToolTip::text().toStdString();
    QToolTip::hideText();
}

// The close box saves a changed contact as every command does. When the save fails the window stays
// with the edit on screen, and the next close asks whether to discard it: No stays, Sí closes.
TEST_F(ContactTypingTest, TheCloseBoxSavesFirstAndStaysWhenTheSaveFails) {
    Click(kIdButtonFirst);
    Retype(kIdEditNombre, QStringLiteral("Ana Cerrada"));
    CloseBox();
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(Stored("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Alfa Distribuciones'"),
              "Ana Cerrada");

    dialog_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    Click(kIdButtonNew);
    TypeTo(Line(kIdEditNombre), QStringLiteral("Sin Clave"));
    {
        BoxAnswers boxes;
        CloseBox();
        EXPECT_EQ(boxes.texts(),
                  std::vector<std::string>{"Falta la clave: escriba la RAZON SOCIAL para grabar el contacto"});
    }
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_EQ(Line(kIdEditNombre)->text(), QStringLiteral("Sin Clave"));
    EXPECT_TRUE(KeyHasFocus());
    {
        BoxAnswers boxes(QMessageBox::No);
        CloseBox();
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"¿Descartar los cambios?"});
    }
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_EQ(Line(kIdEditNombre)->text(), QStringLiteral("Sin Clave"));
    {
        BoxAnswers boxes(QMessageBox::Yes);
        CloseBox();
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"¿Descartar los cambios?"});
    }
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(Count(), "4");
}

// A save on closing that another user's change refused leaves the user's edit over the contact as
// it is stored now, so a second try writes the edit and keeps the other user's change.
TEST_F(ContactTypingTest, AnEditRefusedAsAnotherUsersChangeStaysOnScreen) {
    Click(kIdButtonFirst);
    Retype(kIdEditNombre, QStringLiteral("Ana Mía"));
    db_.ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Ana Otra', \"POBLACION\" = 'Getafe' "
               "WHERE \"RAZON_SOCIAL\" = 'Alfa Distribuciones'");
    {
        BoxAnswers boxes;
        ChangedAnswer leave(Qt::Key_Escape);  // both versions shown, and left
        CloseBox();
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Datos Cambiados. Grabación canceleda"});
        EXPECT_EQ(leave.seen(), 1);
    }
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_EQ(Line(kIdEditNombre)->text().toStdString(), "Ana Mía");
    EXPECT_EQ(Line(kIdEditPoblacion)->text(), QStringLiteral("Getafe"));
    Click(kIdButtonSave);
    EXPECT_EQ(Stored("SELECT \"NOMBRE\" || '|' || \"POBLACION\" FROM contactos WHERE \"RAZON_SOCIAL\" = "
                     "'Alfa Distribuciones'"),
              "Ana Mía|Getafe");
}

// A save (or a Nuevo) refused as another user's change shows both versions: the proposal keeps
// what this user typed where they changed a field and the other user's value elsewhere, and Grabar
// saves it over the version just read.
TEST_F(ContactTypingTest, ARefusedSaveShowsBothVersionsAndSavesTheChoice) {
    const std::string row = "SELECT \"NOMBRE\" || '|' || \"POBLACION\" || '|' || \"TELEFONO\" FROM contactos WHERE "
                            "\"RAZON_SOCIAL\" = 'Alfa Distribuciones'";
    constexpr int kNombre = kIdEditNombre - kIdEditFirst, kPoblacion = kIdEditPoblacion - kIdEditFirst;
    Click(kIdButtonFirst);
    for (std::uint16_t command : {kIdButtonSave, kIdButtonNew}) {
        SCOPED_TRACE(command == kIdButtonSave ? "Grabar" : "Nuevo");
        const QString mine = command == kIdButtonSave ? QStringLiteral("Ana Mía") : QStringLiteral("Ana Nueva");
        const std::string town = command == kIdButtonSave ? "Getafe" : "Leganés";
        Retype(kIdEditNombre, mine);
        db_.ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Ana Otra', \"POBLACION\" = '" + town +
                   "' WHERE \"RAZON_SOCIAL\" = 'Alfa Distribuciones'");
        BoxAnswers boxes;
        ChangedAnswer save(Qt::Key_Return);
        Click(command);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Datos Cambiados. Grabación canceleda"});
        ASSERT_EQ(save.seen(), 1);
        EXPECT_EQ(save.proposed().value(kNombre), mine);
        EXPECT_EQ(save.proposed().value(kPoblacion).toStdString(), town);
        EXPECT_EQ(Stored(row), mine.toStdString() + "|" + town + "|915 00 00 01");
        EXPECT_EQ(Line(kIdEditNombre)->text(), mine);
        EXPECT_EQ(Shown(), "Alfa Distribuciones");
    }
}

// Buscar saves a changed contact before it moves: refused as another user's change, it shows both
// versions as well, and the typed NOMBRE is saved instead of lost.
TEST_F(ContactTypingTest, AFindRefusedByAnotherUsersChangeShowsBothVersions) {
    Click(kIdButtonFirst);
    Retype(kIdEditNombre, QStringLiteral("Ana Busca"));
    db_.ExecOk("UPDATE contactos SET \"NOMBRE\" = 'Ana Otra' WHERE \"RAZON_SOCIAL\" = 'Alfa Distribuciones'");
    // The find's question, answered with a text as a person types it.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        auto* question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (question == nullptr || !question->isVisible()) return;
        answer.stop();
        question->setTextValue(QStringLiteral("Madrid"));
        KeyToWindow(question, Qt::Key_Return);
    });
    answer.start(5);
    BoxAnswers boxes;
    ChangedAnswer save(Qt::Key_Return);
    KeyToWindow(dialog_.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Datos Cambiados. Grabación canceleda"});
    EXPECT_EQ(save.seen(), 1);
    EXPECT_EQ(Stored("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Alfa Distribuciones'"), "Ana Busca");
    EXPECT_EQ(Line(kIdEditNombre)->text(), QStringLiteral("Ana Busca"));
}

}  // namespace
}  // namespace rt::test
