/*
 * Runs a NotificationController in a scripted world and checks what it hands to the notification
 * service: channels, message texts and fire times. The fixture starts the controller, which
 * cancels old reminders and registers its channels. Pausing or quitting then adds a set of sixteen
 * reminders, and coming back or reloading the scene cancels what is pending. Tests that compare
 * times fix both the time zone and the Device clock first, since fire times are local wall-clock
 * text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>

#include "notifications/NotificationController.h"
#include "platform/device/DeviceTestSupport.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/LocalTime.h"
#include "support/FixedZone.h"
#include "support/ScriptFixture.h"

using namespace vt;
using vt::test::FixedZone;
using vt::test::ScriptFixture;

namespace {

// ScriptFixture supplies the world, the frame stepping and the recorded notifications. The
// controller is the one component the launch callback adds, so the recorded calls can be put down
// to it.
struct NotificationTest : ::testing::Test, ScriptFixture {
    NotificationTest() {
        Launch([](World&) {
            GameObject::Create("NotificationController").AddComponent<NotificationController>();
        });
        // One frame passes before any test body, so the start-up cancel and the channel
        // registration are already recorded when a test begins.
        Frames(1);
    }
    NotificationController& controller() { return Get<NotificationController>(); }
};

TEST_F(NotificationTest, StartCancelsAndRegistersTheThreeChannels) {
    // This start-up cancel is counted again later: the test that leaves and returns expects 2 in
    // total.
    EXPECT_EQ(notifications().cancels, 1);
    ASSERT_EQ(notifications().channels.size(), 3u);
    const char* ids[] = {"Vantoola_channel_8", "Vantoola_channel_12", "Vantoola_channel_24"};
    // Channels are matched by position, so the order of registration, 8 then 12 then 24, is part
    // of what is checked.
    for (int i = 0; i < 3; ++i) {
        const NotificationChannel& c = notifications().channels[static_cast<size_t>(i)];
        EXPECT_EQ(c.id, ids[i]);
        EXPECT_EQ(c.name, "Default Channel");
        EXPECT_EQ(c.description, "For Generic notifications");
        EXPECT_EQ(c.importance, 3);
    }
    EXPECT_EQ(notifications().handlers.size(), 3u);
    notifications().handlers[0]("{}");  // received while playing: no effect, no crash
}

// The rows are 7 + 4 + 4 = 15. Emoji are written as UTF-8 bytes, so the comparison is byte for
// byte and does not hang on the encoding of the source.
TEST_F(NotificationTest, TheFifteenMessagesAreExactlyAsWritten) {
    const auto& m = controller().messages();
    ASSERT_EQ(m.size(), 3u);
    ASSERT_EQ(m.at(8).size(), 7u);
    ASSERT_EQ(m.at(12).size(), 4u);
    ASSERT_EQ(m.at(24).size(), 4u);
    EXPECT_EQ(m.at(8)[0].title, "It's fun. \xF0\x9F\xA5\xB3");
    EXPECT_EQ(m.at(8)[0].body, "Can you get more animals ?");
    EXPECT_EQ(m.at(8)[5].title, "Make your choice! \xE2\x9C\x85");
    EXPECT_EQ(m.at(8)[6].body, "It's time to challenge yourself.");
    // The two symbols that carry the emoji variation selector U+FE0F.
    EXPECT_EQ(m.at(12)[3].title, "It's important! \xE2\x9D\x97\xEF\xB8\x8F");
    EXPECT_EQ(m.at(24)[2].title, "It's a pleasure. \xE2\x9D\xA4\xEF\xB8\x8F");
    // This row has no blank after the comma, while the similar key-12 row below has one; each is
    // compared as it stands.
    EXPECT_EQ(m.at(24)[1].title, "Hi,are you free now? \xF0\x9F\x8C\xBA");
    EXPECT_EQ(m.at(12)[0].title, "Hi, are you free now? \xF0\x9F\x8C\xBA");
    EXPECT_EQ(m.at(24)[2].body, "Enjoy play in Vantoola.");
}

// The expected delays in the order they are queued: 8, 12, then 24 to 336 in steps of 24, which is
// 2 + 14 = 16 entries.
std::vector<int> SixteenHours() {
    std::vector<int> hours = {8, 12};
    for (int h = 24; h <= 336; h += 24) hours.push_back(h);
    return hours;
}

TEST_F(NotificationTest, LeavingSchedulesSixteenAndReturningCancelsThem) {
    FixedZone utc("UTC0");
    const auto left = std::chrono::system_clock::from_time_t(1798034400);  // 2026-12-23 14:00
    // With the clock standing still, the moment of scheduling is exactly `left`, and fire times
    // can be compared to the second.
    Device::SetClock([&] { return left; });
    world->ApplicationPause(true);

    const auto& pending = notifications().pending;
    // Must hold before the loop, which indexes the sixteen expected hours by position in
    // `pending`.
    ASSERT_EQ(pending.size(), 16u);
    EXPECT_EQ(notifications().sentOutsideABatch, 0)
        << "the sixteen go to the schedule in one batch";
    EXPECT_EQ(notifications().batches, 1);
    const std::vector<int> hours = SixteenHours();
    const auto& m = controller().messages();
    for (size_t i = 0; i < pending.size(); ++i) {
        const int h = hours[i];
        // All daily delays share key 24: a reminder 48 or 336 hours ahead uses Vantoola_channel_24
        // and draws from that key's rows.
        const int key = h == 8 ? 8 : (h == 12 ? 12 : 24);
        EXPECT_EQ(pending[i].channel, "Vantoola_channel_" + std::to_string(key)) << i;
        // The local fire time is the moment of scheduling plus whole hours.
        EXPECT_EQ(pending[i].fireTime, FormatLocalTime(left + std::chrono::hours(h))) << h;
        // A title always comes with the body of its own row.
        const auto& rows = m.at(key);
        // Which row was drawn is not known, so any row will do, but title and body must match
        // within the same one; checking them separately would let a mixed pair pass.
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const NotificationMessage& r) {
            return r.title == pending[i].title && r.body == pending[i].text;
        })) << pending[i].title;
    }

    world->ApplicationPause(false);
    EXPECT_TRUE(notifications().pending.empty());
    // One cancel from the start-up and one from the return; leaving itself cancels nothing.
    EXPECT_EQ(notifications().cancels, 2);
}

TEST_F(NotificationTest, PauseThenQuitSchedulesTwiceAndAReloadCancels) {
    world->ApplicationPause(true);
    world->ApplicationQuit();
    // The quit adds its own sixteen to those of the pause, 16 + 16 = 32, without clearing the
    // first set.
    EXPECT_EQ(notifications().pending.size(), 32u);

    world->LoadScene(0);
    Frames(2);
    EXPECT_TRUE(notifications().pending.empty());
    EXPECT_EQ(notifications().channels.size(), 3u);  // registered again under the same ids
}

// The local clock moves by an hour inside the fourteen days: the reminders are whole hours
// on the local calendar, so the daily ones keep the hour the player left at.
TEST_F(NotificationTest, DailyRemindersKeepTheirWallClockHourAcrossAClockChange) {
    // In this notation the offset counts westward, so "CET-1" is one hour ahead of UTC.
    FixedZone cet(
        "CET-1CEST,M3.5.0,M10.5.0/3");  // changes on the last Sundays of March and October
    struct Case {
        const char* name;
        std::time_t left;  // 19:30 local, a week or so before the change
        // Full fire times, 8 and 12 hours after 19:30. Both come before the clock change, so plain
        // hours and wall-clock hours agree for them.
        const char *first8, *first12;
        const char* days[14];  // 19:30 on each following day
    } cases[] = {
        {"spring forward",
         1805567400,
         "2027-03-21T03:30:00",
         "2027-03-21T07:30:00",
         {"2027-03-21", "2027-03-22", "2027-03-23", "2027-03-24", "2027-03-25", "2027-03-26",
          "2027-03-27", "2027-03-28", "2027-03-29", "2027-03-30", "2027-03-31", "2027-04-01",
          "2027-04-02", "2027-04-03"}},
        {"fall back",
         1824485400,
         "2027-10-26T03:30:00",
         "2027-10-26T07:30:00",
         {"2027-10-26", "2027-10-27", "2027-10-28", "2027-10-29", "2027-10-30", "2027-10-31",
          "2027-11-01", "2027-11-02", "2027-11-03", "2027-11-04", "2027-11-05", "2027-11-06",
          "2027-11-07", "2027-11-08"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto left = std::chrono::system_clock::from_time_t(c.left);
        // Checks that the zone is in force before anything depends on it; the 11 characters
        // skipped are the date and the "T".
        ASSERT_EQ(FormatLocalTime(left).substr(11), "19:30:00");
        Device::SetClock([&] { return left; });
        // Scheduling appends, so without this the second case would find 32 entries and the first
        // case's times at the front.
        notifications().pending.clear();
        controller().SchduleNotifications();
        const auto& pending = notifications().pending;
        ASSERT_EQ(pending.size(), 16u);
        EXPECT_EQ(pending[0].fireTime, c.first8);
        EXPECT_EQ(pending[1].fireTime, c.first12);
        // Daily reminders start at index 2. In spring the eighth day is the day of the change: 192
        // elapsed hours would end at 20:30, but 19:30 is expected. In autumn the sixth day would
        // slip to 18:30 in the same way.
        for (size_t d = 0; d < 14; ++d)
            EXPECT_EQ(pending[2 + d].fireTime, std::string(c.days[d]) + "T19:30:00")
                << "day " << d + 1;
    }
}

// The schedule file keeps moments (Unix seconds) as before; read back, they are the same
// wall-clock times on each side of the change.
TEST_F(NotificationTest, TheStoredScheduleKeepsItsForm) {
    FixedZone cet("CET-1CEST,M3.5.0,M10.5.0/3");
    test::TempFolder folder;
    const auto left = std::chrono::system_clock::from_time_t(1805567400);
    Device::SetClock([&] { return left; });
    // A scheduler that writes to the temporary folder takes the recorder's place, so this schedule
    // goes through a file and is read back from it.
    Device::SetNotifications(std::make_unique<LocalNotificationScheduler>(folder.path()));
    controller().SchduleNotifications();
    std::vector<ScheduledNotification> stored;
    std::string error;
    ASSERT_TRUE(LocalNotificationScheduler::ReadPending(folder.path(), &stored, &error)) << error;
    ASSERT_EQ(stored.size(), 16u);
    EXPECT_EQ(stored.back().fireTime, "2027-04-03T19:30:00");
    // Day n sits at index n + 1, so index 8 is day 7 and index 9 is day 8.
    EXPECT_EQ(stored[8].fireTime, "2027-03-27T19:30:00") << "the last day before the change";
    EXPECT_EQ(stored[9].fireTime, "2027-03-28T19:30:00") << "the day of the change";
    // Takes the file scheduler out of Device while its folder still exists; the folder is a local
    // and goes when the test returns.
    Device::SetNotifications(nullptr);
}

TEST_F(NotificationTest, DailyMessagesAreDrawnIndependently) {
    // `pending` keeps growing from round to round, so earlier titles are inserted again; a set
    // ignores the repeats.
    std::set<std::string> titles;
    for (int i = 0; i < 10; ++i) {
        controller().SchduleNotifications();
        for (const auto& n : notifications().pending)
            if (n.channel == "Vantoola_channel_24") titles.insert(n.title);
    }
    EXPECT_EQ(titles.size(), 4u);  // 140 draws reach every key-24 row
}

}  // namespace
