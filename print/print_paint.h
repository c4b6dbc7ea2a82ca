// Painting the printouts on a paged device (a printer, the preview's pages, a PDF writer). Every
// measure is kept in points and millimetres and turned into the device's pixels at its resolution,
// so that the preview, the printer and the PDF place every line alike.
#pragma once
#include <QDate>
#include <QStringList>

#include "print/print_layout.h"
#include "print/print_source.h"

class QPagedPaintDevice;

namespace rt {

struct PrintPaintOptions {
    // The most pages to paint (0: all); the preview shows the first pages of a long printout.
    int pageLimit = 0;
    // The card of the contact the window shows (its field texts, in field order); null: a card for
    // each contact of the source.
    const QStringList* shown = nullptr;
    // The date in the phone list's header.
    QDate date = QDate::currentDate();
};

// Sets the device's page for the layout: A4 for labels, the device's own paper otherwise; no
// margins (each layout keeps its own).
void PrintPreparePage(QPagedPaintDevice* device, PrintLayout layout);

// Paints the printout on the device (prepared by PrintPreparePage), reading the source from its
// start, and tells what it came to.
PrintOutcome PrintPaint(QPagedPaintDevice* device, PrintLayout layout, PrintSource* source,
                        const PrintPaintOptions& options);

// Writes the printout to a PDF at path, which is replaced only once the whole printout is written
// (the process has its application object).
PrintOutcome PrintToPdf(const QString& path, PrintLayout layout, PrintSource* source, const PrintPaintOptions& options);

}  // namespace rt
