#pragma once
// Each interface language with a translation of each direction that has no text in the content
// database: 1 (left to right) and 16 (right to left). English comes back at the end.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Classes/Core/ChapterInfo.h"
#include "tests/support/ScopedInterfaceLanguage.h"

// What stands in place of a translation without text, in the interface language's own words.
inline std::string translationNotAvailableIn(const std::string& language) {
    return language == "ar" ? "هذه الترجمة غير متوفرة" : "This translation is not available";
}

inline void inEachLanguageWithoutText(sqlite3* content,
                                      const std::function<void(const std::string& language, int translation)>& check) {
    ScopedInterfaceLanguage language;
    for (const char* name : {"en", "ar"})
        for (int translation : {1, 16}) {
            SCOPED_TRACE(std::string(name) + ", translation " + std::to_string(translation));
            ASSERT_FALSE(ChapterInfo::hasTranslationText(content, translation));
            language.use(name);
            check(name, translation);
            if (::testing::Test::HasFatalFailure()) return;
        }
}
