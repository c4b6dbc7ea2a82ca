// The application's About box (template 100): icon, name and the build's version, and "Aceptar"; under
// them the runtime's version line, labelled as the runtime's. It is the program's one About box.
#pragma once
#include <QDialog>

#include "app/dialog_units.h"

namespace rt {

// The version line of the box: the catalog's text with its trailing version number replaced by the
// build's version (a language file of any age names the program that runs), or the version added
// after a blank when the text ends in no number.
QString WithBuildVersion(const QString& text);

// The runtime's version line ("Version 2.20 (0 ES  1900)"), empty before the runtime starts.
QString RuntimeVersionLine();

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    const DialogBaseUnits& baseUnits() const { return base_; }

private:
    DialogBaseUnits base_;
};

}  // namespace rt
