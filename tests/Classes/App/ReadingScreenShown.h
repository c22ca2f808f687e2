#pragma once
// What the reading screen shows, as the tests of its returns read it: the verse at the top of its
// verse area, and the whole display; and the long press that opens a verse's options panel.

#include "Classes/App/LumenoAppShell.h"
#include "Classes/Reading/SurahViewController.h"
#include "Classes/App/TabBarViewController.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScreenTouches.h"

namespace reading_shown {

// The verse whose Arabic row is at the top of the verse area.
inline int topVerse(SurahViewController& screen) {
    UITableView& table = *screen.tblVerses;
    const auto path = table.indexPathForRowAtPoint(CGPointMake(1, table.contentOffset().y + 1));
    return path ? screen.rowToVerse(path->row) : -1;
}

// The whole display as the reader sees it.
inline screen_pixels::Pixels wholeDisplay(HeadlessBackend& backend, LumenoAppShell& shell) {
    return screen_pixels::grab(backend, screen_touches::displayRect(*shell.tabBarController()->view()));
}

// A long press on the verse's Arabic row where it shows now; the finger is then taken away
// (cancelled), so no release selects the row that moved under it. The caller settles.
inline void holdVerse(HeadlessBackend& backend, SurahViewController& screen, int verse) {
    UITableView& table = *screen.tblVerses;
    const CGRect row = screen_touches::displayRect(table, table.rectForRowAtIndexPath(NSIndexPath{0, screen.verseToRow(verse)}));
    backend.touchDown(7, CGPointMake(CGRectGetMidX(row), row.origin.y + 20));
    backend.advance(600);
    backend.touchCancel(7);
}

}  // namespace reading_shown
