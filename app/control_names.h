// Names and descriptions of a template's controls for screen readers (Qt's accessibility interface):
// an edit is named by the label before it in the template (a label over two edits, "C.P. /
// POBLACION:", names each by its part) and is that label's buddy; a button by its text; a letter
// button's description says where it goes.
#pragma once
#include "app/contact_template.h"

class QWidget;

namespace rt {

// The widgets of client are the template's controls, made in template order; nothing is named when
// they are not. Called again after the texts change language.
void NameTemplateControls(const DialogTemplate& spec, QWidget* client);

}  // namespace rt
