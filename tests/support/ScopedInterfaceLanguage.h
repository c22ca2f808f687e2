#pragma once
// Runs a test in an interface language and brings English back when it ends, however it ends.

#include <string>

#include "Classes/Core/Language.h"
#include "Classes/Core/LumenoSDKAppDelegate.h"

class ScopedInterfaceLanguage {
public:
    ScopedInterfaceLanguage() = default;
    ScopedInterfaceLanguage(const ScopedInterfaceLanguage&) = delete;
    ScopedInterfaceLanguage& operator=(const ScopedInterfaceLanguage&) = delete;
    ~ScopedInterfaceLanguage() { use("en"); }
    // The language the screens made from now on (and the ones that ask again) speak.
    static void use(const std::string& language) {
        Language::setLanguage(language);
        LumenoSDKAppDelegate::ResetArabicCheck();
    }
};
