// The contact window's size and place, kept in the working folder (window.ini beside sqlparams.dat)
// from one run to the next (the first window's; it comes back maximised when it was). Each open window
// holds one of a few cascade places: the first opens where the window was last, a second one step
// down and to the right of it, and so on, so that two windows never open exactly over each other. A
// window started outside a working folder keeps nothing.
#pragma once
#include <QObject>
#include <QPoint>
#include <QString>

class QWidget;

namespace rt {

class WindowPlace : public QObject {
public:
    // window: a top-level window; its place is read before it is first shown and written when it hides.
    explicit WindowPlace(QWidget* window);
    ~WindowPlace() override;

    // The cascade place this window holds (0 for the first), -1 while it is hidden.
    int cascade() const { return cascade_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restore();
    void save();
    void release();

    QWidget* window_;
    int cascade_ = -1;
    int lock_ = -1;
};

// The place file of the working folder (window.ini), empty outside one; other windows keep their
// sizes there too.
QString WindowPlaceFile();

// The distance in pixels between two cascade places, down and to the right.
constexpr int kCascadeStep = 32;

}  // namespace rt
