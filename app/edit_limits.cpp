// The contact edits' limits: a single-line edit's maximum length, and a multi-line edit's insertions
// cut back to what its field stores.
#include "app/edit_limits.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace rt {

namespace {

// The record keeps a line break as CR LF.
constexpr int kLineBreakBytes = 2;

bool IsBreak(QChar c) { return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator; }

}  // namespace

int StoredLength(const QString& text) {
    int bytes = 0;
    for (QChar c : text) bytes += IsBreak(c) ? kLineBreakBytes : 1;
    return bytes;
}

void LimitLineEdit(QLineEdit* edit, int limit, const QString& shown) {
    // QLineEdit's own maximum when there is no limit.
    constexpr int kNoLimit = 32767;
    edit->setMaxLength(limit > 0 ? std::max(limit, static_cast<int>(shown.size())) : kNoLimit);
}

PlainTextLimit::PlainTextLimit(QPlainTextEdit* edit) : QObject(edit), edit_(edit) {
    connect(edit->document(), &QTextDocument::contentsChange, this, &PlainTextLimit::onChange);
}

void PlainTextLimit::setLimit(int limit, const QString& shown) {
    limit_ = limit > 0 ? std::max(limit, StoredLength(shown)) : 0;
}

void PlainTextLimit::onChange(int position, int, int added) {
    if (limit_ == 0 || cutting_ || added <= 0) return;
    QTextDocument* document = edit_->document();
    int over = StoredLength(document->toPlainText()) - limit_;
    if (over <= 0) return;
    // The document ends with a block end of its own that no text holds.
    const int last = document->characterCount() - 1;
    const int end = std::clamp(position + added, 0, last);
    const int start = std::clamp(position, 0, end);
    // What was just inserted loses its tail until the text fits; older text is never touched.
    int cut = end;
    while (over > 0 && cut > start) {
        --cut;
        over -= IsBreak(document->characterAt(cut)) ? kLineBreakBytes : 1;
    }
    // A character outside the basic plane is two code units: neither is left alone.
    if (cut > start && document->characterAt(cut).isLowSurrogate()) --cut;
    cutting_ = true;
    QTextCursor cursor(document);
    cursor.setPosition(cut);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cutting_ = false;
}

}  // namespace rt
