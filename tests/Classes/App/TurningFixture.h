#pragma once
// The program in an interface language, turned with the rotate key; every case starts upright.

#include "Classes/Index/IndexViewController.h"
#include "Classes/Reading/SurahViewController.h"
#include "tests/Classes/App/InterfaceLanguageFixture.h"

class TurningTest : public InterfaceLanguageTest {
protected:
    void TearDown() override {
        backend->rotate(UIDeviceOrientationPortrait);  // the next case starts upright
        settle();
        InterfaceLanguageTest::TearDown();
    }
    SurahViewController& openAt(int surah, int verse) {
        LumenoSDKAppDelegate::GetInstance()->showSurahView(surah, verse, false, false);
        settle(3000);
        return *dynamic_cast<IndexViewController*>(shell->getIndexViewController())->thisSurahController();
    }
    void pressRotateKey() {
        backend->pressRotateKey();
        settle(1500);
    }
};
