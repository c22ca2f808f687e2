// Two fingers on the verses: the reading screen follows them and logs a zoom once they have
// spread or closed by more than 100 points, and never takes the event from the views.

#include "tests/Classes/Reading/ReadingFixture.h"

#include <initializer_list>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UITouch.h"

namespace {

class TwoFingersTest : public ReadingTest {
protected:
    // Hands the screen one event of the touches in the phase, each at its window point.
    bool send(UITouchPhase phase, std::initializer_list<std::pair<UITouch*, CGPoint>> touches) {
        std::vector<UITouch*> list;
        for (const auto& [touch, point] : touches) {
            touch->setPhase(phase);
            touch->setLocationInWindow(point);
            list.push_back(touch);
        }
        UIEvent event(UIEventTypeTouches, UIEventSubtypeNone, 0);
        event.setTouches(list);
        return screen->interceptEvent(&event);
    }
    // Two fingers landing `from` points apart, spreading or closing to each distance in turn,
    // then lifting; false when the screen took any of the events.
    bool pinch(UITouch& a, UITouch& b, double from, std::initializer_list<double> distances) {
        const CGPoint centre = pointInRow(1, 160, 30);
        auto at = [&](double d, double side) { return CGPointMake(centre.x + side * d / 2, centre.y); };
        bool taken = send(UITouchPhaseBegan, {{&a, at(from, -1)}, {&b, at(from, 1)}});
        for (double d : distances) taken = send(UITouchPhaseMoved, {{&a, at(d, -1)}, {&b, at(d, 1)}}) || taken;
        const double last = distances.size() ? *(distances.end() - 1) : from;
        return send(UITouchPhaseEnded, {{&a, at(last, -1)}, {&b, at(last, 1)}}) || taken;
    }
};

TEST_F(TwoFingersTest, ASpreadOrPinchOfMoreThanAHundredPointsIsLoggedAndTheEventPassesOn) {
    open(2, 1, 3);
    ASSERT_NE(arabicRow(1), nullptr);
    ASSERT_NE(translationRow(1), nullptr);
    UITouch onCanvas, onRow, onHeader;
    onCanvas.setView(arabicRow(1)->arabicVerseCanvas()->shared_from_this());
    onRow.setView(translationRow(1)->shared_from_this());
    onHeader.setView(screen->btnTranslation);

    LogCapture log;
    EXPECT_FALSE(pinch(onCanvas, onRow, 60, {140, 230}));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Zoom in: 230.000000"});
    log.clear();
    EXPECT_FALSE(pinch(onCanvas, onRow, 250, {200, 120}));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Zoom out: 120.000000"});

    // Not two fingers on verses: nothing is followed.
    log.clear();
    EXPECT_FALSE(pinch(onCanvas, onHeader, 60, {230}));
    UITouch third;
    third.setView(arabicRow(1)->shared_from_this());
    EXPECT_FALSE(send(UITouchPhaseBegan, {{&onCanvas, CGPointMake(100, 200)}, {&onRow, CGPointMake(110, 200)},
                                          {&third, CGPointMake(120, 200)}}));
    EXPECT_FALSE(send(UITouchPhaseMoved, {{&onCanvas, CGPointMake(0, 200)}, {&onRow, CGPointMake(300, 200)},
                                          {&third, CGPointMake(120, 200)}}));
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
