// Windows whose monitor is unplugged, or shrinks, while they are shown,
// maximised or icons come back inside a monitor that remains; windows on
// monitors that remain, and all of them when a monitor is added, stay where
// the user put them. One piece for the window fitters of both programs,
// which tell it about their windows through FollowRules.
#pragma once

#include <QMargins>
#include <QRect>
#include <QRegion>

#include <vector>

class QScreen;
class QWidget;

namespace desktop {

struct FollowRules {
    // A window its program placed and follows.
    bool (*followed)(const QWidget&) = nullptr;
    // Maximised, full screen or an icon: the window manager's place.
    bool (*placedByManager)(const QWidget&) = nullptr;
    QMargins (*frame)(const QWidget&) = nullptr;
    // The tests' one monitor, or an empty rectangle.
    QRect (*testArea)() = nullptr;
    // Places the window's frame inside `area` (logical pixels, the available
    // area of the monitor that takes it) as near `wanted` as it fits; ratio:
    // that monitor's device pixels to a logical one.
    void (*place)(QWidget&, const QRect& area, const QPoint& wanted, qreal ratio) = nullptr;
    // Puts the window's frame at `topLeft` (logical pixels) as it stands.
    void (*moveTo)(QWidget&, const QPoint& topLeft) = nullptr;
};

// A monitor as Qt has it. Qt counts each monitor's logical pixels from the
// monitor's top-left corner in device pixels, so at 150 or 200 % the
// monitors' logical rectangles have gaps between them, and a window's
// logical place depends on the monitor it was counted with: its screen,
// which Qt changes when the window's monitor goes, but counts the place
// with again only once the window moves.
struct Monitor {
    const QScreen* screen;
    QRect rect;  // logical pixels
    qreal ratio;
    QRect Device(const QRect& r) const;
    QRect Logical(const QRect& d) const;
};
using Layout = std::vector<Monitor>;

// The program's rules; then, once, the monitors are watched from now on.
void UseRules(const FollowRules& rules);
void FollowMonitors(QObject* owner);
// The monitors now (the tests' area stands in for them).
Layout Monitors();
// The monitors changed from `before` to now.
void LayoutChanged(Layout before);
// The tests' area `current` becomes `area`: a new area in place of another
// stands for the monitors' layout changing.
void SetTestArea(QRect& current, const QRect& area);

// Hooks of the program's fitter: a window opened afresh forgets what went;
// its state changed from `oldState` (back from its icon too, which Qt may
// report before or after the window's show); it moved or changed size.
void Forget(QWidget& w);
void StateChanged(QWidget& w, Qt::WindowStates oldState);
void Moved(QWidget& w);
// Whether the look after an un-maximise is still to come.
bool Pending(const QWidget& w);

// A window larger than the room is made no larger; a dialog whose controls
// then no longer fit moves them into a scroll area.
void ShrinkTo(QWidget& w, const QSize& room);

}  // namespace desktop
