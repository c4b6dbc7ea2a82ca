// How the contact window's controls follow its size. The template's layout is the smallest size; the
// room a larger window adds goes to the fields: the single-line edits grow to the right (C.P. keeps
// its width), OBSERVACIONES grows to the right and down, and "Marcar Teléfono" stays below it. The
// letter row, the command buttons and the labels keep their places and sizes.
#pragma once
#include <QObject>
#include <QRect>

#include "app/contact_template.h"

class QWidget;

namespace rt {

class ContactDialog;

// A control's rectangle (pixels) in a client area dx pixels wider and dy taller than the template's.
QRect StretchedRect(const ControlTemplate& control, const QRect& atRest, int dx, int dy);

// Places the dialog's controls again whenever its client area changes size.
class DialogStretch : public QObject {
public:
    explicit DialogStretch(ContactDialog* dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    ContactDialog* dialog_;
    QWidget* client_;
};

}  // namespace rt
