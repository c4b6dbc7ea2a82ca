// Edits that hold no more than their record fields store, so that nothing typed or pasted is cut
// when it is saved. A field stores bytes of Windows-1252, one a character; a multi-line field keeps
// its line breaks as CR LF, two bytes each.
#pragma once
#include <QObject>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace rt {

// The bytes a multi-line edit's text takes in its field: one a character, two a line break.
int StoredLength(const QString& text);

// Limits a single-line edit to limit characters (none for 0), yet never below the text it is about
// to show: a value read from a column longer than the field's width is shown whole. A paste cut
// short by the limit is told in a note beside the edit, with what was left out.
void LimitLineEdit(QLineEdit* edit, int limit, const QString& shown);

// The note's text for a paste into an edit that held before and holds now (at most limit characters),
// when the paste of pasted was cut short; empty when nothing of it was left out.
QString PasteCutNote(const QString& before, const QString& now, const QString& pasted, int limit);

// Keeps a multi-line edit within a field's bytes as a single-line edit's maximum length does: what
// a key or a paste would add beyond the limit is not inserted.
class PlainTextLimit : public QObject {
public:
    explicit PlainTextLimit(QPlainTextEdit* edit);
    // limit in stored bytes (0: none), never below the stored length of shown, the text the edit is
    // about to show.
    void setLimit(int limit, const QString& shown);
    int limit() const { return limit_; }

private:
    void onChange(int position, int removed, int added);

    QPlainTextEdit* edit_;
    int limit_ = 0;
    bool cutting_ = false;
};

}  // namespace rt
