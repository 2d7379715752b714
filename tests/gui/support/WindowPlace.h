#pragma once
// The main window as the window tests start from it: placed and laid out as start-up leaves it,
// and shown with the focus.

#include <QRect>
#include <QTest>

#include "forms/gui/MainWindow.h"
#include "timeline/Layout.h"

namespace tw {

// The window as start-up leaves it: at the stored place, 7470 twips wide, in one of its two
// heights, with the width-dependent controls laid out.
inline void Place(MainWindow& w, bool expanded)
{
    w.SetWindowRect(QRect(1500, 900, 7470, expanded ? ExpandedHeight : CompactHeight));
    w.ApplyLayout(WindowLayout{7470, expanded ? ExpandedHeight : CompactHeight, 7250, 3755});
    w.SetEditControlsEnabled(expanded);
}

inline void ShowActive(MainWindow& w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace tw
