// Default settings, device facts, font-size caches, the idle-timer hold and the shared glyph font.

#include "social/FBEndpoints.h"
#include "Classes/App/MirrorHostText.h"
#include "Classes/App/SiteLinks.h"
#include "Classes/Core/ChapterInfo.h"
#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"

#include "Classes/GlyphEngine/ArabicFont.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <utility>

namespace {

// A cached answer and whether it is known.
template <class T>
struct Cached {
    T value{};
    bool known = false;
    template <class F>
    T get(F compute) {
        // compute runs only on the first get after construction or after reset; every later get
        // returns the stored value, even if what it was computed from has changed since.
        if (!known) {
            value = compute();
            known = true;
        }
        return value;
    }
    // Only clears the flag; the old value stays until the next get overwrites it.
    void reset() { known = false; }
};

// These facts are worked out once per process; only the Reset functions and
// resetCachedFactsForTesting make them be worked out again.
Cached<bool> arabicLanguage, tablet, retina, os4, os5;
Cached<int> arabicFontSize, translationFontSize;
// Outstanding disableSleep calls not yet matched by enableSleep; zero or below means no hold.
int sleepHolds = 0;

NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

// The desktop's language stands in for the platform's preferred-language list on first start.
std::string environmentLanguage() {
    // The first variable that is set and non-empty decides, in this order. With LC_ALL=fr_FR and
    // LANG=ar_EG.UTF-8 the result is "en", because LC_ALL wins; with only LANG=ar_EG.UTF-8 it is
    // "ar".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return str::hasPrefix(v, "ar") ? "ar" : "en";
    }
    return "en";
}

// Host and port of the demo mirror (tools/mirror) as scripts/start runs it: LUMENO_MIRROR_HOST
// when its port was taken and the mirror runs on another.
std::string demoMirrorHost() {
    constexpr const char* kDemoMirrorHost = "127.0.0.1:8642";
    const char* host = std::getenv("LUMENO_MIRROR_HOST");
    if (!host || !*host) return kDemoMirrorHost;
    if (const std::string problem = mirrorHostProblem(host); !problem.empty()) {
        NSLog("LUMENO_MIRROR_HOST is ignored: %@", problem);
        return kDemoMirrorHost;
    }
    return host;
}

// The defaults are registered at the first use, and again at the first use after
// resetCachedFactsForTesting (a test program run whole meets each language as a fresh start).
struct Registration {
    std::mutex lock;
    bool done = false;
};
// The two registrations need separate locks: registerDefaultsOnce's work calls IsLanguageArabic,
// which takes languageRegistered's lock while registered's is held. With one non-recursive mutex
// this would deadlock.
Registration languageRegistered, registered;

template <typename Register>
void registerOnce(Registration& registration, Register work) {
    std::lock_guard<std::mutex> hold(registration.lock);
    // done is set before work runs, so the work never runs twice, even if it throws.
    if (!std::exchange(registration.done, true)) work();
}

void registerLanguageOnce() {
    registerOnce(languageRegistered, [] {
        // A one-element list with the environment's language; a stored AppleLanguages takes
        // precedence over it.
        defaults().registerDefaults({{"AppleLanguages", Value(Value::Array{Value(environmentLanguage())})}});
    });
}

