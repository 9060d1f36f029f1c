// A window made an icon on the monitor `area`, beside one to its left that stays, is restored after the monitors
// change, in either order Qt may report it: the show (from an exposure) while still an icon, or the end of the icon
// state first. Both orders place it alike.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QExposeEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

inline void ExpectTheSamePlaceBackFromIconInEitherOrder(QWidget& w, const QRect& area, const QMargins& frame,
                                                        void (*setArea)(const QRect&), bool (*settled)(QWidget&)) {
    const QRect remaining = area.translated(-area.width(), 0);
    // The monitors after it became an icon; whether the window manager moved the icon to show a tenth on the one
    // left (as openbox does); whether it is fitted inside that one, else back where the user left it.
    const struct { QList<QRect> monitors; bool iconMoved, fitted; } cases[] = {
        {{remaining}, false, true}, {{remaining}, true, true}, {{remaining, area}, true, false}, {{}, false, false}};
    for (const auto& c : cases)
        for (const bool showFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.monitors.size() << " changes, moved " << c.iconMoved << ", shown first " << showFirst);
            setArea(area);
            w.setGeometry(QRect(area.topLeft() + QPoint(100, 150), w.size()));
            ASSERT_TRUE(settled(w));
            const QRect left = w.geometry().marginsAdded(frame);
            w.showMinimized();
            for (const QRect& monitor : c.monitors) setArea(monitor);
            if (c.iconMoved) w.setGeometry(w.geometry().translated(remaining.right() + 1 - left.width() / 10 - left.left(), 0));
            if (showFirst) {  // spontaneous, as the window system's are: sendEvent would make it not
                QExposeEvent exposed{QRegion(w.rect())};
                QSpontaneKeyEvent::setSpontaneous(&exposed);
                QCoreApplication::instance()->notify(w.windowHandle(), &exposed);
            }
            w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
            ASSERT_TRUE(settled(w));
            const QRect now = w.geometry().marginsAdded(frame);  // the offscreen platform may put it 2 pixels off
            EXPECT_TRUE(c.fitted ? remaining.adjusted(-2, -2, 2, 2).contains(now)
                                 : (now.topLeft() - left.topLeft()).manhattanLength() <= 2)
                << testing::PrintToString(now);
        }
    setArea(area);
}
