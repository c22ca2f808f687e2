#pragma once
// The whole program with its real screens, in a language on the phone or the tablet, and the
// bookmark list of all groups reached through the Bookmarks tab.

#include <string>

#include "Classes/Core/ChapterInfo.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"

struct Setting {
    const char* language;
    bool tablet;
};

inline std::string settingName(const testing::TestParamInfo<Setting>& info) {
    return std::string(info.param.language) + (info.param.tablet ? "Tablet" : "Phone");
}

class BatchEditTest : public InterfaceLanguageTest, public testing::WithParamInterface<Setting> {
protected:
    std::string language() const override { return GetParam().language; }
    bool tablet() const override { return GetParam().tablet; }

    sqlite3* db() const { return shell->dbConnection(); }
    int bookmarkCount() const { return ChapterInfo::getBookmarkCount(db(), -1, -1); }

    BookmarksViewController& allBookmarks() {
        tapRow(static_cast<UITableView&>(groups()), NSIndexPath{0, 0});
        auto* list = dynamic_cast<BookmarksViewController*>(tab(1)->topViewController());
        EXPECT_NE(list, nullptr);
        RunLoop::main().runUntil([&] { return !list->loadingBookmarks() && !list->sections().empty(); }, 20);
        settle();
        return *list;
    }
    void turn(UIDeviceOrientation o) {
        backend->rotate(o);
        settle();
    }
    void tapInk(UIView& view) {
        backend->tap(screen_touches::inkCentre(*backend, view));
        settle();
    }
};
