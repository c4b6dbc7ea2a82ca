// The file a PDF of a printout is first proposed under: a name that says what it holds, in the
// user's documents folder when there is one, else in the home folder.
#pragma once
#include <QString>

#include "print/print_layout.h"

namespace rt {

// The folder: the desktop's documents folder when it exists as a folder, else the home folder (a
// documents folder that is missing must never become the proposed file's name).
QString PdfDefaultFolder();

// The full proposed path: contactos-lista.pdf, contactos-etiquetas.pdf (either sheet), or
// contacto-<key>.pdf for the card of the contact whose key is given (characters a file name cannot
// hold made '-'; contacto.pdf without a key).
QString PdfDefaultPath(PrintLayout layout, const QString& key);

}  // namespace rt
