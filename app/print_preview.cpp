// Keeps the print preview: Qt's preview dialog with the printout, the choice of contacts and its key
// range added to its tool bar, each change painted again at once.
#include "app/print_preview.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>

#include "app/pdf_name.h"
#include "contacts/contact_catalog.h"
#include "print/print_paint.h"
#include "print/print_text.h"
#include "runtime/data/file_table.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/env/errors.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/str_bridge.h"
#include "runtime/text/platform_text.h"
#include "runtime/trans/export_command.h"

namespace rt {

namespace {

// The entries of the choices, in their order.
constexpr const char* kLayoutTexts[] = {kMsgPrintList, kMsgPrintLabels3x8, kMsgPrintLabels2x7, kMsgPrintCard};
constexpr PrintLayout kLayouts[] = {PrintLayout::kList, PrintLayout::kLabels3x8, PrintLayout::kLabels2x7,
                                    PrintLayout::kCard};
enum WhichContacts : int { kWhichAll, kWhichFiltered, kWhichRange };

// The range fields hold a key's start; the key column of the default schema is 60 characters.
constexpr int kRangeFieldChars = 14;
// Between the groups of the choices' row, in pixels.
constexpr int kChoiceGap = 16;

}  // namespace

PrintPreview::PrintPreview(QWidget* owner, QStringList shown, QString filter)
    : file_(FileResolve(kCurrentFile)), shown_(std::move(shown)), filter_(std::move(filter)) {
    printer_ = new QPrinter(QPrinter::HighResolution);
    printer_->setPageSize(QPageSize(QPageSize::A4));
    dialog_ = new QPrintPreviewDialog(printer_, owner);
    view_ = dialog_->findChild<QPrintPreviewWidget*>();
    // The choices get a row of their own at the top, whole at any window width: Qt's tool bar
    // would hide what does not fit in its overflow menu.
    auto* bar = new QWidget(dialog_);
    bar->setObjectName(QStringLiteral("printChoices"));
    auto* lines = new QVBoxLayout(bar);
    auto* row = new QHBoxLayout;
    lines->addLayout(row);
    if (auto* box = qobject_cast<QBoxLayout*>(dialog_->layout())) box->insertWidget(std::max(0, box->indexOf(view_)), bar);

    layout_ = new QComboBox;
    for (const char* code : kLayoutTexts) layout_->addItem(PrintMsg(code));
    which_ = new QComboBox;
    which_->addItem(PrintMsg(kMsgPrintAll), kWhichAll);
    if (!filter_.isEmpty()) which_->addItem(PrintMsg(kMsgPrintFiltered).replace(QLatin1String("%s"), filter_), kWhichFiltered);
    which_->addItem(PrintMsg(kMsgPrintRange), kWhichRange);
    // With the list's filter on, its contacts are what the user most likely means.
    if (!filter_.isEmpty()) which_->setCurrentIndex(1);
    from_ = new QLineEdit;
    to_ = new QLineEdit;
    for (QLineEdit* field : {from_, to_}) {
        field->setMaximumWidth(field->fontMetrics().averageCharWidth() * kRangeFieldChars);
        field->setObjectName(field == from_ ? QStringLiteral("printFrom") : QStringLiteral("printTo"));
    }
    note_ = new QLabel;
    // A long note (a PDF's path) never widens the window past the screen; all of it is the tip.
    note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout_->setObjectName(QStringLiteral("printLayout"));
    which_->setObjectName(QStringLiteral("printWhich"));
    // The labels carry mnemonics that take the keyboard to their choices.
    auto* layoutLabel = new QLabel(PrintMsg(kMsgPrintLayout));
    layoutLabel->setBuddy(layout_);
    row->addWidget(layoutLabel);
    row->addWidget(layout_);
    row->addSpacing(kChoiceGap);
    auto* whichLabel = new QLabel(PrintMsg(kMsgPrintWhich));
    whichLabel->setBuddy(which_);
    row->addWidget(whichLabel);
    row->addWidget(which_);
    row->addWidget(from_);
    row->addWidget(new QLabel(PrintMsg(kMsgPrintRangeTo)));
    row->addWidget(to_);
    row->addSpacing(kChoiceGap);
    savePdf_ = new QPushButton(PrintMsg(kMsgPrintSavePdf));
    savePdf_->setAutoDefault(false);
    row->addWidget(savePdf_);
    row->addStretch(1);
    // The note has a line of its own under the choices.
    lines->addWidget(note_);
    QObject::connect(savePdf_, &QPushButton::clicked, dialog_, [this] { savePdf(); });
    auto repaint = [this] {
        updateChoices();
        if (view_ != nullptr) view_->updatePreview();
    };
    QObject::connect(layout_, &QComboBox::currentIndexChanged, dialog_, repaint);
    QObject::connect(which_, &QComboBox::currentIndexChanged, dialog_, repaint);
    QObject::connect(from_, &QLineEdit::editingFinished, dialog_, repaint);
    QObject::connect(to_, &QLineEdit::editingFinished, dialog_, repaint);
    QObject::connect(dialog_, &QPrintPreviewDialog::paintRequested, dialog_, [this](QPrinter* p) { paint(p); });
    updateChoices();
}

PrintPreview::~PrintPreview() {
    delete dialog_;
    delete printer_;
}

void PrintPreview::exec() { dialog_->exec(); }

PrintLayout PrintPreview::layout() const { return kLayouts[std::max(0, layout_->currentIndex())]; }

PrintChoice PrintPreview::choice() const {
    PrintChoice choice;
    const int which = which_->currentData().toInt();
    if (which == kWhichFiltered) choice.filter = PrintEncode(filter_);
    if (which == kWhichRange) {
        choice.from = PrintEncode(from_->text().trimmed());
        choice.to = PrintEncode(to_->text().trimmed());
    }
    return choice;
}

void PrintPreview::updateChoices() {
    const bool card = layout() == PrintLayout::kCard;
    which_->setEnabled(!card);
    const bool range = !card && which_->currentData().toInt() == kWhichRange;
    from_->setEnabled(range);
    to_->setEnabled(range);
}

void PrintPreview::paint(QPrinter* printer) {
    // The preview's pages are pictures held in memory; a printer or a PDF takes the pages as they
    // are painted, so only the preview is limited.
    const bool preview = printer->paintEngine() != nullptr && printer->paintEngine()->type() == QPaintEngine::Picture;
    PrintPreparePage(printer, layout());
    PrintSource source(file_, choice());
    PrintPaintOptions options;
    options.pageLimit = preview ? kPreviewPages : 0;
    // The card is the contact the window shows, as it shows it.
    if (layout() == PrintLayout::kCard) options.shown = &shown_;
    noteOutcome(PrintPaint(printer, layout(), &source, options), preview);
}

namespace {

// The person declined to replace the file path names.
bool PdfTargetRefused(const QString& path) {
    DynScope scope;
    const std::u16string units = path.toStdU16String();
    return ExportAskTarget(FromPlatform(units.data(), units.size()), false, false) == ExportTarget::kCancel;
}

}  // namespace

void PrintPreview::savePdf() {
    QString caption = PrintMsg(kMsgPrintSavePdf).remove(QLatin1Char('&'));
    if (caption.endsWith(QLatin1String("..."))) caption.chop(3);
    const QString key = shown_.isEmpty() ? QString() : shown_.first();
    QString path = QFileDialog::getSaveFileName(dialog_, caption, PdfDefaultPath(layout(), key),
                                                QStringLiteral("PDF (*.pdf)"), nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return;
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path += QLatin1String(".pdf");
    // The file as finally named (with its extension) is asked about once, as every export asks; a
    // PDF cannot be added to, so the question offers Reemplazar and Cancelar only.
    if (PdfTargetRefused(path)) return;
    PrintSource source(file_, choice());
    PrintPaintOptions options;
    if (layout() == PrintLayout::kCard) options.shown = &shown_;
    const PrintOutcome out = PrintToPdf(path, layout(), &source, options);
    noteOutcome(out, false);
    if (out.failure == 0) setNote(PrintMsg(kMsgPrintSaved).replace(QLatin1String("%s"), path));
}

void PrintPreview::setNote(const QString& note) {
    note_->setText(note);
    note_->setToolTip(note);
}

void PrintPreview::noteOutcome(const PrintOutcome& out, bool preview) {
    QString note;
    if (out.cut) note = PrintMsg(kMsgPrintFirstPages).replace(QLatin1String("%s"), QString::number(kPreviewPages));
    if (out.failure != 0) {
        QString reason = QString::fromStdString(out.problem);
        if (reason.isEmpty()) {
            DynScope scope;
            reason = PrintDecode(StrToStd(ErrText(out.failure)) + " " + StrToStd(ErrDetail())).trimmed();
        }
        note = PrintMsg(kMsgPrintFailed).replace(QLatin1String("%s"), reason);
        if (!preview) QMessageBox::warning(dialog_, dialog_->windowTitle(), note);
    }
    setNote(note);
}

}  // namespace rt
