// The user guide in a window of the program: the installed HTML page of the run's language in a text
// browser (its links, pictures and style), opened at a section, with a find box. The desktop's
// browser is only a button in it, so the guide shows on a desktop without one.
#pragma once
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace rt {

class GuideWindow : public QWidget {
    Q_OBJECT

public:
    // Shows page (a local HTML file) at the anchor in the program's one guide window, brought to the
    // front. owner: the window it was asked from (a modal question included), so that the guide takes
    // the keyboard and the mouse while that window is up; a guide open over another owner moves to it.
    static GuideWindow* ShowAt(QWidget* owner, const QString& page, const QString& anchor);
    // The guide window open now, or null.
    static GuideWindow* Current();

    QTextBrowser* browser() const { return browser_; }
    QLineEdit* findField() const { return find_; }
    QPushButton* browserButton() const { return outside_; }
    QLabel* note() const { return note_; }
    // The anchor of the section shown last (a link followed included).
    QString section() const;

    // Selects the next place of the find box's text after the selection (before it when backward),
    // going round the page once; false, with a note, when the page does not hold it.
    bool findNext(bool backward);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit GuideWindow(QWidget* owner);
    void open(const QUrl& url);
    void followLink(const QUrl& url);
    void openOutside();
    void setNote(const QString& text);

    QTextBrowser* browser_ = nullptr;
    QLineEdit* find_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* outside_ = nullptr;
    QLabel* note_ = nullptr;

    static QPointer<GuideWindow> current_;
};

}  // namespace rt
