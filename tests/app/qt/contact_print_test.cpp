// Archivo -> Imprimir on the contact directory's real dialog: Ctrl+P opens Qt's print preview, whose
// bar chooses the printout and the contacts (every one, the list window's filter, a key range);
// what the preview prints is read back from its PDF with pdftotext. A long printout is previewed by
// its first pages and printed whole.
#include <QComboBox>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "app/contact_list.h"
#include "app/print_preview.h"
#include "tests/app/contact_db_fixture.h"
#include "tests/tools/pdf_text.h"

namespace rt::test {
namespace {

class ContactPrintTest : public ContactDbTest {
protected:
    // Ctrl+P, then body on the preview once it shows; Escape closes it. Whether the preview came.
    bool WithPreview(const std::function<void(QPrintPreviewDialog*)>& body) {
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (seen || preview == nullptr || !preview->isVisible()) return;
            seen = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(preview));
            body(preview);
            KeyToWindow(preview, Qt::Key_Escape);
        });
        poll.start(5);
        KeyToWindow(dialog_.get(), Qt::Key_P, Qt::ControlModifier);
        return seen;
    }
    static QPrintPreviewWidget* View(QPrintPreviewDialog* preview) { return preview->findChild<QPrintPreviewWidget*>(); }
    static QComboBox* Combo(QPrintPreviewDialog* preview, const char* name) {
        return preview->findChild<QComboBox*>(QString::fromLatin1(name));
    }
    // The keyboard to a field of the preview, as a click on it gives it.
    static void Focus(QWidget* field) {
        field->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([field] { return QApplication::activeWindow() == field->window(); }));
        // The window's activation gives the focus back to its last holder: the field takes it after.
        EXPECT_TRUE(QTest::qWaitFor([field] {
            field->setFocus();
            return QApplication::focusWidget() == field;
        }));
    }
    // Moves a choice of the bar down by steps entries, with the keyboard.
    static void Choose(QComboBox* combo, int steps) {
        Focus(combo);
        for (int i = 0; i < steps; ++i) KeyToWindow(combo, Qt::Key_Down);
    }
    // What the preview's printer writes as a PDF, as pdftotext reads it.
    std::string Printed(QPrintPreviewDialog* preview, const std::string& name) {
        QPrinter* printer = preview->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(work_.File(name)));
        View(preview)->print();
        return PdfText(work_.File(name));
    }
};

TEST_F(ContactPrintTest, CtrlPPreviewsTheChosenPrintoutAndPrintsIt) {
    // An edit not saved yet: the card shows the contact as the window does; nothing is saved.
    Retype(kIdEditNombre, QStringLiteral("Ana Martín Sáez"));
    std::string list, labels, card;
    EXPECT_TRUE(WithPreview([&](QPrintPreviewDialog* preview) {
        QComboBox* layout = Combo(preview, "printLayout");
        QComboBox* which = Combo(preview, "printWhich");
        ASSERT_NE(layout, nullptr);
        ASSERT_NE(which, nullptr);
        EXPECT_EQ(layout->count(), 4);
        EXPECT_EQ(layout->currentText(), QStringLiteral("Lista de teléfonos"));
        // Without the list window there is no filter to offer.
        EXPECT_EQ(which->count(), 2);
        EXPECT_EQ(View(preview)->pageCount(), 1);
        list = Printed(preview, "list.pdf");
        Choose(layout, 1);
        EXPECT_EQ(layout->currentText(), QStringLiteral("Etiquetas 70 × 37 mm (3 × 8)"));
        EXPECT_EQ(preview->printer()->pageLayout().pageSize().id(), QPageSize::A4);
        labels = Printed(preview, "labels.pdf");
        Choose(layout, 2);
        EXPECT_FALSE(which->isEnabled());
        card = Printed(preview, "card.pdf");
    }));
    // Key order, the accents, one page each.
    EXPECT_EQ(PdfPages(list), 1);
    for (const char* text : {"Página 1 de 1", "Alfa Distribuciones", "Bodegas Peñalba", "José Ñúñez", "Zapatería Elche"})
        EXPECT_NE(list.find(text), std::string::npos) << text;
    EXPECT_LT(list.find("Bodegas"), list.find("José"));
    EXPECT_LT(list.find("José"), list.find("Zapatería"));
    EXPECT_EQ(PdfPages(labels), 1);
    for (const char* text : {"Ana Martín", "Calle Mayor, 1", "28013 Madrid", "14001 Córdoba", "Vicente Ferrándiz"})
        EXPECT_NE(labels.find(text), std::string::npos) << text;
    EXPECT_EQ(PdfPages(card), 1);
    EXPECT_NE(card.find("Ana Martín Sáez"), std::string::npos);
    EXPECT_EQ(card.find("Bodegas"), std::string::npos);
    EXPECT_EQ(Stored("SELECT \"NOMBRE\" FROM contactos WHERE \"RAZON_SOCIAL\" = 'Alfa Distribuciones'"), "Ana Martín");
}