void registerDefaultsOnce() {
    registerOnce(registered, [] {
        NSUserDefaults& d = defaults();
        // Calling this here makes the language registration always come first, so "IndexInArabic"
        // and "PrefLang" follow the environment on a first start.
        const bool arabic = LumenoSDKAppDelegate::IsLanguageArabic();
        const std::string mirror = demoMirrorHost();
        d.registerDefaults({
            {"CurrentReciterv22", "1"},
            {"CurrentTafsir", "0"},
            {"LastSurah", "1"},
            {"IsShowingTranslation", "1"},
            {"AlKahfReminders", "1"},
            {"PlayOptionsEnabled", "1"},
            {"LastVerse", "1"},
            {"CurrentTranslationv22", "3"},
            // 10 (the transliteration), not 2: translation 2 has no text in our content database.
            {"HUDTranslation", "10"},
            {"ColoredStopSigns", "1"},
            {"ColoredTranslation", "1"},
            {"CurrentTranslationPrimary", "3"},
            {"CurrentTranslationSecondary", "10"},  // 10, not 2, as for "HUDTranslation"
            {"LastAudioSurah", "1"},
            {"LastAudioVerse", "1"},
            {"IndexInArabic", arabic ? "YES" : "NO"},
            {"PrefLang", arabic ? "ar" : "en"},
            {"ShowTajweedBar", "1"},
            {"TajweedQalqala", "1"},
            {"TajweedIqlab", "1"},
            {"TajweedIdgham", "1"},
            {"TajweedIkhfa", "1"},
            {"TajweedGhunna", "1"},
            {"ArabicFontSize", "1"},
            {"ResizeTranslations", "1"},
            {"TranslationFontSize", "1"},
            // About's links: by default our own pages in the bundle and a local mailbox, so no
            // outside host is named; a packager or the user may set real addresses.
            {"AboutMakerSite", bundledSiteAddress("about/maker")},
            {"AboutCreditSite", bundledSiteAddress("about/credit")},
            {"AboutCreditMail", "lumeno@localhost"},
            // The seven recitation mirrors; all point at the demo mirror that scripts/start runs.
            {"MirrorHost1", Value(mirror)},
            {"MirrorHost2", Value(mirror)},
            {"MirrorHost3", Value(mirror)},
            {"MirrorHost4", Value(mirror)},
            {"MirrorHost5", Value(mirror)},
            {"MirrorHost6", Value(mirror)},
            {"MirrorHost7", Value(mirror)},
        });
        // Values the screens can follow; anything else reads as the default above.
        constexpr double kMaxVerse = 286, kMaxOffset = 1e7, kLastReciter = 8;
        // As the comment above says, a stored LastSurah of 115 or 0 reads as the default "1"; an
        // ArabicFontSize of 7 reads as "1".
        d.registerRanges({
            {"ArabicFontSize", {0, 4}},
            {"TranslationFontSize", {0, 4}},
            {"LastSurah", {1, 114}},
            {"LastVerse", {1, kMaxVerse}},
            {"LastAudioSurah", {1, 114}},
            {"LastAudioVerse", {1, kMaxVerse}},
            {"CurrentReciterv22", {0, kLastReciter}},
            {"CurrentTranslationv22", {0, 1000}},
            {"CurrentTranslationPrimary", {0, 1000}},
            {"CurrentTranslationSecondary", {0, 1000}},
            {"HUDTranslation", {0, 1000}},
            {"LastSurahYOffset", {0, kMaxOffset}},
            {"SectionListYOffset", {0, kMaxOffset}},
            {"SurahListYOffset", {0, kMaxOffset}},
            {"LastBookmarkYOffset", {0, kMaxOffset}},
            {"LastSearchYOffset", {0, kMaxOffset}},
        });
        d.synchronize();
    });
}

// Every saved or loaded dictionary file lives directly in the documents folder under its given
// name.
std::string dictionaryPath(const std::string& fileName) {
    return str::appendPathComponent(Paths::documents(), fileName);
}

}  // namespace

// Registers this file's defaults only on the first call after start or after
// resetCachedFactsForTesting. FBEndpoints::registerDefaults runs on every call. ArabicFontSize and
// TranslationFontSize call it, so a font size read before start-up code runs still sees the
// registered "1".
void LumenoSDKAppDelegate::initialize() {
    registerDefaultsOnce();
    FBEndpoints::registerDefaults();
}

void LumenoSDKAppDelegate::setMirrorHosts(const std::string& host) {
    registerDefaultsOnce();
    for (int n = 1; n <= 7; ++n) {
        const std::string key = "MirrorHost" + std::to_string(n);
        // "demo" removes each stored host, so all seven keys fall back to the demo mirror
        // registered above. Any other text is stored on all seven as given, with no
        // mirrorHostProblem check here.
        if (host == "demo")
            defaults().removeObjectForKey(key);
        else
            defaults().setString(host, key);
    }
    defaults().synchronize();
}

