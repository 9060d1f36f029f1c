#include "desktop/monitor_follow.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace desktop {

namespace {

// The part of the monitors (in device pixels) gone while the window was an
// icon or maximised: its own place is looked at once it is back.
constexpr char kGone[] = "desktopGone";
// Where the user left the window (its frame, in device pixels) as it became
// an icon: the window manager may move the icon meanwhile, as openbox moves
// one whose monitor is unplugged to show a tenth of it on another.
constexpr char kLeftAt[] = "desktopLeftAt";
constexpr char kUnmaximisedTimer[] = "desktopUnmaximised";
// How long an un-maximised window's place must stay put before it is looked at.
constexpr int kSettleMs = 100;

FollowRules rules;

// The monitors as last seen.
Layout& seen() {
    static Layout layout;
    return layout;
}

QRegion DeviceArea(const Layout& layout) {
    QRegion all;
    for (const Monitor& m : layout) all += m.Device(m.rect);
    return all;
}

// The window's outer rectangle in device pixels, counted with its monitor in `layout`.
QRect DeviceRect(const QWidget& w, const Layout& layout) {
    const QRect outer = w.geometry().marginsAdded(rules.frame(w));
    const QScreen* screen = rules.testArea().isEmpty() && w.windowHandle() ? w.windowHandle()->screen() : nullptr;
    for (const Monitor& m : layout)
        if (m.screen == screen) return m.Device(outer);
    return outer;
}

// The monitor of `layout` showing most of `device`, else the closest; null
// when there is none.
const Monitor* Nearest(const Layout& layout, const QRect& device) {
    const Monitor* to = nullptr;
    std::pair<qint64, int> best;  // the part shown, less the distance
    for (const Monitor& m : layout) {
        const QRect d = m.Device(m.rect), common = d.intersected(device);
        const QPoint c = device.center();
        const QPoint nearest(std::clamp(c.x(), d.left(), d.right()), std::clamp(c.y(), d.top(), d.bottom()));
        const std::pair<qint64, int> score{qint64(common.width()) * common.height(), -(c - nearest).manhattanLength()};
        if (!to || score > best) {
            to = &m;
            best = score;
        }
    }
    return to;
}

// Fits a window whose monitor went inside the nearest one left. `device`:
// where it stood.
void FitToNearest(QWidget& w, const QRect& device) {
    const Layout now = Monitors();
    const Monitor* to = Nearest(now, device);
    if (!to) return;
    const QRect area = rules.testArea().isEmpty() ? to->screen->availableGeometry() : rules.testArea();
    rules.place(w, area, to->Logical(device).topLeft(), to->ratio);
}

// Whether the window stands on a monitor gone while it was an icon or
// maximised (and not back); it forgets what went.
bool OnGoneMonitor(QWidget& w) {
    const Layout now = Monitors();
    const QRegion gone = w.property(kGone).value<QRegion>() - DeviceArea(now);
    Forget(w);
    return gone.intersects(DeviceRect(w, now));
}

// Back from its icon, decided once whichever Qt reports first, the show or
// the end of the icon state, and from where the user left it, not where the
// window manager moved the icon meanwhile: there again, where every monitor
// it stood on is still there or back; else inside the nearest monitor left.
// Where no monitor went, the window manager's place stands: nothing moves.
void BackFromIcon(QWidget& w) {
    const Layout now = Monitors();
    const QRegion went = w.property(kGone).value<QRegion>(), all = DeviceArea(now);
    const QRect here = DeviceRect(w, now);
    const QVariant leftAt = w.property(kLeftAt);
    const QRect left = leftAt.isValid() ? leftAt.toRect() : here;
    Forget(w);
    if (went.isEmpty() && all.intersects(here)) return;
    if ((went - all).intersects(left) || !all.intersects(left))
        FitToNearest(w, left);
    else if (here.topLeft() != left.topLeft())
        rules.moveTo(w, Nearest(now, left)->Logical(left).topLeft());
}

bool Shown(const QWidget& w) { return w.isVisible() && !rules.placedByManager(w); }

// The dialog's laid-out controls move into a scroll area that takes the
// dialog's place; once only.
void MakeScrollable(QDialog& dialog) {
    QLayout* controls = dialog.layout();
    if (!controls || dialog.property("desktopScrolls").toBool()) return;
    dialog.setProperty("desktopScrolls", true);
    auto* inner = new QWidget;
    inner->setLayout(controls);  // takes the layout and its widgets off the dialog
    auto* area = new QScrollArea(&dialog);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(inner);
    auto* outer = new QVBoxLayout(&dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    dialog.setMinimumSize(0, 0);
    dialog.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

}  // namespace

QRect Monitor::Device(const QRect& r) const {
    return {rect.topLeft() + (r.topLeft() - rect.topLeft()) * ratio, r.size() * ratio};
}

QRect Monitor::Logical(const QRect& d) const {
    return {rect.topLeft() + (d.topLeft() - rect.topLeft()) / ratio, d.size() / ratio};
}

Layout Monitors() {
    if (rules.testArea && !rules.testArea().isEmpty()) return {{nullptr, rules.testArea(), 1.0}};
    Layout all;
    for (const QScreen* s : QGuiApplication::screens()) all.push_back({s, s->geometry(), s->devicePixelRatio()});
    return all;
}

// When monitors go (or shrink), a shown window that stood on what went, in
// whole or in part, is fitted inside the nearest one left; one that is an
// icon or maximised keeps what went, for when it is back.
void LayoutChanged(Layout before) {
    seen() = Monitors();
    const QRegion lost = DeviceArea(before) - DeviceArea(seen());
    if (lost.isEmpty() || !rules.followed) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!rules.followed(*w) || !(w->isVisible() || w->isMinimized())) continue;
        if (!Shown(*w))
            w->setProperty(kGone, w->property(kGone).value<QRegion>() + lost);
        else if (const QRect device = DeviceRect(*w, before); lost.intersects(device))
            FitToNearest(*w, device);
    }
}

