// Registered defaults, device facts, the idle-timer hold and the shared glyph font.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "Classes/Core/LumenoSDKAppDelegate.h"
#include "Classes/GlyphEngine/ArabicFont.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"

namespace {

NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

class SettingsTest : public ::testing::Test {
protected:
    // Clears the delegate's cached facts before each test, because later tests show that answers
    // such as the language check and the tablet check are kept once worked out. Turning the idle
    // timer back on gives the sleep-hold tests a known starting point.
    void SetUp() override {
        LumenoSDKAppDelegate::resetCachedFactsForTesting();
        UIApplication::sharedApplication().setIdleTimerDisabled(false);
    }
    // Undoes what single tests change: the system version (set by the tablet/generation cases)
    // goes back to 5.1, and the start-script variable is removed, so later tests see neither.
    void TearDown() override {
        UIDevice::currentDevice().setSystemVersion("5.1");
        unsetenv("LUMENO_MIRROR_HOST");
    }
};

// The device's first language, with the IndexInArabic and PrefLang strings that initialize() is
// expected to register for it.
struct LanguageCase {
    const char* firstLanguage;
    const char* indexInArabic;
    const char* prefLang;
};

class RegisteredLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

// The device language list is the case's language first, then English. For example, "ar-SA" still
// yields YES and "ar", while "fr" falls back to "NO" and "en".
TEST_P(RegisteredLanguageTest, DeviceLanguageChoosesIndexAndInterfaceLanguage) {
    defaults().setArray(Value::Array{Value(GetParam().firstLanguage), Value("en")}, "AppleLanguages");
    // Without this reset, initialize() would reuse the language answer cached by an earlier case.
    LumenoSDKAppDelegate::resetCachedFactsForTesting();
    LumenoSDKAppDelegate::initialize();
    EXPECT_EQ(defaults().stringForKey("IndexInArabic"), GetParam().indexInArabic);
    EXPECT_EQ(defaults().stringForKey("PrefLang"), GetParam().prefLang);
}

INSTANTIATE_TEST_SUITE_P(Languages, RegisteredLanguageTest,
                         ::testing::Values(LanguageCase{"ar", "YES", "ar"}, LanguageCase{"ar-SA", "YES", "ar"},
                                           LanguageCase{"en-GB", "NO", "en"}, LanguageCase{"fr", "NO", "en"}),
                         [](const auto& info) {
                             // gtest parameter names allow only letters, digits and underscores,
                             // so "ar-SA" becomes "ar_SA".
                             std::string name = info.param.firstLanguage;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// Keys written before initialize() keep their stored value: CurrentTranslationv22 stays 7. Keys
// that were never stored read the registered values instead: reciter 1, HUDTranslation 10,
// AlKahfReminders true, and a non-null CurrentTafsir.
TEST_F(SettingsTest, RegistrationKeepsStoredValuesAndTypedReadsConvert) {
    defaults().setInteger(7, "CurrentTranslationv22");
    LumenoSDKAppDelegate::initialize();
    EXPECT_EQ(defaults().integerForKey("CurrentTranslationv22"), 7);
    EXPECT_EQ(defaults().integerForKey("CurrentReciterv22"), 1);
    EXPECT_TRUE(defaults().boolForKey("AlKahfReminders"));
    EXPECT_EQ(defaults().integerForKey("HUDTranslation"), 10);
    EXPECT_FALSE(defaults().objectForKey("CurrentTafsir").isNull());
    // Registered values are not written into the stored layer.
    EXPECT_EQ(defaults().storedValues().count("CurrentReciterv22"), 0u);
}

TEST_F(SettingsTest, MirrorHostsPointAtTheDemoMirrorUntilSetElsewhere) {
    defaults().setString("mirror.example:8080", "MirrorHost3");
    LumenoSDKAppDelegate::initialize();
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(defaults().stringForKey("MirrorHost" + std::to_string(n)).value_or(""), n == 3 ? "mirror.example:8080" : "127.0.0.1:8642")
            << n;
}

// setMirrorHosts writes one host into all seven keys. The word "demo" writes the demo mirror's
// address back into every one of them.
TEST_F(SettingsTest, MirrorHostsAreSetTogetherAndGoBackToTheDemoMirror) {
    LumenoSDKAppDelegate::initialize();
    LumenoSDKAppDelegate::setMirrorHosts("192.0.2.4:81");
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(defaults().stringForKey("MirrorHost" + std::to_string(n)).value_or(""), "192.0.2.4:81") << n;
    LumenoSDKAppDelegate::setMirrorHosts("demo");
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(defaults().stringForKey("MirrorHost" + std::to_string(n)).value_or(""), "127.0.0.1:8642") << n;
}

// scripts/start names the demo mirror's host when its usual port was taken; a host that is not
// HOST[:PORT] is ignored.
TEST_F(SettingsTest, TheDemoMirrorsHostComesFromTheStartScriptWhenItNamesOne) {
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {{"127.0.0.1:40123", "127.0.0.1:40123"}, {"http://127.0.0.1:40123", "127.0.0.1:8642"}, {"", "127.0.0.1:8642"}};
    for (const auto& c : cases) {
        setenv("LUMENO_MIRROR_HOST", c.given, 1);
        LumenoSDKAppDelegate::resetCachedFactsForTesting();
        LumenoSDKAppDelegate::initialize();
        for (int n = 1; n <= 7; ++n)
            EXPECT_EQ(defaults().stringForKey("MirrorHost" + std::to_string(n)).value_or(""), c.expected) << c.given << " " << n;
    }
}

// The first reads cache 3 and 4, so storing 0 and 2 changes nothing until the Reset calls. After
// the reset, 0 comes back exactly as stored.
TEST_F(SettingsTest, FontSizesAreCachedUntilReset) {
    defaults().setInteger(3, "ArabicFontSize");
    defaults().setInteger(4, "TranslationFontSize");
    EXPECT_EQ(LumenoSDKAppDelegate::ArabicFontSize(), 3);
    EXPECT_EQ(LumenoSDKAppDelegate::TranslationFontSize(), 4);
    defaults().setInteger(0, "ArabicFontSize");
    defaults().setInteger(2, "TranslationFontSize");
    EXPECT_EQ(LumenoSDKAppDelegate::ArabicFontSize(), 3);
    EXPECT_EQ(LumenoSDKAppDelegate::TranslationFontSize(), 4);
    LumenoSDKAppDelegate::ResetArabicFontSize();
    LumenoSDKAppDelegate::ResetTranslationFontSize();
    EXPECT_EQ(LumenoSDKAppDelegate::ArabicFontSize(), 0);
    EXPECT_EQ(LumenoSDKAppDelegate::TranslationFontSize(), 2);
}

// Of these versions, only "3.2" counts as a tablet. "5.1" answers true for both IsIPhoneOS4 and
// IsIPhoneOS5, so the OS4 check also holds for a later generation. Each case resets the cache
// first, because these answers are kept.
TEST_F(SettingsTest, SystemVersionDecidesTabletAndSystemGeneration) {
    struct Case {
        const char* version;
        bool tablet, os4, os5;
    } cases[] = {{"3.2", true, false, false}, {"3.1", false, false, false}, {"4.3", false, true, false}, {"5.1", false, true, true}};
    for (const Case& c : cases) {
        LumenoSDKAppDelegate::resetCachedFactsForTesting();
        UIDevice::currentDevice().setSystemVersion(c.version);
        EXPECT_EQ(LumenoSDKAppDelegate::IsDeviceIPad(), c.tablet) << c.version;
        EXPECT_EQ(LumenoSDKAppDelegate::IsIPhoneOS4(), c.os4) << c.version;
        EXPECT_EQ(LumenoSDKAppDelegate::IsIPhoneOS5(), c.os5) << c.version;
    }
}

// The answer for "ar" stays true after the list changes to "en". Only ResetArabicCheck makes the
// next call read the list again.
TEST_F(SettingsTest, LanguageAnswerIsCachedUntilReset) {
    defaults().setArray(Value::Array{Value("ar")}, "AppleLanguages");
    EXPECT_TRUE(LumenoSDKAppDelegate::IsLanguageArabic());
    defaults().setArray(Value::Array{Value("en")}, "AppleLanguages");
    EXPECT_TRUE(LumenoSDKAppDelegate::IsLanguageArabic());
    LumenoSDKAppDelegate::ResetArabicCheck();
    EXPECT_FALSE(LumenoSDKAppDelegate::IsLanguageArabic());
}

// Two holds and one release keep the idle timer off. The second release turns it back on. A third,
// surplus release leaves the count at 0 rather than below it, so one later disableSleep turns the
// timer off again.
TEST_F(SettingsTest, SleepHoldsAreCounted) {
    UIApplication& app = UIApplication::sharedApplication();
    LumenoSDKAppDelegate::disableSleep();
    LumenoSDKAppDelegate::disableSleep();
    LumenoSDKAppDelegate::enableSleep();
    EXPECT_TRUE(app.isIdleTimerDisabled());
    EXPECT_FALSE(LumenoSDKAppDelegate::isSleepEnabled());
    LumenoSDKAppDelegate::enableSleep();
    EXPECT_FALSE(app.isIdleTimerDisabled());
    LumenoSDKAppDelegate::enableSleep();  // a surplus release
    EXPECT_EQ(LumenoSDKAppDelegate::sleepHoldCount(), 0);
    EXPECT_TRUE(LumenoSDKAppDelegate::isSleepEnabled());
    LumenoSDKAppDelegate::disableSleep();
    EXPECT_TRUE(app.isIdleTimerDisabled());
}

// With DisableDeviceSleep set, releasing every hold still leaves the idle timer off. resetSleep
// turns it on and zeroes the count, even though the setting is still true.
TEST_F(SettingsTest, DisableDeviceSleepKeepsTheScreenAwakeUntilReset) {
    UIApplication& app = UIApplication::sharedApplication();
    defaults().setBool(true, "DisableDeviceSleep");
    LumenoSDKAppDelegate::disableSleep();
    LumenoSDKAppDelegate::enableSleep();
    LumenoSDKAppDelegate::enableSleep();
    EXPECT_TRUE(app.isIdleTimerDisabled());
    LumenoSDKAppDelegate::resetSleep();
    EXPECT_FALSE(app.isIdleTimerDisabled());
    EXPECT_EQ(LumenoSDKAppDelegate::sleepHoldCount(), 0);
}

// Before any delegate exists, the loader returns null. With the second argument false, the
// existing font is handed back even when resolution 3 is asked for. With true, a new font at
// resolution 3 replaces it.
TEST_F(SettingsTest, SharedFontKeepsItsResolutionUntilRecreated) {
    EXPECT_EQ(LumenoSDKAppDelegate::getSharedArabicFontLoader(1, false), nullptr);  // no delegate yet
    LumenoSDKAppDelegate app;
    auto first = LumenoSDKAppDelegate::getSharedArabicFontLoader(1, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FONT_RESOLUTION(), 1u);
    EXPECT_EQ(LumenoSDKAppDelegate::getSharedArabicFontLoader(3, false), first);
    auto second = LumenoSDKAppDelegate::getSharedArabicFontLoader(3, true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->FONT_RESOLUTION(), 3u);
}

// A worker thread asks for the font. Pumping the main loop until the worker's flag is set is what
// lets the request finish. The instance call with 0 then returns the same font object the worker
// got.
TEST_F(SettingsTest, WorkerWaitsForTheFontMadeOnTheMainThread) {
    LumenoSDKAppDelegate app;
    std::atomic<bool> done{false};
    std::shared_ptr<ArabicFont> fromWorker;
    std::thread worker([&] {
        fromWorker = LumenoSDKAppDelegate::getSharedArabicFontLoader(2, false);
        done = true;
    });
    // The worker cannot finish before the main loop runs its request.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, 10));
    worker.join();
    ASSERT_NE(fromWorker, nullptr);
    EXPECT_EQ(fromWorker, app.getSharedArabicFontLoader(0));
}

// The file is absent before the first save. The second save replaces the whole dictionary rather
// than merging into it: only "surah" = 3 remains, and "name" is gone.
TEST_F(SettingsTest, DictionaryFilesRoundTripThroughDocuments) {
    EXPECT_FALSE(LumenoSDKAppDelegate::getDictionaryFromFile("state.dict"));
    LumenoSDKAppDelegate::saveDictionaryToDisk({{"surah", Value(2)}, {"name", Value("Al-Baqara")}}, "state.dict");
    LumenoSDKAppDelegate::saveDictionaryToDisk({{"surah", Value(3)}}, "state.dict");
    auto read = LumenoSDKAppDelegate::getDictionaryFromFile("state.dict");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 1u);
    EXPECT_EQ(read->at("surah").intValue(), 3);
}

}  // namespace
