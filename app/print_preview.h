// Archivo -> Imprimir: Qt's print preview of the contacts, with the printout and the contacts it
// takes chosen in the preview's own tool bar; from it the user prints to any printer the desktop
// knows or saves a PDF.
#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>

#include "print/print_layout.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPrintPreviewDialog;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QWidget;

namespace rt {

class PrintPreview {
public:
    // The preview shows this many pages of a longer printout; printing writes every page.
    static constexpr int kPreviewPages = 20;

    // Prints the current data file. shown: the texts of the contact the window shows (the card's);
    // filter: the list window's filter, empty when the list is closed or shows every contact.
    PrintPreview(QWidget* owner, QStringList shown, QString filter);
    ~PrintPreview();

    // Runs the preview modally until the user closes it.
    void exec();

    // For tests: the preview dialog and its choices while it runs.
    QPrintPreviewDialog* dialog() const { return dialog_; }
    QComboBox* layoutChoice() const { return layout_; }
    QComboBox* whichChoice() const { return which_; }
    QLineEdit* fromField() const { return from_; }
    QLineEdit* toField() const { return to_; }
    QLabel* note() const { return note_; }
    QPushButton* savePdfButton() const { return savePdf_; }

private:
    // The contacts' choice as the bar shows it.
    PrintChoice choice() const;
    PrintLayout layout() const;
    void paint(QPrinter* printer);
    // Asks for a file name and writes the printout there as a PDF, every page.
    void savePdf();
    // The note under the preview: a failure, the PDF written, a preview of the first pages.
    void noteOutcome(const PrintOutcome& out, bool preview);
    void setNote(const QString& note);
    // The choice of contacts means nothing to the window's card; the range fields only to a range.
    void updateChoices();

    std::uint8_t file_;
    QStringList shown_;
    QString filter_;
    QPrinter* printer_ = nullptr;
    QPrintPreviewDialog* dialog_ = nullptr;
    QPrintPreviewWidget* view_ = nullptr;
    QComboBox* layout_ = nullptr;
    QComboBox* which_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* savePdf_ = nullptr;
};

}  // namespace rt
