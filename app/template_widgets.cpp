// The widgets of template controls, placed by their dialog-unit rectangles.
#include "app/template_widgets.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/contact_runtime.h"

namespace rt {

namespace {

// The standard icon size of the template system.
constexpr int kIconPixels = 32;

}  // namespace

// The rectangle is converted once for every kind, but the icon case keeps only its top-left
// corner. Each case returns or breaks with widget set, so the shared setGeometry below places
// every kind except the icon.
QWidget* MakeControl(const ControlTemplate& spec, const DialogBaseUnits& base, const QIcon& icon, QWidget* parent) {
    const QRect rect = DialogRectToPixels(spec.rect, base);
    const QString text = ContactControlText(spec);
    QWidget* widget = nullptr;
    switch (spec.kind) {
        case TemplateControlKind::kButton: {
            auto* button = new QPushButton(text, parent);
            // Clearing both auto-default and default keeps Enter, pressed in a field of the
            // dialog, from clicking this button.
            button->setAutoDefault(false);
            button->setDefault(false);
            widget = button;
            break;
        }
        case TemplateControlKind::kLabel: {
            auto* label = new QLabel(parent);
            // Plain text, so a control's text is never read as rich-text markup.
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
            label->setAlignment(Qt::AlignRight | Qt::AlignTop);
            widget = label;
            break;
        }
        case TemplateControlKind::kEdit: {
            auto* edit = new QLineEdit(parent);
            edit->setText(text);
            widget = edit;
            break;
        }
        case TemplateControlKind::kMultiLineEdit: {
            auto* edit = new QPlainTextEdit(parent);
            edit->setPlainText(text);
            // Tab moves to the next control instead of typing a tab character into the text.
            edit->setTabChangesFocus(true);
            edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            // Lines wrap at the widget's width, so a horizontal bar is never needed; the vertical
            // one stays visible even when the text fits.
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            widget = edit;
            break;
        }
        case TemplateControlKind::kIcon: {
            auto* label = new QLabel(parent);
            label->setPixmap(icon.pixmap(kIconPixels, kIconPixels));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            // The icon is drawn 32 by 32 pixels whatever the template's width and height, and it
            // returns here so that the setGeometry below cannot stretch it back to the template
            // rectangle.
            widget->setGeometry(rect.x(), rect.y(), kIconPixels, kIconPixels);
            return widget;
        }
    }
    widget->setGeometry(rect);
    return widget;
}

QSize DialogClientSize(const DialogTemplate& spec, const DialogBaseUnits& base) {
    // Width and height are converted separately, because dialog units differ horizontally and
    // vertically.
    return QSize(DialogUnitsToPixelsX(spec.width, base), DialogUnitsToPixelsY(spec.height, base));
}

}  // namespace rt
