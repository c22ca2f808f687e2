/*
 * Checks RunLoop's timers, delayed performs, posts and cross-thread waits. Most tests use a
 * virtual clock that only moves when advance() is given milliseconds, so firing order and times
 * are exact. Two tests instead bind a local loop to the test thread and use the real clock,
 * checking that stop() and timers added from other threads end a wait. The fixture works on the
 * process-wide main loop and resets it before and after each test, so timers and posts left by one
 * test never reach the next.
 */
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/Thread.h"

namespace {

// Every test in this fixture shares RunLoop::main(), so the reset at both ends is what isolates
// them.
class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.useVirtualClock();
        loop.resetForTesting();
    }
    void TearDown() override { loop.resetForTesting(); }
    RunLoop& loop = RunLoop::main();
};

TEST_F(RunLoopTest, TimersFireInDueOrderOnlyWhenAdvancedPastThem)
{
    std::vector<std::string> log;
    const double start = loop.now();
    // Timer c is added first but due last; a and b share a due time and are expected to fire in
    // the order they were added. Labels are elapsed milliseconds rounded: 0.1 s gives 100.0 + 0.5,
    // which truncates to 100.
    loop.addTimer(0.30, [&] { log.push_back("c@" + std::to_string(int((loop.now() - start) * 1000 + 0.5))); });
    loop.addTimer(0.10, [&] { log.push_back("a@" + std::to_string(int((loop.now() - start) * 1000 + 0.5))); });
    loop.addTimer(0.10, [&] { log.push_back("b@" + std::to_string(int((loop.now() - start) * 1000 + 0.5))); });
    // Moving 99 ms leaves the clock 1 ms short of the 100 ms due time, so nothing may fire yet.
    loop.advance(99);
    EXPECT_TRUE(log.empty());
    loop.advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a@100", "b@100"}));
    // The clock goes to 600 ms, but c logs 300: while a timer fires, now() reads its due time
    // rather than the end of the advance.
    loop.advance(500);
    EXPECT_EQ(log, (std::vector<std::string>{"a@100", "b@100", "c@300"}));
    EXPECT_NEAR(loop.now() - start, 0.6, 1e-9);
}

TEST_F(RunLoopTest, TimerAddedDuringCallbackRunsInSameAdvanceWhenDue)
{
    std::vector<int> order;
    // This runs at 100 ms. The 0.05 s timer is due at 150 ms, inside the 250 ms advance, and the
    // post runs before it. The 0.5 s timer is due at 600 ms, so it stays pending.
    loop.addTimer(0.1, [&] {
        order.push_back(1);
        loop.addTimer(0.05, [&] { order.push_back(3); });   // due at 150 ms
        loop.addTimer(0.5, [&] { order.push_back(99); });   // due after the advance
        loop.post([&] { order.push_back(2); });
    });
    loop.addTimer(0.2, [&] { order.push_back(4); });
    loop.advance(250);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(loop.pendingTimerCount(), 1u);
}

TEST_F(RunLoopTest, PerformAfterDelayCancelledByTargetAndTag)
{
    int a = 0, b = 0, tagged = 0, other = 0;
    int targetA = 0, targetB = 0;
    // targetA ends up with two untagged requests and two tagged ones. targetB has a single
    // request.
    loop.performAfterDelay(&targetA, 0.4, [&] { ++a; });
    loop.performAfterDelay(&targetA, 2.0, [&] { ++a; });
    loop.performAfterDelay(&targetA, 0.1, [&] { ++tagged; }, "hideBar");
    loop.performAfterDelay(&targetA, 0.1, [&] { ++other; }, "showBar");
    loop.performAfterDelay(&targetB, 0.4, [&] { ++b; });
    // Only targetA's "hideBar" request goes; "showBar", with the same target and delay, still
    // fires at 100 ms.
    loop.cancelPreviousPerformRequests(&targetA, "hideBar");
    loop.advance(150);
    EXPECT_EQ(tagged, 0);
    EXPECT_EQ(other, 1);
    // At 150 ms targetA's 0.4 s and 2.0 s requests are still waiting and are dropped here;
    // targetB's 0.4 s request still fires during the 3 s advance.
    loop.cancelPreviousPerformRequests(&targetA);
    loop.advance(3000);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    loop.cancelPreviousPerformRequests(nullptr); // harmless
}

TEST_F(RunLoopTest, RepeatingTimerKeepsRhythmAndStopsFromItsOwnCallback)
{
    std::vector<double> at;
    const double start = loop.now();
    // Fires at 0.25, 0.5 and 0.75 s. Invalidating inside the third callback means the 2 s advance
    // sees no fourth firing and leaves no timer pending.
    auto timer = NSTimer::scheduledTimer(0.25, true, [&](NSTimer& t) {
        at.push_back(loop.now() - start);
        if (at.size() == 3)
            t.invalidate();
    });
    // fireDate() is on the loop's clock, so it is measured from start; the first fire is one
    // period after scheduling.
    EXPECT_NEAR(timer->fireDate() - start, 0.25, 1e-9);
    loop.advance(2000);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 0.25, 1e-9);
    EXPECT_NEAR(at[2], 0.75, 1e-9);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop.pendingTimerCount(), 0u);
}

