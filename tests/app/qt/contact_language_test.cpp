// The contact directory in each of its languages: the dialog, its menus and About box built from the
// language files of lang/ (every text translated, nothing cut off, mnemonics unique in each menu),
// and whole runs that start with a language file in the working folder, as the launcher leaves it:
// English at the end of the contacts and in a file dialog, a German date and number, French Borrar.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "app/about_dialog.h"
#include "app/contact_runtime.h"
#include "platform/desktop.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/text_lists.h"
#include "runtime/ui/message_box.h"
#include "runtime/ui/win_create.h"
#include "runtime/ui/win_stack.h"
#include "runtime/vars/dates.h"
#include "runtime/vars/masks.h"
#include "tests/app/contact_db_fixture.h"
#include "tests/support/language_file.h"
#include "tests/support/qt_ui_robot.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/window_input.h"

namespace rt::test {
namespace {

// Reads the language file whole and in binary from the source tree's lang folder; if the file
// cannot be opened, the result is an empty string rather than an error.
std::string LanguageBytes(const std::string& code) {
    std::ifstream in(QUINTARA_SOURCE_DIR "/lang/KV_LANG_" + code + ".MSJ", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every text of a dialog's labels and buttons, its caption, and its menus' titles and items.
std::vector<QString> TextsOf(QWidget* dialog) {
    // The caption goes in first, so an untranslated window title is caught like any label.
    std::vector<QString> texts{dialog->windowTitle()};
    // Empty labels are left out: an empty text is the same in every language and would always
    // count as still Spanish.
    for (auto* label : dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts.push_back(label->text());
    for (auto* button : dialog->findChildren<QPushButton*>()) texts.push_back(button->text());
    // Items that open a submenu are skipped because that submenu is its own QMenu child, which
    // findChildren also reaches, so its title is taken there once.
    for (auto* menu : dialog->findChildren<QMenu*>()) {
        texts.push_back(menu->title());
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->menu() == nullptr) texts.push_back(action->text());
    }
    return texts;
}

// A label or button whose text is wider than the control shows it cut off.
void ExpectEveryTextFits(QWidget* dialog, const std::string& language) {
    // A label passes when its text's advance in its own font is no wider than the label.
    for (auto* label : dialog->findChildren<QLabel*>())
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << language << " " << label->text().toStdString();
    // Buttons need six more pixels than the text itself: a text 60 pixels wide passes only in a
    // button at least 66 wide.
    for (auto* button : dialog->findChildren<QPushButton*>())
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 6, button->width())
            << language << " " << button->text().toStdString();
}

// The mnemonic letter of a menu text, lower-cased; 0 when it has none.
QChar Mnemonic(const QString& text) {
    // Only the first '&' counts. "A&yuda" gives 'y', and a text ending in '&' gives a null QChar,
    // as one without '&' does.
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
}

void ExpectUniqueMnemonics(const QList<QAction*>& actions, const std::string& where) {
    // Each menu level gets its own set, so a letter may repeat between a menu and its submenu but
    // not among siblings.
    std::set<QChar> seen;
    for (QAction* action : actions) {
        if (action->isSeparator()) continue;
        const QChar m = Mnemonic(action->text());
        EXPECT_FALSE(m.isNull()) << where << " " << action->text().toStdString();
        EXPECT_TRUE(seen.insert(m).second) << where << " " << action->text().toStdString();
        // The recursion extends where with the item's text, so a failure names its path, as in "EN
        // > &File".
        if (action->menu() != nullptr) ExpectUniqueMnemonics(action->menu()->actions(), where + " > " + action->text().toStdString());
    }
}

// A runtime fixture without the contact database, enough to build the dialogs.
class LanguageDialogTest : public RuntimeTest {};

TEST_F(LanguageDialogTest, EveryLanguageTranslatesTheWholeDialogAndItFits) {
    // Resetting first makes the reference dialogs below take the texts of no language file, the
    // Spanish ones this test compares against.
    MsgLangReset();
    ContactDialog spanish_dialog;
    AboutDialog spanish_about;
    // Every Spanish text of both windows, so a text found here in another language counts as
    // untranslated.
    std::set<QString> spanish;
    for (const QString& t : TextsOf(&spanish_dialog)) spanish.insert(t);
    for (const QString& t : TextsOf(&spanish_about)) spanish.insert(t);
    // Texts that stay as they are in some language: the letter buttons, and words shared with Spanish.
    const std::set<QString> shared = {QStringLiteral("E-MAIL:"), QStringLiteral("&Standard"), QStringLiteral("NOMBRE:"),
                                      QStringLiteral("TELEFONO:"), QStringLiteral("Ultimo"), QStringLiteral("&Ultimo"),
                                      QStringLiteral("&vCard...")};
    ExpectEveryTextFits(&spanish_dialog, "ES");

    // Each LanguageFile lives only for its iteration, and the dialogs are built after it, so they
    // read that language's texts.
    for (const char* language : {"EN", "FR", "DE", "IT"}) {
        LanguageFile file(language, LanguageBytes(language));
        ContactDialog dialog;
        AboutDialog about;
        for (QWidget* w : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(&about)}) {
            for (const QString& text : TextsOf(w)) {
                // One-character texts are the letter buttons, and shared holds words that are the
                // same in Spanish.
                if (text.size() == 1 || shared.count(text)) continue;
                EXPECT_EQ(spanish.count(text), 0u) << language << " still Spanish: " << text.toStdString();
            }
            ExpectEveryTextFits(w, language);
        }
        // Mnemonics are checked only on the contact dialog's menu bar and the menus it opens.
        ExpectUniqueMnemonics(dialog.menuBar()->actions(), language);
        dialog.show();
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const std::string lower = QString::fromLatin1(language).toLower().toStdString();
        // The screenshot folder is created first so that the two saves below can succeed.
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(UiRobot::ScreenshotFolder())));
        EXPECT_TRUE(dialog.grab().save(QString::fromStdString(UiRobot::ScreenshotFolder() + "/contact_dialog_" + lower + ".png")));
        EXPECT_TRUE(about.grab().save(QString::fromStdString(UiRobot::ScreenshotFolder() + "/about_dialog_" + lower + ".png")));
        // The reset comes after reject, and before the LanguageFile goes out of scope, so the next
        // language starts from the Spanish texts.
        dialog.reject();  // takes the dialog's runtime screen down
        MsgLangReset();
    }
}

