// The contact edits' limits: a single-line edit's maximum length, and a multi-line edit's insertions
// cut back to what its field stores.
#include "app/edit_limits.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

#include "app/contact_runtime.h"
#include "contacts/contact_catalog.h"
#include "runtime/env/catalog_builtin.h"

namespace rt {

namespace {

// The record keeps a line break as CR LF.
constexpr int kLineBreakBytes = 2;

bool IsBreak(QChar c) { return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator; }

// The mark of an edit that has its paste watch.
constexpr char kWatchedProperty[] = "quintaraPasteWatch";
// How long the note of a cut paste stays beside its edit, unless a key or a click ends it.
constexpr int kNoteMs = 8000;

// What an edit turned from before into now inserted: the text between the part kept at the start
// and the part kept at the end.
QString Inserted(const QString& before, const QString& now) {
    qsizetype head = 0;
    while (head < before.size() && head < now.size() && before[head] == now[head]) ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < now.size() - head &&
           before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    return now.mid(head, now.size() - head - tail);
}

// Watches a limited line edit for pastes (the paste keys, the middle button, the menu's Pegar, a
// drop) and tells in a note beside it what the limit left out. A paste is told from typing by the
// paste keys and the middle button, or by its size: a key adds one character.
class PasteWatch : public QObject {
public:
    explicit PasteWatch(QLineEdit* edit) : QObject(edit), edit_(edit) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, &PasteWatch::edited);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        Mode mode = kNone;
        if (event->type() == QEvent::KeyPress)
            mode = static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) ? kPasteKey : kTyped;
        else if (event->type() == QEvent::MouseButtonPress)
            mode = static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton ? kPasteSelection : kTyped;
        else if (event->type() == QEvent::ContextMenu || event->type() == QEvent::Drop)
            mode = kTyped;
        if (mode == kNone) return false;
        before_ = edit_->text();
        mode_ = mode;
        // A paste into a full edit (nothing selected) changes nothing, so no edit follows to tell it by.
        if (mode != kTyped && !edit_->hasSelectedText()) {
            const QString was = before_;
            QTimer::singleShot(0, this, [this, was, mode] {
                if (edit_->text() == was && !edit_->hasSelectedText()) note(was, was, mode);
            });
        }
        return false;
    }

private:
    enum Mode { kNone, kTyped, kPasteKey, kPasteSelection };

    void edited(const QString& now) {
        const Mode mode = mode_;
        mode_ = kTyped;
        // Without a paste key, only an insertion of more than one character can be a paste.
        if (mode == kTyped && Inserted(before_, now).size() < 2) {
            before_ = now;
            return;
        }
        note(before_, now, mode);
        before_ = now;
    }

    void note(const QString& before, const QString& now, Mode mode) {
        const QString pasted = QApplication::clipboard()->text(mode == kPasteSelection ? QClipboard::Selection
                                                                                         : QClipboard::Clipboard);
        const QString text = PasteCutNote(before, now, pasted, edit_->maxLength());
        if (text.isEmpty()) return;
        QToolTip::showText(edit_->mapToGlobal(QPoint(0, edit_->height())), text, edit_, QRect(), kNoteMs);
    }

    QLineEdit* edit_;
    QString before_;
    Mode mode_ = kTyped;
};

}  // namespace

QString PasteCutNote(const QString& before, const QString& now, const QString& pasted, int limit) {
    if (pasted.isEmpty() || now.size() < limit) return QString();
    // A paste keeps its beginning and loses the rest; the whole of it in the edit is no cut.
    const QString inserted = Inserted(before, now);
    if (inserted.size() >= pasted.size() || !pasted.startsWith(inserted)) return QString();
    return ContactFilled(kMsgPasteCut, {QString::number(limit), pasted.mid(inserted.size())});
}

int StoredLength(const QString& text) {
    int bytes = 0;
    for (QChar c : text) bytes += IsBreak(c) ? kLineBreakBytes : 1;
    return bytes;
}

void LimitLineEdit(QLineEdit* edit, int limit, const QString& shown) {
    // QLineEdit's own maximum when there is no limit.
    constexpr int kNoLimit = 32767;
    edit->setMaxLength(limit > 0 ? std::max(limit, static_cast<int>(shown.size())) : kNoLimit);
    // One watch an edit, however often its limit is set.
    if (limit > 0 && !edit->property(kWatchedProperty).toBool()) {
        edit->setProperty(kWatchedProperty, true);
        new PasteWatch(edit);
    }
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
    const QString left = cursor.selectedText();
    cursor.removeSelectedText();
    cutting_ = false;
    // A paste cut short is told beside the edit, as a line edit's is; a key that does not fit is not.
    if (added >= 2) {
        QString note = ContactFilled(kMsgPasteCut, {QString::number(limit_), left});
        note.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
        QToolTip::showText(edit_->mapToGlobal(QPoint(0, edit_->height())), note, edit_, QRect(), kNoteMs);
    }
}

}  // namespace rt
