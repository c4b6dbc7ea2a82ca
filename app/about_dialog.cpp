// The About box of the contact directory, built from its template.
#include "app/about_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "app/contact_dialog.h"
#include "app/contact_runtime.h"
#include "app/contact_template.h"
#include "app/template_widgets.h"
#include "contacts/contact_catalog.h"
#include "runtime/env/catalog_builtin.h"
#include "runtime/text/dyn_strings.h"
#include "runtime/text/slot_table.h"
#include "runtime/text/str_bridge.h"
#include "runtime/ui/about_box.h"

namespace rt {

namespace {

// The runtime's line, in dialog units: in the column of the template's texts, under the second one
// (at y 25, 8 high), the box growing by one line for it.
constexpr int kRuntimeLineX = 40, kRuntimeLineY = 40, kRuntimeLineGrowth = 14;

}  // namespace

QString WithBuildVersion(const QString& text) {
    const QString version = QStringLiteral(QUINTARA_VERSION);
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
    const qsizetype last = blank + 1;
    if (last < text.size() && text.at(last).isDigit()) return text.left(last) + version;
    return text.isEmpty() ? version : text + QLatin1Char(' ') + version;
}

QString RuntimeVersionLine() {
    if (!SlotReady()) return QString();
    DynScope scope;
    // The runtime's About text ends with its version line, after the application's description.
    const QString text = ContactDecode(StrToStd(AboutText(StrEmpty())));
    return text.mid(text.lastIndexOf(QLatin1Char('\n')) + 1).trimmed();
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    const DialogTemplate& spec = AboutDialogTemplate();
    setWindowTitle(ContactText(spec.caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont(QString::fromLatin1(spec.face), spec.points));
    base_ = MeasureBaseUnits(font());
    const QIcon icon = QuintaraIcon();
    for (const ControlTemplate& c : spec.controls) {
        QWidget* widget = MakeControl(c, base_, icon, this);
        if (c.msg != nullptr && std::strcmp(c.msg, kMsgAboutVersion) == 0) {
            auto* label = static_cast<QLabel*>(widget);
            label->setText(WithBuildVersion(label->text()));
        }
        if (c.id == kIdOk) {
            auto* ok = static_cast<QPushButton*>(widget);
            // The OK command is the box's default: Enter closes it, as Escape does.
            ok->setDefault(true);
            connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        }
    }
    // One box for the program: under the template's lines, the runtime's own version line, labelled
    // as the runtime's so that it is not read as a second version of the program.
    QSize size = DialogClientSize(spec, base_);
    const QString runtime = RuntimeVersionLine();
    if (!runtime.isEmpty()) {
        auto* line = new QLabel(ContactFilled(kMsgAboutRuntimeLine, {runtime}), this);
        line->setObjectName(QStringLiteral("aboutRuntime"));
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->move(DialogUnitsToPixelsX(kRuntimeLineX, base_), DialogUnitsToPixelsY(kRuntimeLineY, base_));
        line->adjustSize();
        size.setHeight(size.height() + DialogUnitsToPixelsY(kRuntimeLineGrowth, base_));
        // Wide enough for the whole line, with the template's margin on the right.
        size.setWidth(std::max(size.width(), line->geometry().right() + 1 + DialogUnitsToPixelsX(kRuntimeLineX, base_) / 4));
    }
    setFixedSize(size);
}

}  // namespace rt