TEST_F(ContactPrintTest, TheListsFilterOrAKeyRangeChoosesTheContacts) {
    KeyToWindow(dialog_.get(), Qt::Key_L, Qt::ControlModifier);
    ContactList* list = dialog_->contactList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    TypeToWindow(list->searchField(), QStringLiteral("CORDOBA"));
    // Back to the window, as a user clicks on it, for its Ctrl+P.
    dialog_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    std::string filtered, range, all;
    EXPECT_TRUE(WithPreview([&](QPrintPreviewDialog* preview) {
        QComboBox* which = Combo(preview, "printWhich");
        ASSERT_NE(which, nullptr);
        ASSERT_EQ(which->count(), 3);
        EXPECT_EQ(which->currentText(), QStringLiteral("Los de la lista (CORDOBA)"));
        filtered = Printed(preview, "filtered.pdf");
        // A range from "B" to "j": every key from B on, up to those that start with J (in any case).
        Choose(which, 1);
        auto* from = preview->findChild<QLineEdit*>(QStringLiteral("printFrom"));
        auto* to = preview->findChild<QLineEdit*>(QStringLiteral("printTo"));
        ASSERT_TRUE(from != nullptr && to != nullptr);
        EXPECT_TRUE(from->isEnabled());
        Focus(from);
        TypeToWindow(from, QStringLiteral("B"));
        KeyToWindow(from, Qt::Key_Return);
        Focus(to);
        TypeToWindow(to, QStringLiteral("j"));
        KeyToWindow(to, Qt::Key_Return);
        range = Printed(preview, "range.pdf");
        Focus(which);
        KeyToWindow(which, Qt::Key_Home);
        all = Printed(preview, "all.pdf");
    }));
    EXPECT_NE(filtered.find("José Ñúñez"), std::string::npos);
    for (const char* other : {"Alfa", "Bodegas", "Zapatería"}) EXPECT_EQ(filtered.find(other), std::string::npos) << other;
    EXPECT_NE(range.find("Bodegas Peñalba"), std::string::npos) << range;
    EXPECT_NE(range.find("José Ñúñez"), std::string::npos);
    for (const char* other : {"Alfa", "Zapatería"}) EXPECT_EQ(range.find(other), std::string::npos) << other;
    for (const char* each : {"Alfa", "Bodegas", "José", "Zapatería"}) EXPECT_NE(all.find(each), std::string::npos) << each;
}

TEST_F(ContactPrintTest, ALongPrintoutIsPreviewedByItsFirstPagesAndPrintedWhole) {
    db_.ExecOk("INSERT INTO contactos (\"RAZON_SOCIAL\", \"NOMBRE\", \"TELEFONO\") "
               "SELECT 'Lote ' || lpad(n::text, 4, '0'), 'Persona ' || n, '900 000 ' || n "
               "FROM generate_series(1, 2000) AS n;");
    std::string printed;
    QString note;
    EXPECT_TRUE(WithPreview([&](QPrintPreviewDialog* preview) {
        EXPECT_EQ(View(preview)->pageCount(), PrintPreview::kPreviewPages);
        auto labels = preview->findChildren<QLabel*>();
        for (QLabel* label : labels)
            if (label->text().contains(QStringLiteral("primeras"))) note = label->text();
        printed = Printed(preview, "long.pdf");
    }));
    EXPECT_EQ(note, QStringLiteral("Vista previa de las primeras 20 páginas; se imprimen todas"));
    const int pages = PdfPages(printed);
    EXPECT_GT(pages, PrintPreview::kPreviewPages);
    const std::string last = "Página " + std::to_string(pages) + " de " + std::to_string(pages);
    EXPECT_NE(printed.find(last), std::string::npos) << last;
    EXPECT_NE(printed.find("Lote 2000"), std::string::npos);
}

}  // namespace
}  // namespace rt::test
