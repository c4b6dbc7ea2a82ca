// The About box of the contact directory, built from its template.
#include "app/about_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

#include "app/contact_dialog.h"
#include "app/contact_runtime.h"
#include "app/contact_template.h"
#include "app/template_widgets.h"
#include "runtime/env/catalog_builtin.h"

namespace rt {

QString WithBuildVersion(const QString& text) {
    const QString version = QStringLiteral(QUINTARA_VERSION);
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
    const qsizetype last = blank + 1;
    if (last < text.size() && text.at(last).isDigit()) return text.left(last) + version;
    return text.isEmpty() ? version : text + QLatin1Char(' ') + version;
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
    setFixedSize(DialogClientSize(spec, base_));
}

}  // namespace rt