// A whole run whose working folder holds the language file the launcher put there.
class LanguageRunTest : public ContactDbTest {
protected:
    // TEST_F needs a fixture it can build without arguments, so each language gets a small
    // subclass that passes its code here.
    explicit LanguageRunTest(const char* language) : language_(language) {}
    void SetUp() override {
        // The file is written before the base SetUp runs, so it is already in the working folder
        // when the run starts.
        work_.Write(std::string("KV_LANG_") + language_ + ".MSJ", LanguageBytes(language_));
        ContactDbTest::SetUp();
    }
    // Collects the texts of every button in the box, in findChildren order; the tests compare the
    // whole list.
    std::vector<std::string> ButtonsOf(QWidget* box) {
        std::vector<std::string> buttons;
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) buttons.push_back(b->text().toStdString());
        return buttons;
    }
    // Points at the string literal given by the subclass, which outlives the fixture.
    const char* language_;
};

class EnglishRunTest : public LanguageRunTest {
protected:
    EnglishRunTest() : LanguageRunTest("EN") {}
};
class GermanRunTest : public LanguageRunTest {
protected:
    GermanRunTest() : LanguageRunTest("DE") {}
};
class FrenchRunTest : public LanguageRunTest {
protected:
    FrenchRunTest() : LanguageRunTest("FR") {}
};