void SetTestArea(QRect& current, const QRect& area) {
    const bool changed = !current.isEmpty() && !area.isEmpty();
    const Layout before = Monitors();
    current = area;
    LayoutChanged(changed ? before : Monitors());
}

void UseRules(const FollowRules& given) { rules = given; }

void FollowMonitors(QObject* owner) {
    static bool following = false;
    seen() = Monitors();
    if (following) return;
    following = true;
    auto watch = [owner](QScreen* s) {
        QObject::connect(s, &QScreen::geometryChanged, owner, [] { LayoutChanged(seen()); });
    };
    for (QScreen* s : QGuiApplication::screens()) watch(s);
    QObject::connect(qApp, &QGuiApplication::screenAdded, owner, [watch](QScreen* s) {
        watch(s);
        LayoutChanged(seen());
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, owner, [] { LayoutChanged(seen()); });
}

void Forget(QWidget& w) {
    w.setProperty(kGone, QVariant());
    w.setProperty(kLeftAt, QVariant());
}

// Made an icon: where the user left it is kept. Back from it: see
// BackFromIcon. Un-maximised, once its place has settled: fitted if it
// stands on a gone monitor.
void StateChanged(QWidget& w, Qt::WindowStates oldState) {
    constexpr Qt::WindowStates kIcon = Qt::WindowMinimized, kFilling = Qt::WindowMaximized | Qt::WindowFullScreen;
    const Qt::WindowStates state = w.windowState();
    if (!rules.followed || !rules.followed(w)) return;
    if (!(oldState & kIcon) && (state & kIcon)) {
        w.setProperty(kLeftAt, oldState & kFilling ? QVariant() : QVariant(DeviceRect(w, Monitors())));
        return;
    }
    if ((oldState & kIcon) && !(oldState & kFilling) && !(state & kIcon)) {
        if (Shown(w)) BackFromIcon(w);
        return;
    }
    if (!Shown(w) || !w.property(kGone).isValid() || !(oldState & kFilling)) return;
    auto* check = w.findChild<QTimer*>(QLatin1String(kUnmaximisedTimer), Qt::FindDirectChildrenOnly);
    if (!check) {
        check = new QTimer(&w);
        check->setObjectName(QLatin1String(kUnmaximisedTimer));
        check->setSingleShot(true);
        check->setInterval(kSettleMs);
        QObject::connect(check, &QTimer::timeout, &w, [&w] {
            if (Shown(w) && OnGoneMonitor(w)) FitToNearest(w, DeviceRect(w, Monitors()));
        });
    }
    check->start();
}

void Moved(QWidget& w) {
    if (auto* check = w.findChild<QTimer*>(QLatin1String(kUnmaximisedTimer), Qt::FindDirectChildrenOnly);
        check && check->isActive())
        check->start();
}

bool Pending(const QWidget& w) {
    const auto* check = w.findChild<QTimer*>(QLatin1String(kUnmaximisedTimer), Qt::FindDirectChildrenOnly);
    return check && check->isActive();
}

void ShrinkTo(QWidget& w, const QSize& room) {
    const QSize inner = w.size();
    if (inner.width() <= room.width() && inner.height() <= room.height()) return;
    const QSize fitted = inner.boundedTo(room);
    if (auto* dialog = qobject_cast<QDialog*>(&w);
        dialog && (dialog->minimumSizeHint().width() > fitted.width() ||
                   dialog->minimumSizeHint().height() > fitted.height() || dialog->minimumWidth() > fitted.width() ||
                   dialog->minimumHeight() > fitted.height()))
        MakeScrollable(*dialog);
    w.setMinimumSize(w.minimumSize().boundedTo(fitted));
    w.resize(fitted);
}

}  // namespace desktop
