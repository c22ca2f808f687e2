#pragma once
// Both interface languages on the phone and the tablet, upright and turned: the cases of a
// screen tested through every turn in either language.

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct LanguageDevice {
    const char* name;
    const char* language;
    bool tablet;
    bool landscape;
};

inline std::vector<LanguageDevice> languageDevices() {
    return {{"ArabicPhone", "ar", false, false},   {"ArabicPhoneLandscape", "ar", false, true},
            {"ArabicTablet", "ar", true, false},   {"ArabicTabletLandscape", "ar", true, true},
            {"EnglishPhone", "en", false, false},  {"EnglishPhoneLandscape", "en", false, true},
            {"EnglishTablet", "en", true, false},  {"EnglishTabletLandscape", "en", true, true}};
}

inline std::string languageDeviceName(const testing::TestParamInfo<LanguageDevice>& info) { return info.param.name; }