// Ctrl+End goes to the last contact, and PageDown then asks for one past it, which raises the box
// that OnBox answers with OK.
TEST_F(EnglishRunTest, EndOfFileAndAFileDialogInEnglish) {
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Quintara Contacts"));
    std::string text, caption, look_in, title;
    std::vector<std::string> buttons;
    UiRobot robot;
    robot.OnBox([&](UiView& v) {
        text = v.text();
        caption = v.caption();
        buttons = ButtonsOf(v.top());
        v.Screenshot("message_box_english");
        v.ClickButton("OK");
    });
    robot.OnFileDialog([&](UiView& v) {
        auto* label = v.top()->findChild<QLabel*>(QStringLiteral("lookInLabel"));
        look_in = label != nullptr ? label->text().toStdString() : "";
        title = v.top()->windowTitle().toStdString();
        v.Screenshot("file_dialog_english");
        v.Key(Qt::Key_Escape);
    });
    RunModal([&] {
        KeyToWindow(dialog_.get(), Qt::Key_End, Qt::ControlModifier);  // Last
        KeyToWindow(dialog_.get(), Qt::Key_PageDown);                  // Next, past the last contact
        DynScope scope;
        FileDialogRequest request;
        // The file-type filter is the item at index 1 of the comma-separated files text, with its
        // %s replaced by the pattern, followed by the bare pattern.
        const std::string files = Str(MsgText(kMsgTextFiles));
        request.title = ContactText(kMsgFileSelection).toStdU16String();
        request.filters = {QString::fromLatin1(Str(Item(StrViewStd(files), ',', 1))).replace(QStringLiteral("%s"), QStringLiteral("*.txt")).toStdU16String(),
                           std::u16string(u"*.txt")};
        std::u16string path;
        // Escape in the file dialog cancels it, so RunFileDialog returns false and leaves path
        // unset.
        EXPECT_FALSE(DesktopGet()->RunFileDialog(request, &path));
    });
    EXPECT_EQ(text, "End of file");
    EXPECT_EQ(caption, "Notice");
    EXPECT_EQ(buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(title, "File Selection");
    EXPECT_EQ(look_in, "Look in:");
}

TEST_F(GermanRunTest, DatesAndNumbersInGerman) {
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Quintara Kontakte"));
    std::string text;
    UiRobot robot;
    robot.OnBox([&](UiView& v) {
        text = v.text();
        v.Screenshot("message_box_german_date");
        v.ClickButton("OK");
    });
    RunModal([&] {
        DynScope scope;
        // The same date is shown in two formats, with modes 4 and 2, and two numbers follow it;
        // the expected line below gives German's dot for thousands and comma for decimals in both.
        const std::string shown = Str(DateShow(S("20261211"), 4)) + " / " + Str(DateShow(S("20261211"), 2)) + " / " +
                                  Str(MaskApply(S("#,###,###.##"), S("1234567.5"), 255)) + " / " +
                                  Str(FieldToShow('2', S("  1234.50"), 9));
        // The joined text goes out as one information box, which OnBox reads and closes with OK.
        MsgShow(StrViewStd(shown), StrEmpty(), kMsgInfo);
    });
    EXPECT_EQ(text, "11. Dezember 2026 / 11-12-2026 / 1.234.567,50 /   1234,50");
}

// Ctrl+Home goes to the first contact and Ctrl+Delete asks before deleting it; answering &Non
// leaves all four contacts.
TEST_F(FrenchRunTest, BorrarAsksInFrench) {
    std::string text;
    std::vector<std::string> buttons;
    UiRobot robot;
    robot.OnBox([&](UiView& v) {
        text = v.text();
        buttons = ButtonsOf(v.top());
        v.Screenshot("delete_question_french");
        v.ClickButton("&Non");
    });
    RunModal([&] {
        KeyToWindow(dialog_.get(), Qt::Key_Home, Qt::ControlModifier);
        KeyToWindow(dialog_.get(), Qt::Key_Delete, Qt::ControlModifier);
    });
    // The space before the question mark is a no-break space, as French typography uses.
    EXPECT_EQ(text, "Supprimer le(s) enregistrement(s)\u00a0?");
    EXPECT_EQ(buttons, (std::vector<std::string>{"&Oui", "&Non"}));
    EXPECT_EQ(Count(), "4");
}

// The About box's version line ends in the build's version, whatever number the language file's
// text carries, and a text without a number gets it appended.
TEST(AboutVersionTest, TheVersionLineEndsInTheBuildsVersion) {
    // The build's version is read from the project() line of the top CMakeLists.txt.
    std::ifstream cmake(QUINTARA_SOURCE_DIR "/CMakeLists.txt");
    const std::string text(std::istreambuf_iterator<char>(cmake), {});
    const std::string marker = "project(Quintara VERSION ";
    const std::size_t at = text.find(marker);
    ASSERT_NE(at, std::string::npos);
    const std::size_t from = at + marker.size();
    // The version is the text after the marker, up to the first space or closing parenthesis.
    const QString version = QString::fromStdString(text.substr(from, text.find_first_of(" )", from) - from));
    // A trailing number is replaced by the build's version, a text without one gets a space and
    // the version, and an empty text gets the bare version.
    const std::pair<QString, QString> cases[] = {
        {QString::fromUtf8("Quintara Versión 0.9"), QString::fromUtf8("Quintara Versión ") + version},
        {QStringLiteral("Quintara Version 2"), QStringLiteral("Quintara Version ") + version},
        {QStringLiteral("Quintara"), QStringLiteral("Quintara ") + version},
        {QString(), version},
    };
    for (const auto& [given, shown] : cases) EXPECT_EQ(WithBuildVersion(given), shown) << given.toStdString();
}

}  // namespace
}  // namespace rt::test
