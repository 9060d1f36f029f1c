// A window made an icon on the monitor `area`, beside one to its left that stays, is restored after that monitor
// went (and maybe came back) and the window manager moved the icon to show a tenth on the one left, as openbox does.
// Qt may report the restore in either order: the show (from an exposure) while still an icon, or the end of the
// icon state first. Both place it alike: inside the monitor left, else, its monitor back, where the user left it.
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
    for (const bool back : {false, true})
        for (const bool showFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << "back " << back << ", shown first " << showFirst);
            setArea(area);
            w.setGeometry(QRect(area.topLeft() + QPoint(100, 150), w.size()));
            ASSERT_TRUE(settled(w));
            const QRect left = w.geometry().marginsAdded(frame);
            w.showMinimized();
            setArea(remaining);
            if (back) setArea(area);
            w.setGeometry(w.geometry().translated(remaining.right() + 1 - left.width() / 10 - left.left(), 0));
            if (showFirst) {  // spontaneous, as the window system's are: sendEvent would make it not
                QExposeEvent exposed{QRegion(w.rect())};
                QSpontaneKeyEvent::setSpontaneous(&exposed);
                QCoreApplication::instance()->notify(w.windowHandle(), &exposed);
            }
            w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
            ASSERT_TRUE(settled(w));
            const QRect now = w.geometry().marginsAdded(frame);  // the offscreen platform may put it 2 pixels off
            EXPECT_TRUE(back ? (now.topLeft() - left.topLeft()).manhattanLength() <= 2
                             : remaining.adjusted(-2, -2, 2, 2).contains(now))
                << testing::PrintToString(now);
        }
    setArea(area);
}
