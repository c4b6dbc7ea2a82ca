// Message boxes on the Qt desktop: a modal QMessageBox with the request's icon, buttons and caption.
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>
#include <QString>

#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_handles.h"

namespace rt {

namespace {

QMessageBox::Icon ToQtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::kInformation: return QMessageBox::Information;
        case MsgIcon::kWarning: return QMessageBox::Warning;
        case MsgIcon::kError: return QMessageBox::Critical;
        case MsgIcon::kQuestion: return QMessageBox::Question;
    }
    return QMessageBox::Information;
}

QMessageBox::StandardButtons ToQtButtons(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::kOk: return QMessageBox::Ok;
        case MsgButtons::kOkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case MsgButtons::kRetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
        case MsgButtons::kYesNo: return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::kYesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton ToQtButton(MsgButton button) {
    switch (button) {
        case MsgButton::kOk: return QMessageBox::Ok;
        case MsgButton::kCancel: return QMessageBox::Cancel;
        case MsgButton::kRetry: return QMessageBox::Retry;
        case MsgButton::kYes: return QMessageBox::Yes;
        case MsgButton::kNo: return QMessageBox::No;
        case MsgButton::kAbort: return QMessageBox::Abort;
        case MsgButton::kIgnore: return QMessageBox::Ignore;
        case MsgButton::kNone: break;
    }
    return QMessageBox::NoButton;
}

MsgButton FromQtButton(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Ok: return MsgButton::kOk;
        case QMessageBox::Cancel: return MsgButton::kCancel;
        case QMessageBox::Retry: return MsgButton::kRetry;
        case QMessageBox::Yes: return MsgButton::kYes;
        case QMessageBox::No: return MsgButton::kNo;
        case QMessageBox::Abort: return MsgButton::kAbort;
        case QMessageBox::Ignore: return MsgButton::kIgnore;
        default: return MsgButton::kNone;
    }
}

QString FromUtf16(const std::u16string& s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

bool QtWidgetsReady() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

MsgButton QtDesktop::ShowMessageBox(const MsgBoxRequest& request) {
    if (!QtWidgetsReady()) return MsgButton::kNone;

    // A box of a runtime window stays above it; without one it belongs to the application.
    QMessageBox box(ToQtIcon(request.icon), FromUtf16(request.caption), QString(), ToQtButtons(request.buttons),
                    QtWidgetOf(request.owner));
    // Runtime texts are shown as they are: markup in a contact must not be interpreted. Their line
    // breaks are CR LF; a label wants plain LF.
    box.setTextFormat(Qt::PlainText);
    QString text = FromUtf16(request.text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(text);
    box.setDefaultButton(ToQtButton(MsgDefaultButton(request)));
    // Answers named as actions: the first and second buttons of the set take the request's texts.
    const MsgButton first = MsgFirstButton(request.buttons);
    const MsgButton second = request.buttons == MsgButtons::kYesNo || request.buttons == MsgButtons::kYesNoCancel
                                 ? MsgButton::kNo
                                 : MsgButton::kCancel;
    if (QAbstractButton* b = box.button(ToQtButton(first)); b != nullptr && !request.first_text.empty())
        b->setText(FromUtf16(request.first_text));
    if (QAbstractButton* b = box.button(ToQtButton(second)); b != nullptr && !request.second_text.empty())
        b->setText(FromUtf16(request.second_text));
    // A box is never narrower than its caption: a short text would leave a title bar too narrow for
    // it, and the window manager would cut the caption. A row of its own in the box's grid holds
    // the width (the box sizes itself; a minimum width of its own is not kept).
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(QtTitleWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // A question that Escape must cancel (rather than answer No) gets a Cancel of its own, hidden:
    // the box has only Yes and No to show, and Escape or its close box press the hidden one.
    if (request.escape_cancels) {
        QPushButton* cancel = box.addButton(QMessageBox::Cancel);
        cancel->hide();
        box.setEscapeButton(cancel);
    }
    box.exec();

    QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr) return MsgButton::kNone;
    return FromQtButton(box.standardButton(clicked));
}

}  // namespace rt
