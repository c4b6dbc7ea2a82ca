// Gives the template's controls their accessible names and descriptions from the labels and texts.
#include "app/control_names.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <vector>

#include "app/contact_runtime.h"
#include "contacts/contact_catalog.h"
#include "runtime/env/catalog_builtin.h"

namespace rt {

namespace {

// A label's or button's text as it is spoken: no mnemonic marker, no closing colon.
QString Spoken(QString text) {
    // "C.P. / POBLACION:" becomes "C.P. / POBLACION"; the colon is taken off after trimming, so
    // one followed by spaces still goes.
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text.trimmed();
}

// The catalog text of code, with every "%s" replaced by value.
QString WithValue(const char* code, const QString& value) {
    return ContactText(code).replace(QLatin1String("%s"), value);
}

}  // namespace

void NameTemplateControls(const DialogTemplate& spec, QWidget* client) {
    std::vector<QWidget*> widgets;
    for (QObject* child : client->children())
        if (child->isWidgetType()) widgets.push_back(static_cast<QWidget*>(child));
    // Widgets and template entries are paired by index, so if the counts differ nothing is named.
    if (widgets.size() != spec.controls.size()) return;
    QLabel* label = nullptr;
    QStringList parts;
    int part = 0;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const ControlTemplate& c = spec.controls[i];
        QWidget* widget = widgets[i];
        switch (c.kind) {
            case TemplateControlKind::kLabel:
                label = qobject_cast<QLabel*>(widget);
                // "C.P. / POBLACION" splits into "C.P. " and " POBLACION", which are trimmed
                // below, and part counts the edits since the label. A label widget that is not a
                // QLabel empties the parts, so the edits after it get empty names.
                parts = label != nullptr ? Spoken(label->text()).split(QLatin1Char('/')) : QStringList();
                part = 0;
                break;
            case TemplateControlKind::kEdit:
            case TemplateControlKind::kMultiLineEdit: {
                // An edit beyond the label's parts gets an empty name.
                const QString name = part < parts.size() ? parts[part].trimmed() : QString();
                // Only the first edit after a label becomes its buddy, so the label's mnemonic
                // focuses C.P., not POBLACION.
                if (part == 0 && label != nullptr) label->setBuddy(widget);
                ++part;
                widget->setAccessibleName(name);
                widget->setAccessibleDescription(WithValue(kMsgEditDescription, name));
                break;
            }
            case TemplateControlKind::kButton: {
                auto* button = qobject_cast<QPushButton*>(widget);
                if (button == nullptr) break;
                widget->setAccessibleName(Spoken(button->text()));
                // Only letter buttons get a description, and it carries their letter.
                if (const char letter = LetterOf(c.id))
                    widget->setAccessibleDescription(WithValue(kMsgLetterDescription, QString(QLatin1Char(letter))));
                break;
            }
            case TemplateControlKind::kIcon: break;
        }
    }
}

}  // namespace rt