bool LumenoSDKAppDelegate::IsLanguageArabic() {
    registerLanguageOnce();
    // A missing or empty list reads as not Arabic. The answer stays cached until ResetArabicCheck,
    // so a language change is seen only after that call.
    return arabicLanguage.get([] {
        auto languages = defaults().stringArrayForKey("AppleLanguages");
        return languages && !languages->empty() && str::hasPrefix(languages->front(), "ar");
    });
}

// Uses Arabic digits only when the interface language is Arabic; for negative numbers the '-' is
// put back in front of the converted digits.
std::string LumenoSDKAppDelegate::InterfaceNumber(int n) {
    const std::string text = std::to_string(n);
    if (!IsLanguageArabic()) return text;
    std::string digits = ChapterInfo::getArabicNumbersFrom(text);
    if (n < 0) digits.insert(digits.begin(), '-');
    return digits;
}

void LumenoSDKAppDelegate::ResetArabicCheck() { arabicLanguage.reset(); }

bool LumenoSDKAppDelegate::IsDeviceIPad() {
    // True for a model beginning "iPad", or for any device whose system version begins "3.2".
    return tablet.get([] {
        return str::hasPrefix(UIDevice::currentDevice().model(), "iPad") ||
               str::hasPrefix(UIDevice::currentDevice().systemVersion(), "3.2");
    });
}

bool LumenoSDKAppDelegate::IsDeviceRetina() {
    return retina.get([] { return UIScreen::mainScreen().scale() >= 2.0; });
}

bool LumenoSDKAppDelegate::IsIPhoneOS4() {
    // Any version not beginning "3." counts: "3.1.3" gives false, while "4.2" and "10.0" give
    // true.
    return os4.get([] { return !str::hasPrefix(UIDevice::currentDevice().systemVersion(), "3."); });
}

bool LumenoSDKAppDelegate::IsIPhoneOS5() {
    // "4.3" gives false; "5.0" and "17.1" give true.
    return os5.get([] {
        const std::string v = UIDevice::currentDevice().systemVersion();
        return !str::hasPrefix(v, "3.") && !str::hasPrefix(v, "4.");
    });
}

std::optional<std::string> LumenoSDKAppDelegate::GetiCloudPath() {
    // Returns empty in every case; the log line is written only where IsIPhoneOS5 holds.
    if (!IsIPhoneOS5()) return std::nullopt;
    NSLog("INFO  - [%@] No iCloud access", describe(NSDate::date()));
    return std::nullopt;
}

int LumenoSDKAppDelegate::ArabicFontSize() {
    initialize();
    // The value stays cached, so after the stored size changes ResetArabicFontSize must be called
    // before this reads it again.
    return arabicFontSize.get([] { return static_cast<int>(defaults().integerForKey("ArabicFontSize")); });
}

void LumenoSDKAppDelegate::ResetArabicFontSize() { arabicFontSize.reset(); }

int LumenoSDKAppDelegate::TranslationFontSize() {
    initialize();
    return translationFontSize.get([] { return static_cast<int>(defaults().integerForKey("TranslationFontSize")); });
}

void LumenoSDKAppDelegate::ResetTranslationFontSize() { translationFontSize.reset(); }

void LumenoSDKAppDelegate::resetCachedFactsForTesting() {
    // Each flag is cleared under its own lock, so the next use registers the defaults again, with
    // the current environment language.
    for (Registration* r : {&languageRegistered, &registered}) {
        std::lock_guard<std::mutex> hold(r->lock);
        r->done = false;
    }
    Language::resetForTesting();
    for (auto* c : {&arabicLanguage, &tablet, &retina, &os4, &os5}) c->reset();
    arabicFontSize.reset();
    translationFontSize.reset();
    // Only the count is cleared; the application's idle-timer state is left as it is.
    sleepHolds = 0;
}

