#pragma once
// What the reading screen shows, as the tests of its returns read it: the verse at the top of its
// verse area, and the whole display.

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

}  // namespace reading_shown
