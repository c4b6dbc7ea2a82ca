// Keeps the guide window: one per program, a text browser over the guide's local HTML page, links
// within the guide followed in it and any other handed to the desktop, a find box that goes round
// the page, Escape to close.
#include "app/guide_window.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

#include "app/contact_runtime.h"
#include "contacts/contact_catalog.h"
#include "platform/desktop.h"
#include "runtime/env/catalog_builtin.h"

namespace rt {

namespace {

// The window's first size: a page of text at a reading width, within this share of the screen.
constexpr int kReadingWidth = 780, kReadingHeight = 820;
constexpr double kScreenShare = 0.9;

// A text of the catalog without its mnemonic mark, for captions and names read aloud.
QString Plain(const char* code) {
    QString text = ContactText(code);
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text.trimmed();
}

// The page's HTML5 blocks that Qt's rich text does not know (it would run a picture into the line
// of the heading before it) become the paragraphs and divisions it does.
constexpr const char* kBlockTags[][2] = {{"<figure>", "<p>"}, {"</figure>", "</p>"}, {"<nav>", "<div>"}, {"</nav>", "</div>"}};

class GuideBrowser : public QTextBrowser {
public:
    QVariant loadResource(int type, const QUrl& name) override {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource || !name.isLocalFile()) return resource;
        QString html = resource.typeId() == QMetaType::QString ? resource.toString() : QString::fromUtf8(resource.toByteArray());
        for (const auto& tag : kBlockTags) html.replace(QLatin1String(tag[0]), QLatin1String(tag[1]), Qt::CaseInsensitive);
        return html;
    }
};

}  // namespace

QPointer<GuideWindow> GuideWindow::current_;

GuideWindow* GuideWindow::Current() { return current_.data(); }

GuideWindow* GuideWindow::ShowAt(QWidget* owner, const QString& page, const QString& anchor) {
    // The guide belongs to the window in front: a window of another owner would be blocked by it.
    if (current_ != nullptr && current_->parentWidget() != owner) delete current_.data();
    if (current_ == nullptr) current_ = new GuideWindow(owner);
    GuideWindow* window = current_.data();
    QUrl url = QUrl::fromLocalFile(page);
    url.setFragment(anchor);
    window->open(url);
    window->show();
    window->raise();
    window->activateWindow();
    // Once the window has its size the section is scrolled to the top again: a page laid out
    // before it was shown scrolls by the width it had then.
    QTimer::singleShot(0, window, [window, anchor] { window->browser_->scrollToAnchor(anchor); });
    return window;
}