// A count driven below zero by extra enableSleep calls also reads as sleep enabled.
bool LumenoSDKAppDelegate::isSleepEnabled() { return sleepHolds <= 0; }

int LumenoSDKAppDelegate::sleepHoldCount() { return sleepHolds; }

void LumenoSDKAppDelegate::disableSleep() {
    UIApplication& app = UIApplication::sharedApplication();
    // Only the hold that takes the count from 0 to 1 disables the idle timer. After two
    // disableSleep calls and one enableSleep the count is 1, and the timer stays disabled.
    if (sleepHolds++ == 0 && !app.isIdleTimerDisabled()) app.setIdleTimerDisabled(true);
}

void LumenoSDKAppDelegate::enableSleep() {
    // Returns while other holds remain. When the "DisableDeviceSleep" setting is on it also
    // returns, so the timer stays disabled and the count stays at 0 or below.
    if (--sleepHolds > 0) return;
    // The user may keep the screen awake for good; the count then stays as it is.
    if (defaults().boolForKey("DisableDeviceSleep")) return;
    UIApplication& app = UIApplication::sharedApplication();
    if (app.isIdleTimerDisabled()) app.setIdleTimerDisabled(false);
    // Brings a negative count back to 0 whenever this point is reached.
    sleepHolds = 0;
}

void LumenoSDKAppDelegate::resetSleep() {
    // Enables the idle timer regardless of the count or of "DisableDeviceSleep".
    UIApplication::sharedApplication().setIdleTimerDisabled(false);
    sleepHolds = 0;
}

std::shared_ptr<ArabicFont> LumenoSDKAppDelegate::getSharedArabicFontLoader(int resolution, bool forceRecreate) {
    // The font is made and released on the main thread only; other threads wait for it.
    return RunLoop::main().postAndWait([resolution, forceRecreate]() -> std::shared_ptr<ArabicFont> {
        LumenoSDKAppDelegate* app = GetInstance();
        // With no application instance the caller gets null.
        if (!app) return nullptr;
        // Without forceRecreate the resolution matters only if no font exists yet. A first call
        // with 2 and a later one with 3 both get the resolution-2 font.
        if (forceRecreate) app->releaseSharedArabicFontLoader();
        return app->getSharedArabicFontLoader(resolution);
    });
}

std::shared_ptr<ArabicFont> LumenoSDKAppDelegate::getSharedArabicFontLoader(int resolution) {
    // Created lazily on first use, with the static database connection; the resolution is read
    // only at this creation.
    if (!arabicFontLoader_)
        arabicFontLoader_ = std::make_shared<ArabicFont>(static_cast<uint32_t>(resolution), false, dbConnectionStatic());
    return arabicFontLoader_;
}

void LumenoSDKAppDelegate::releaseSharedArabicFontLoader() { arabicFontLoader_.reset(); }

void LumenoSDKAppDelegate::saveDictionaryToDisk(const Value::Map& dictionary, const std::string& fileName) {
    const std::string path = dictionaryPath(fileName);
    NSFileManager& files = NSFileManager::defaultManager();
    // If an existing file cannot be removed, nothing is written and the caller is not told.
    if (files.fileExistsAtPath(path) && !files.removeItemAtPath(path)) return;
    Value::Bytes bytes;
    Value(dictionary).encode(bytes);
    // Opening or writing failures are likewise not reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::optional<Value::Map> LumenoSDKAppDelegate::getDictionaryFromFile(const std::string& fileName) {
    std::ifstream in(dictionaryPath(fileName), std::ios::binary);
    // Empty result when the file cannot be opened, its bytes do not decode, or the decoded value
    // is not a map.
    if (!in) return std::nullopt;
    Value::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto value = Value::decode(bytes.data(), bytes.size());
    if (!value || !value->map()) return std::nullopt;
    return *value->map();
}
