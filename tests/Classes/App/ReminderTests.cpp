// The Friday reminder: fire dates, the half-hour window, the alert on Fridays and delivery.

#include "ShellFixture.h"

#include "platform/foundation/NSUserDefaults.h"
#include "platform/services/LocalNotificationScheduler.h"
#include "platform/ui/hosting/UIAlertView.h"

namespace {

NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

// Gathers the fire dates of every scheduled notification, skipping any without one, and sorts them
// so that comparisons do not depend on the order the scheduler keeps.
std::vector<NSDate> pendingDates() {
    std::vector<NSDate> dates;
    for (const auto& n : LocalNotificationScheduler::shared().scheduledLocalNotifications())
        if (n.fireDate()) dates.push_back(*n.fireDate());
    std::sort(dates.begin(), dates.end());
    return dates;
}

// The expected dates come as flat triples of day, hour and minute; a day above 31 counts on into
// January 2027, so 32 is 1 January and 39 is 8 January.
struct FireCase {
    const char* name;
    int day, hour, minute;  // of December 2026 (the 11th and 18th are Fridays)
    int readDay, readHour;  // chapter 18 read on a Friday (0: never)
    std::vector<int> expected;  // day, hour, minute of each pending reminder
};

class FireDateTest : public ShellTest, public ::testing::WithParamInterface<FireCase> {};

}  // namespace

TEST_P(FireDateTest, ThreeFridaysAhead) {
    const FireCase& c = GetParam();
    setNow(2026, 12, c.day, c.hour, c.minute);
    if (c.readDay) defaults().setDate(dateAt(2026, 12, c.readDay, c.readHour), "LastFridayRead");
    LumenoSDKAppDelegate::SetupAlKahfReminders();
    std::vector<NSDate> expected;
    // Steps three at a time while a whole triple fits: with nine values i takes 0, 3 and 6, and 9
    // stops the loop; with none, 2 < 1 ends it at once, without the unsigned underflow that size()
    // - 2 would cause.
    for (size_t i = 0; i + 2 < c.expected.size() + 1; i += 3) {
        int day = c.expected[i], hour = c.expected[i + 1], minute = c.expected[i + 2];
        expected.push_back(day > 31 ? dateAt(2027, 1, day - 31, hour, minute) : dateAt(2026, 12, day, hour, minute));
    }
    // In every listed case the first pending reminder is at 15:00 and the two after it at 15:30,
    // one week apart.
    EXPECT_EQ(pendingDates(), expected);
    for (const auto& n : LocalNotificationScheduler::shared().scheduledLocalNotifications())
        EXPECT_EQ(n.alertBody(), "You haven't read Al-Kahf today. Would you like to read it now?");
}