GuideWindow::GuideWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("guideWindow"));
    setWindowTitle(Plain(kMsgMenuManual));

    auto* findLabel = new QLabel(ContactText(kMsgGuideFind));
    find_ = new QLineEdit;
    find_->setObjectName(QStringLiteral("guideFind"));
    find_->setClearButtonEnabled(true);
    find_->setAccessibleName(Plain(kMsgGuideFind));
    findLabel->setBuddy(find_);
    auto* previous = new QPushButton(ContactText(kMsgGuideFindPrevious));
    auto* next = new QPushButton(ContactText(kMsgGuideFindNext));
    back_ = new QPushButton(ContactText(kMsgGuideBack));
    back_->setEnabled(false);
    outside_ = new QPushButton(ContactText(kMsgGuideOutside));
    outside_->setObjectName(QStringLiteral("guideOutside"));
    auto* close = new QPushButton(ContactText(kMsgGuideClose));
    for (QPushButton* button : {previous, next, back_, outside_, close}) button->setAutoDefault(false);

    browser_ = new GuideBrowser;
    browser_->setObjectName(QStringLiteral("guideText"));
    // Links are followed here: those of the guide in this window, any other by the desktop.
    browser_->setOpenLinks(false);
    browser_->setAccessibleName(windowTitle());
    browser_->setAccessibleDescription(ContactText(kMsgGuideDescription));

    note_ = new QLabel;
    note_->setObjectName(QStringLiteral("guideNote"));
    note_->setWordWrap(true);
    note_->hide();

    auto* bar = new QHBoxLayout;
    bar->addWidget(findLabel);
    bar->addWidget(find_, 1);
    bar->addWidget(previous);
    bar->addWidget(next);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addStretch(1);
    buttons->addWidget(outside_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(note_);
    layout->addWidget(browser_, 1);
    layout->addLayout(buttons);
    // Reading order: the find, then the page, then what is done with it.
    setTabOrder(find_, previous);
    setTabOrder(previous, next);
    setTabOrder(next, browser_);
    setTabOrder(browser_, back_);
    setTabOrder(back_, outside_);
    setTabOrder(outside_, close);

    connect(find_, &QLineEdit::returnPressed, this, [this] {
        findNext(QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    });
    connect(find_, &QLineEdit::textChanged, this, [this] { setNote(QString()); });
    connect(previous, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(next, &QPushButton::clicked, this, [this] { findNext(false); });
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, this, &GuideWindow::followLink);
    connect(outside_, &QPushButton::clicked, this, &GuideWindow::openOutside);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* findKey = new QShortcut(QKeySequence::Find, this);
    connect(findKey, &QShortcut::activated, this, [this] {
        find_->setFocus(Qt::ShortcutFocusReason);
        find_->selectAll();
    });
    auto* nextKey = new QShortcut(QKeySequence::FindNext, this);
    connect(nextKey, &QShortcut::activated, this, [this] { findNext(false); });
    auto* previousKey = new QShortcut(QKeySequence::FindPrevious, this);
    connect(previousKey, &QShortcut::activated, this, [this] { findNext(true); });

    // A reading size, on the owner's screen, centred over the owner when it fits.
    QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, kReadingWidth, kReadingHeight);
    const QSize size(std::min(kReadingWidth, static_cast<int>(room.width() * kScreenShare)),
                     std::min(kReadingHeight, static_cast<int>(room.height() * kScreenShare)));
    resize(size);
    const QPoint centre = owner != nullptr ? owner->frameGeometry().center() : room.center();
    move(std::clamp(centre.x() - size.width() / 2, room.left(), std::max(room.left(), room.right() - size.width())),
         std::clamp(centre.y() - size.height() / 2, room.top(), std::max(room.top(), room.bottom() - size.height())));
    browser_->setFocus();
}

QString GuideWindow::section() const { return browser_->source().fragment(); }

void GuideWindow::open(const QUrl& url) {
    // The same page at another section only scrolls; another page is read.
    if (browser_->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment) &&
        !url.fragment().isEmpty()) {
        browser_->setSource(url);
        browser_->scrollToAnchor(url.fragment());
    } else {
        browser_->setSource(url);
    }
    setNote(QString());
}

void GuideWindow::followLink(const QUrl& link) {
    const QUrl url = browser_->source().resolved(link);
    if (url.isLocalFile()) {
        open(url);
        return;
    }
    if (!DesktopOpenUrl(url.toString(QUrl::FullyEncoded).toStdU16String()))
        setNote(ContactText(kMsgGuideNotOpened).replace(QLatin1String("%s"), url.toString()));
}

void GuideWindow::openOutside() {
    const QUrl url = browser_->source();
    if (!DesktopOpenUrl(url.toString(QUrl::FullyEncoded).toStdU16String()))
        setNote(ContactText(kMsgGuideNotOpened).replace(QLatin1String("%s"), url.toLocalFile()));
}

bool GuideWindow::findNext(bool backward) {
    const QString text = find_->text();
    if (text.isEmpty()) return false;
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (browser_->find(text, flags)) {
        setNote(QString());
        return true;
    }
    // Round the page once: from the other end.
    const QTextCursor kept = browser_->textCursor();
    QTextCursor from(browser_->document());
    from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    browser_->setTextCursor(from);
    if (browser_->find(text, flags)) {
        setNote(QString());
        return true;
    }
    browser_->setTextCursor(kept);
    setNote(ContactText(kMsgGuideNotFound).replace(QLatin1String("%s"), text));
    return false;
}

void GuideWindow::setNote(const QString& text) {
    note_->setText(text);
    note_->setVisible(!text.isEmpty());
    // A screen reader reads the note with the find box, where the keys are.
    find_->setAccessibleDescription(text);
}

void GuideWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace rt
