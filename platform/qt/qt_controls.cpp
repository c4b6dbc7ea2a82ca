// The child controls of runtime windows on the Qt desktop: labels, edits, check boxes, push buttons,
// list boxes, progress bars and the painted text panel, and the operations on them.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_handles.h"
#include "platform/qt/qt_registry.h"

namespace rt {

namespace {

// A grey panel with lines of white text, each centred across the panel and the block of lines
// centred from top to bottom (never starting above the top).
class TextPanel final : public QWidget {
public:
    // Creates a Qt widget for each kind of runtime control, registers it with its parent window
    // and id, and later finds it again by handle. ControlCreate builds and places the widget,
    // gives edits and lists a screen-reader name from the label before them, and registers an
    // entry whose kind every later call checks before casting. Button clicks and list
    // double-clicks reach the runtime as command events sent to the parent window with the
    // control's id. The text panel keeps its own lines and paints them itself.
    explicit TextPanel(QWidget* parent) : QWidget(parent) {}
    // Every text change for a panel ends here, from ControlCreate, ControlSetText and
    // PanelSetLines; update() only schedules a repaint, so the new lines appear on the next paint
    // event.
    void SetLines(QStringList lines) {
        lines_ = std::move(lines);
        update();
    }
    QStringList lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        p.setPen(Qt::white);
        p.setFont(font());
        const QFontMetrics fm(font());
        // With a font 16 pixels high and 3 lines the block is 48; a panel 100 high starts at (100
        // - 48) / 2 = 26, and one 30 high would give -9, which std::max raises to 0 so the first
        // line stays visible and the last ones are cut off at the bottom.
        const int block = fm.height() * static_cast<int>(lines_.size());
        int y = std::max(0, (height() - block) / 2);
        for (const QString& line : lines_) {
            // Each line gets a full-width row one font height tall, so horizontal centring is per
            // line.
            p.drawText(QRect(0, y, width(), fm.height()), Qt::AlignHCenter | Qt::AlignVCenter, line);
            y += fm.height();
        }
    }

private:
    QStringList lines_;
};

// Carries the control's id and the notify code to the parent window's handler through QtDispatch;
// the control's own handle is not part of the event.
void SendCommand(WinHandle window, std::uint16_t id, std::uint16_t notify) {
    WinEvent e;
    e.type = WinEventType::kCommand;
    e.id = id;
    e.notify = notify;
    QtDispatch(window, e);
}

template <typename T>
T* As(WinHandle control, ControlKind kind) {
    // Null for an unknown handle, for a window, or for a control of another kind, so each caller
    // quietly does nothing on a wrong handle. The static_cast is sound only because the entry's
    // kind was set by ControlCreate for the widget type built for that kind.
    QtEntry* e = QtEntryOf(control);
    if (e == nullptr || e->is_window || e->kind != kind) return nullptr;
    return static_cast<T*>(e->widget.data());
}

// A field of a runtime form is named for screen readers by the label placed before it (the form's
// own order: a label, then its field), and is that label's buddy; a list without a label of its own
// takes its window's caption. The name is spoken without the mnemonic marker and the closing colon.
void NameByLabel(QWidget* parent, QWidget* field) {
    QLabel* label = nullptr;
    const QObjectList& children = parent->children();
    // Children are walked from the newest back; the field was created with this parent, so it is
    // already the last child and is skipped.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (*it == field) continue;
        if (auto* candidate = qobject_cast<QLabel*>(*it)) {
            // The nearest label is taken only while it has no buddy; a label already tied to an
            // earlier field stops the search without a name.
            if (candidate->buddy() == nullptr) label = candidate;
            break;
        }
        // Another field came after the last label: that label is already spoken for.
        if ((*it)->isWidgetType() && static_cast<QWidget*>(*it)->focusPolicy() != Qt::NoFocus) break;
    }
    // An edit with no free label gets an empty name and is left unnamed.
    QString name = label != nullptr ? label->text() : (qobject_cast<QListWidget*>(field) != nullptr
                                                           ? parent->window()->windowTitle() : QString());
    if (label != nullptr) label->setBuddy(field);
    // For a label text of "&Name: " this gives "Name: ", then "Name:", then "Name"; the
    // description below keeps the label's text unchanged, marker included.
    name.remove(QLatin1Char('&'));
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    if (name.trimmed().isEmpty()) return;
    field->setAccessibleName(name.trimmed());
    field->setAccessibleDescription(label != nullptr ? label->text() : name.trimmed());
}

}  // namespace

