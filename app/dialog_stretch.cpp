// Places the contact dialog's controls for the size of its client area.
#include "app/dialog_stretch.h"

#include <QEvent>
#include <QWidget>

#include "app/contact_dialog.h"
#include "app/template_widgets.h"

namespace rt {

QRect StretchedRect(const ControlTemplate& control, const QRect& atRest, int dx, int dy) {
    QRect rect = atRest;
    switch (control.kind) {
        case TemplateControlKind::kEdit:
            // C.P. holds five digits; POBLACION beside it takes the room.
            if (control.id != kIdEditCp) rect.setWidth(atRest.width() + dx);
            break;
        case TemplateControlKind::kMultiLineEdit:
            rect.setSize(atRest.size() + QSize(dx, dy));
            break;
        default:
            // The dial button belongs under OBSERVACIONES.
            if (control.id == kIdButtonDial) rect.translate(0, dy);
            break;
    }
    return rect;
}

DialogStretch::DialogStretch(ContactDialog* dialog) : QObject(dialog), dialog_(dialog), client_(dialog->clientArea()) {
    client_->installEventFilter(this);
}

bool DialogStretch::eventFilter(QObject* watched, QEvent* event) {
    // Only the client's own resize: while the dialog is taken down its other events still pass here.
    if (watched == client_ && event->type() == QEvent::Resize) place();
    return QObject::eventFilter(watched, event);
}

void DialogStretch::place() {
    const DialogTemplate& spec = ContactDialogTemplate();
    const DialogBaseUnits& base = dialog_->baseUnits();
    const QSize rest = DialogClientSize(spec, base);
    const QSize now = client_->size();
    const int dx = std::max(0, now.width() - rest.width()), dy = std::max(0, now.height() - rest.height());
    for (const ControlTemplate& c : spec.controls) {
        if (c.id == kIdStatic) continue;  // labels stay where they are
        if (QWidget* widget = dialog_->control(c.id))
            widget->setGeometry(StretchedRect(c, DialogRectToPixels(c.rect, base), dx, dy));
    }
}

}  // namespace rt
