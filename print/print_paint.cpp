// Keeps the printouts' entry: the page each needs, and the canvas handed to the layout chosen.
#include "print/print_paint.h"

#include <QPageSize>

#include "print/print_canvas_internal.h"
#include "runtime/text/err_codes.h"

namespace rt {

void PrintPreparePage(QPagedPaintDevice* device, PrintLayout layout) {
    QPageLayout page = device->pageLayout();
    // Full-page mode with zero margins puts the painting origin at the paper's corner, so each
    // layout's millimetre offsets are measured from the paper's edge.
    page.setMode(QPageLayout::FullPageMode);
    if (layout == PrintLayout::kLabels3x8 || layout == PrintLayout::kLabels2x7) {
        // Label sheets are A4, upright.
        page.setPageSize(QPageSize(QPageSize::A4));
        page.setOrientation(QPageLayout::Portrait);
    }
    page.setMargins(QMarginsF());
    device->setPageLayout(page);
}

PrintOutcome PrintPaint(QPagedPaintDevice* device, PrintLayout layout, PrintSource* source,
                        const PrintPaintOptions& options) {
    PrintOutcome out;
    PrintCanvas canvas(device);
    // If the canvas cannot begin, nothing is painted and the outcome carries kErrData with its
    // text.
    if (!canvas.begin()) {
        out.failure = kErrData;
        out.problem = "the page could not be painted";
        return out;
    }
    // Rewound first, so the printout starts at the choice's first contact even after earlier
    // reads.
    source->Rewind();
    switch (layout) {
        case PrintLayout::kList: PrintPaintList(&canvas, source, options, &out); break;
        case PrintLayout::kLabels3x8:
        case PrintLayout::kLabels2x7: PrintPaintLabels(&canvas, source, layout, options, &out); break;
        case PrintLayout::kCard: PrintPaintCards(&canvas, source, options, &out); break;
    }
    canvas.end();
    // A read failure is copied into the outcome only when no shown card is given; with a shown
    // card it is left out.
    if (source->failure() != 0 && options.shown == nullptr) out.failure = source->failure();
    return out;
}

}  // namespace rt