TEST_F(RunLoopTest, OneShotTimerAndInvalidateBeforeFiring)
{
    int fired = 0;
    // The weak pointer does not keep the timer alive. After the block only the loop's reference
    // holds it, and after its single firing the loop lets it go.
    std::weak_ptr<NSTimer> weak;
    {
        auto once = NSTimer::scheduledTimer(0.55, false, [&](NSTimer&) { ++fired; });
        weak = once;
    }
    EXPECT_FALSE(weak.expired()); // the loop holds a scheduled timer
    loop.advance(550);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(weak.expired());

    // At 10 s this 30 s timer is still pending. Invalidating it then means the 60 s advance never
    // fires it, so fired stays 1.
    auto idle = NSTimer::scheduledTimer(30, false, [&](NSTimer&) { ++fired; });
    loop.advance(10000);
    idle->invalidate();
    loop.advance(60000);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(idle->isValid());
}

TEST_F(RunLoopTest, VirtualWallClockDrivesNow)
{
    // NSDate::date() reads the virtual wall clock, so 1500 ms of advance adds exactly 1.5 s. A
    // date 3 s past the set value is then 1.5 s ahead of now.
    loop.setWallClock(1700000000.0);
    EXPECT_DOUBLE_EQ(NSDate::date().timeIntervalSince1970(), 1700000000.0);
    loop.advance(1500);
    EXPECT_DOUBLE_EQ(NSDate::date().timeIntervalSince1970(), 1700000001.5);
    EXPECT_DOUBLE_EQ(NSDate::dateWithTimeIntervalSince1970(1700000003.0).timeIntervalSinceNow(), 1.5);
}

TEST_F(RunLoopTest, PostFromWorkerThenRunUntil)
{
    bool done = false;
    std::vector<int> order;
    // `order` is only touched by closures running on the main thread inside runUntil. Posts from
    // one thread are expected to run in posting order, checked index by index.
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            loop.post([&order, i] { order.push_back(i); });
        loop.post([&] { done = true; });
    });
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 10.0));
    worker.join();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    // A predicate that never holds gives up after the real-time bound.
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.05));
}

TEST_F(RunLoopTest, PostAndWaitFromWorkerReturnsResultComputedOnMainThread)
{
    std::atomic<int> result{0};
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> finished{false};
    // The worker blocks inside postAndWait until the main thread runs the closure. runUntil must
    // keep pumping the loop, or the worker never sets finished.
    detachNewThread([&] {
        EXPECT_FALSE(NSThread::isMainThread());
        result = loop.postAndWait([&] {
            ranOnMain = loop.isMainThread();
            return 6 * 7;
        });
        finished = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return finished.load(); }, 10.0));
    EXPECT_EQ(result.load(), 42);
    EXPECT_TRUE(ranOnMain.load());
    // On the main thread it runs inline.
    EXPECT_EQ(loop.postAndWait([] { return std::string("inline"); }), "inline");
}

TEST_F(RunLoopTest, WakeHandlerCalledForCrossThreadPostAndRunOnceReportsNextTimer)
{
    std::atomic<int> wakes{0};
    // The count uses >= 1 because the test only needs at least one wake for the cross-thread post.
    loop.setWakeHandler([&] { ++wakes; });
    std::thread worker([&] { loop.post([] {}); });
    worker.join();
    EXPECT_GE(wakes.load(), 1);
    loop.setWakeHandler(nullptr);

    loop.addTimer(0.5, [] {});
    // runOnce(0) runs the queued post and returns the seconds until the next timer. After the
    // reset no timer is left and it returns infinity.
    EXPECT_NEAR(loop.runOnce(0), 0.5, 1e-9); // ran the post; next timer in 0.5 s
    EXPECT_EQ(loop.pendingPostCount(), 0u);
    loop.resetForTesting();
    EXPECT_TRUE(std::isinf(loop.runOnce(0)));
}

TEST(RunLoopRealClock, RunStopsWhenAskedFromAnotherThread)
{
    // A loop of its own, not main(), bound to this thread, so run() uses the real clock.
    RunLoop local;
    local.bindToCurrentThread();
    int ticks = 0;
    local.addTimer(0.0, [&] { ++ticks; });
    // The stop arrives as a post, so it runs on the loop's own thread. ticks == 1 shows the
    // zero-delay timer fired exactly once before run() returned.
    std::thread stopper([&] { local.post([&] { local.stop(); }); });
    local.run();
    stopper.join();
    EXPECT_EQ(ticks, 1);
}

TEST(RunLoopRealClock, TimerAddedFromAnotherThreadEndsTheWait)
{
    RunLoop local;
    local.bindToCurrentThread();
    bool fired = false;
    std::thread adder([&] { local.addTimer(0, [&] { fired = true; }); });
    // Without the wake this sits out its hour, past the test's own limit.
    while (!fired) local.runOnce(3600.0);
    adder.join();
}

} // namespace