WinHandle QtDesktop::ControlCreate(const ControlRequest& request) {
    QWidget* parent = QtContentOf(request.parent);
    // A parent handle with no content widget creates nothing.
    if (parent == nullptr) return kNoWindow;
    const QString text = QtString(request.text);
    // Only labels and edits use this; right alignment needs kStyleRightAlign, and text is always
    // centred vertically.
    const Qt::Alignment align =
        ((request.style & kStyleRightAlign) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    QWidget* w = nullptr;
    switch (request.kind) {
        case ControlKind::kLabel: {
            auto* label = new QLabel(parent);
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
            label->setAlignment(align);
            w = label;
            break;
        }
        case ControlKind::kEdit: {
            auto* edit = new QLineEdit(parent);
            edit->setText(text);
            edit->setAlignment(align);
            edit->setFrame((request.style & kStyleBorder) != 0);
            if (request.style & kStylePassword) edit->setEchoMode(QLineEdit::Password);
            if (request.style & kStyleReadOnly) edit->setReadOnly(true);
            // A limit of 0 leaves the edit's own maximum length in place.
            if (request.limit != 0) edit->setMaxLength(request.limit);
            w = edit;
            break;
        }
        case ControlKind::kCheckBox: w = new QCheckBox(text, parent); break;
        case ControlKind::kButton: {
            auto* button = new QPushButton(text, parent);
            // Enter on a focused button presses it, as Space does.
            button->setAutoDefault(true);
            if (request.style & kStyleDefault) button->setDefault(true);
            w = button;
            break;
        }
        case ControlKind::kListBox: {
            auto* list = new QListWidget(parent);
            list->setFrameShape((request.style & kStyleBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
            list->setUniformItemSizes(true);
            w = list;
            break;
        }
        case ControlKind::kProgressBar: {
            auto* bar = new QProgressBar(parent);
            bar->setTextVisible(false);
            // The bar reads as a percentage until ProgressSetRange sets another maximum.
            bar->setRange(0, 100);
            bar->setValue(0);
            w = bar;
            break;
        }
        case ControlKind::kTextPanel: {
            auto* panel = new TextPanel(parent);
            if (!text.isEmpty()) panel->SetLines(text.split(QLatin1Char('\n')));
            w = panel;
            break;
        }
    }
    w->setGeometry(request.rect.x, request.rect.y, request.rect.width, request.rect.height);
    // Naming happens before registration and before show, while the new field is still the
    // parent's last child.
    if (request.kind == ControlKind::kEdit || request.kind == ControlKind::kListBox) NameByLabel(parent, w);
    QtEntry entry;
    entry.window = request.parent;
    entry.id = request.id;
    entry.proc = request.proc;
    entry.kind = request.kind;
    const WinHandle h = QtRegister(w, entry);
    const WinHandle window = request.parent;
    const std::uint16_t id = request.id;
    // The lambdas keep the parent handle and id by value, so the events name the control by id
    // rather than by its widget.
    if (auto* button = qobject_cast<QPushButton*>(w))
        QObject::connect(button, &QPushButton::clicked, [window, id] { SendCommand(window, id, kNotifyClicked); });
    if (auto* list = qobject_cast<QListWidget*>(w))
        QObject::connect(list, &QListWidget::itemDoubleClicked,
                         [window, id](QListWidgetItem*) { SendCommand(window, id, kNotifyDoubleClick); });
    w->show();
    return h;
}

std::uint16_t QtDesktop::ControlId(WinHandle control) {
    QtEntry* e = QtEntryOf(control);
    // 0 for an unknown handle and for a window.
    return e != nullptr && !e->is_window ? e->id : 0;
}

WinHandle QtDesktop::ControlById(WinHandle window, std::uint16_t id) {
    QWidget* content = QtContentOf(window);
    if (content == nullptr) return kNoWindow;
    // Only direct children of the content widget are searched, and the first one with the id wins;
    // unregistered children and windows are passed over.
    for (QObject* child : content->children()) {
        const WinHandle h = QtHandleOf(child);
        QtEntry* e = QtEntryOf(h);
        if (e != nullptr && !e->is_window && e->id == id) return h;
    }
    return kNoWindow;
}

WinHandle QtDesktop::ControlWindow(WinHandle handle) {
    QtEntry* e = QtEntryOf(handle);
    // Returns the window recorded at registration; kNoWindow for an unknown handle.
    return e != nullptr ? e->window : kNoWindow;
}

void QtDesktop::ControlSetText(WinHandle control, const std::u16string& text) {
    QtEntry* e = QtEntryOf(control);
    if (e == nullptr || e->is_window) return;
    const QString t = QtString(text);
    // List boxes and progress bars have no text here and are left unchanged.
    switch (e->kind) {
        case ControlKind::kLabel: static_cast<QLabel*>(e->widget.data())->setText(t); break;
        case ControlKind::kEdit: static_cast<QLineEdit*>(e->widget.data())->setText(t); break;
        case ControlKind::kCheckBox:
        case ControlKind::kButton: static_cast<QAbstractButton*>(e->widget.data())->setText(t); break;
        case ControlKind::kTextPanel: static_cast<TextPanel*>(e->widget.data())->SetLines(t.split(QLatin1Char('\n'))); break;
        default: break;
    }
}

std::u16string QtDesktop::ControlText(WinHandle control) {
    QtEntry* e = QtEntryOf(control);
    if (e == nullptr || e->is_window) return {};
    switch (e->kind) {
        case ControlKind::kLabel: return QtUtf16(static_cast<QLabel*>(e->widget.data())->text());
        case ControlKind::kEdit: return QtUtf16(static_cast<QLineEdit*>(e->widget.data())->text());
        case ControlKind::kCheckBox:
        case ControlKind::kButton: return QtUtf16(static_cast<QAbstractButton*>(e->widget.data())->text());
        // The lines are joined with '\n', so the text set through ControlSetText reads back the
        // same.
        case ControlKind::kTextPanel: return QtUtf16(static_cast<TextPanel*>(e->widget.data())->lines().join(QLatin1Char('\n')));
        default: return {};
    }
}

void QtDesktop::ControlSelectAll(WinHandle control) {
    if (auto* edit = As<QLineEdit>(control, ControlKind::kEdit)) edit->selectAll();
}

void QtDesktop::ControlSetChecked(WinHandle control, bool checked) {
    if (auto* box = As<QCheckBox>(control, ControlKind::kCheckBox)) box->setChecked(checked);
}

bool QtDesktop::ControlChecked(WinHandle control) {
    auto* box = As<QCheckBox>(control, ControlKind::kCheckBox);
    return box != nullptr && box->isChecked();
}

void QtDesktop::ControlSetFont(WinHandle control, const FontRequest& font) {
    if (QWidget* w = QtWidgetOf(control)) w->setFont(QtFontFor(font));
}

void QtDesktop::ListSetItems(WinHandle list, const std::vector<std::u16string>& items, int item_height) {
    auto* l = As<QListWidget>(list, ControlKind::kListBox);
    if (l == nullptr) return;
    // Existing items are removed before the new ones are added, so the list always holds exactly
    // the given items.
    l->clear();
    for (const std::u16string& item : items) {
        auto* it = new QListWidgetItem(QtString(item), l);
        // A width of 0 leaves the width to the list; only the row height is requested.
        if (item_height > 0) it->setSizeHint(QSize(0, item_height));
    }
    // After filling, ListCurrent reports 0; an empty list keeps no current row and reports -1.
    if (!items.empty()) l->setCurrentRow(0);
}

int QtDesktop::ListCurrent(WinHandle list) {
    auto* l = As<QListWidget>(list, ControlKind::kListBox);
    // -1 both for a handle that is not a list box and for a list with no current row.
    return l != nullptr ? l->currentRow() : -1;
}

void QtDesktop::ListSetCurrent(WinHandle list, int index) {
    if (auto* l = As<QListWidget>(list, ControlKind::kListBox)) l->setCurrentRow(index);
}

void QtDesktop::ProgressSetRange(WinHandle bar, int maximum) {
    // A negative maximum is raised to 0, giving the range 0 to 0.
    if (auto* b = As<QProgressBar>(bar, ControlKind::kProgressBar)) b->setRange(0, std::max(0, maximum));
}

void QtDesktop::ProgressSetPosition(WinHandle bar, int position) {
    if (auto* b = As<QProgressBar>(bar, ControlKind::kProgressBar)) b->setValue(position);
}

void QtDesktop::PanelSetLines(WinHandle panel, const std::vector<std::u16string>& lines) {
    auto* p = As<TextPanel>(panel, ControlKind::kTextPanel);
    if (p == nullptr) return;
    QStringList l;
    // Each entry becomes one panel line as given; unlike ControlSetText, nothing here is split on
    // '\n'.
    for (const std::u16string& line : lines) l << QtString(line);
    p->SetLines(l);
}

}  // namespace rt