INSTANTIATE_TEST_SUITE_P(
    Launches, FireDateTest,
    ::testing::Values(FireCase{"Saturday1000", 12, 10, 0, 0, 0, {18, 15, 0, 25, 15, 30, 32, 15, 30}},
                      FireCase{"Wednesday2200", 16, 22, 0, 0, 0, {18, 15, 0, 25, 15, 30, 32, 15, 30}},
                      FireCase{"Thursday0500", 17, 5, 0, 0, 0, {18, 15, 0, 25, 15, 30, 32, 15, 30}},
                      FireCase{"Friday1000ReadAt0800", 18, 10, 0, 18, 8, {25, 15, 0, 32, 15, 30, 39, 15, 30}},
                      FireCase{"Friday0830ReadAt0700", 18, 8, 30, 18, 7, {18, 15, 0, 25, 15, 30, 32, 15, 30}},
                      FireCase{"Friday1000ReadLastWeek", 18, 10, 0, 11, 8, {18, 15, 0, 25, 15, 30, 32, 15, 30}},
                      // Today's reminder has passed: the three start next Friday.
                      FireCase{"Friday1600", 18, 16, 0, 0, 0, {25, 15, 0, 32, 15, 30, 39, 15, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

// The clock moves only twenty minutes between the two schedulings, and the sorted dates must match
// exactly.
TEST_F(ShellTest, RescheduleWithinHalfAnHourKeepsThePendingReminders) {
    setNow(2026, 12, 12, 10);
    LumenoSDKAppDelegate::SetupAlKahfReminders();
    const auto first = pendingDates();
    ASSERT_EQ(first.size(), 3u);
    setNow(2026, 12, 12, 10, 20);
    LumenoSDKAppDelegate::SetupAlKahfReminders();
    EXPECT_EQ(pendingDates(), first);
    // Switched off: everything pending goes.
    defaults().setBool(false, "AlKahfReminders");
    LumenoSDKAppDelegate::SetupAlKahfReminders();
    EXPECT_TRUE(pendingDates().empty());
}

// Starts inside the half hour of the last scheduling: what was saved is armed, a reminder due
// during the run fires, and every start leaves three pending.
TEST_F(ShellTest, StartsInsideTheHalfHourKeepThreeRemindersAndFireTheDueOne) {
    // Each call plays a fresh process start on Friday 18 December at the given time; an ASSERT
    // inside the lambda returns from the lambda only, so the test goes on after a failed launch.
    auto newRun = [&](int hour, int minute) {
        if (launched) terminate();
        // A new process: the scheduler knows only its saved schedule.
        LocalNotificationScheduler::shared().resetForTesting();
        LocalNotificationScheduler::shared().setDesktopNotificationsEnabled(false);
        setNow(2026, 12, 18, hour, minute);  // a Friday
        ASSERT_TRUE(launch());
        dismissDialogs();
    };
    // The second start, at 14:50, is ten minutes after the first and so inside its half hour.
    newRun(14, 40);
    newRun(14, 50);
    // From 14:50, eleven minutes passes the 15:00 reminder, which fires during the run and leaves
    // the two later dates pending.
    advanceSeconds(11 * 60);  // 15:01
    EXPECT_EQ(index()->shownSurah(), 18);
    EXPECT_EQ(index()->shownVerse(), 1);
    EXPECT_EQ(pendingDates(), (std::vector<NSDate>{dateAt(2026, 12, 25, 15, 30), dateAt(2027, 1, 1, 15, 30)}));
    // A start at 15:05 schedules three again: 25 December is now due at 15:00, and the two after
    // it at 15:30.
    newRun(15, 5);
    EXPECT_EQ(pendingDates(),
              (std::vector<NSDate>{dateAt(2026, 12, 25, 15), dateAt(2027, 1, 1, 15, 30), dateAt(2027, 1, 8, 15, 30)}));
}

TEST_F(ShellTest, ReadingOnFridayMovesTheFirstReminderToNextWeek) {
    setNow(2026, 12, 18, 10);
    LumenoSDKAppDelegate::SetupAlKahfReminders();
    ASSERT_EQ(pendingDates().front(), dateAt(2026, 12, 18, 15));
    // LastFridayRead is stored as the clock's present time, 10:00, which the last check reads
    // back.
    LumenoSDKAppDelegate::MarkAlKahfRead();  // inside the half hour: the reading forces a new schedule
    EXPECT_EQ(pendingDates().front(), dateAt(2026, 12, 25, 15));
    EXPECT_EQ(defaults().dateForKey("LastFridayRead"), dateAt(2026, 12, 18, 10));
}

TEST_F(ShellTest, FridayAlertShowsOncePerRunBetweenSixAndNineteen) {
    ASSERT_TRUE(launch());
    dismissDialogs();
    struct Case {
        int day, hour, minute;
        size_t alerts;
    } cases[] = {{18, 5, 59, 0}, {18, 19, 0, 0}, {18, 18, 59, 1}, {18, 18, 59, 1}, {17, 12, 0, 1}, {18, 12, 0, 2}};
    for (const Case& c : cases) {
        setNow(2026, 12, c.day, c.hour, c.minute);
        LumenoSDKAppDelegate::RemindAlKahfNow();
        backend->runUntilIdle();
        EXPECT_EQ(dialogs<UIAlertView>().size(), c.alerts) << c.day << " " << c.hour << ":" << c.minute;
    }
    auto alert = dialogs<UIAlertView>().back();
    EXPECT_EQ(alert->title(), "Al-Kahf");
    EXPECT_EQ(alert->tag(), 1);
    // The last alert shown opens chapter 18 at its first verse.
    alert->clickButtonAtIndex(1);  // "Yes"
    backend->runUntilIdle();
    EXPECT_EQ(index()->shownSurah(), 18);
    EXPECT_EQ(index()->shownVerse(), 1);
}

TEST_F(ShellTest, NoAlertWithinTwelveHoursOfAReading) {
    ASSERT_TRUE(launch());
    dismissDialogs();
    // The reading at 07:00 is eleven hours before the 18:00 clock.
    defaults().setDate(dateAt(2026, 12, 18, 7), "LastFridayRead");
    setNow(2026, 12, 18, 18);
    LumenoSDKAppDelegate::RemindAlKahfNow();
    EXPECT_TRUE(dialogs<UIAlertView>().empty());
}

TEST_F(ShellTest, DueReminderOpensChapter18InTheProgram) {
    setNow(2026, 12, 18, 14, 59);
    ASSERT_TRUE(launch());
    dismissDialogs();
    shell->showSurahView(2, 5, false, false);
    // Sixty-one seconds from 14:59 passes 15:00: the due reminder fires while chapter 2 is shown,
    // opens 18:1 and leaves two reminders pending.
    advanceSeconds(61);
    EXPECT_EQ(index()->shownSurah(), 18);
    EXPECT_EQ(index()->shownVerse(), 1);
    EXPECT_EQ(pendingDates().size(), 2u);
}

namespace {

struct ClockCase {
    const char* name;
    int firstYear, firstMonth, firstDay, firstHour;  // a run under this clock schedules first
    int year, month, day, hour;                      // then the clock reads this
    int fireYear, fireMonth, fireDay, fireHour;      // the first reminder then pending
};

class ClockMovedTest : public ShellTest, public ::testing::WithParamInterface<ClockCase> {};

}  // namespace

// A first scheduling under one clock, then a second under another; the first pending reminder must
// follow the second clock, even when it is years before the first.
TEST_P(ClockMovedTest, RemindersFollowTheClockItReadsNow) {
    const ClockCase& c = GetParam();
    setNow(c.firstYear, c.firstMonth, c.firstDay, c.firstHour);
    LumenoSDKAppDelegate::SetupAlKahfReminders();
    setNow(c.year, c.month, c.day, c.hour);
    LumenoSDKAppDelegate::SetupAlKahfReminders();
    const auto pending = pendingDates();
    ASSERT_FALSE(pending.empty());
    EXPECT_EQ(pending.front(), dateAt(c.fireYear, c.fireMonth, c.fireDay, c.fireHour));
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, ClockMovedTest,
    ::testing::Values(ClockCase{"FarAheadThenRight", 2031, 6, 1, 10, 2026, 12, 12, 10, 2026, 12, 18, 15},
                      ClockCase{"SetBackYears", 2026, 12, 12, 10, 2020, 12, 12, 10, 2020, 12, 18, 15},
                      ClockCase{"FarBack", 2026, 12, 12, 10, 2001, 12, 8, 10, 2001, 12, 14, 15},
                      // An hour back is no wrong clock: the reminders set an hour ago stay.
                      ClockCase{"AnHourBack", 2026, 12, 12, 10, 2026, 12, 12, 9, 2026, 12, 18, 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, AReadingDatedAheadOfTheClockDoesNotSilenceTheFridayAlert) {
    ASSERT_TRUE(launch());
    dismissDialogs();
    // The stored reading is years after the clock's Friday 10:00, yet one Al-Kahf alert must still
    // show.
    defaults().setDate(dateAt(2031, 6, 6, 8), "LastFridayRead");
    setNow(2026, 12, 18, 10);
    LumenoSDKAppDelegate::RemindAlKahfNow();
    backend->runUntilIdle();
    ASSERT_EQ(dialogs<UIAlertView>().size(), 1u);
    EXPECT_EQ(dialogs<UIAlertView>()[0]->title(), "Al-Kahf");
}
