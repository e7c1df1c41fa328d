/*
 * Exercises the reminder schedule without waiting: the current time is passed in as an argument,
 * so a test can step from one hour to another. Most cases queue the same three reminders, due 8,
 * 12 and 24 hours after a fixed moment, and then list, cancel or deliver them. Closing a scheduler
 * and opening another on the same folder shows what really reached the file, and some cases edit
 * that file through SQLite in between. Delivery goes to a fake desktop that can be switched off,
 * to tell what was shown from what was kept. Tests that compare written times fix the time zone
 * first, because those times are local.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>
#include <nlohmann/json.hpp>
#include <sstream>

#include "DeviceTestSupport.h"
#include "platform/app/Commands.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "support/FixedZone.h"

namespace vt {
namespace {
namespace fs = std::filesystem;
using std::chrono::hours;
using std::chrono::system_clock;
using test::FixedZone;

const system_clock::time_point kLeft =
    system_clock::from_time_t(1798034400);  // 2026-12-23 14:00 UTC

// The desktop's notification service, as tests see it.
class FakeDesktop : public DesktopNotifier {
public:
    // While unavailable it fills in the error and records nothing, so shown lists only what a
    // player would have seen. Title and text are joined with " | " so that one comparison covers
    // both.
    bool Show(const std::string& title, const std::string& text, std::string* error) override {
        if (!available) {
            *error =
                "The name org.freedesktop.Notifications was not provided by any .service files";
            return false;
        }
        shown.push_back(title + " | " + text);
        return true;
    }
    bool available = true;
    std::vector<std::string> shown;
};

// Counts line ends, so a last line without one is not counted.
long LineCount(const std::string& s) { return std::count(s.begin(), s.end(), '\n'); }

// Sent out of order on purpose: in a new folder the ids 1, 2 and 3 belong to the reminders due
// after 24, 8 and 12 hours. Tests below rely on this, both for the sorting and where they change
// rows by id.
void ScheduleThree(NotificationScheduler& s) {
    s.Send("Vantoola_channel_24", "Play time! \xF0\x9F\x8E\x81",
           "Ride the animals and unlock more animals!", kLeft + hours(24));
    s.Send("Vantoola_channel_8", "Enjoy life.", "get more animals now!", kLeft + hours(8));
    s.Send("Vantoola_channel_12", "Sort time! \xF0\x9F\x95\xA7", "Satisfy by a jumping on animals!",
           kLeft + hours(12));
}

TEST(FormatLocalTime, WritesTheLocalWallClock) {
    {
        FixedZone utc("UTC0");
        EXPECT_EQ(FormatLocalTime(kLeft), "2026-12-23T14:00:00");
        // The fraction of a second is cut off, not rounded up to 14:00:01.
        EXPECT_EQ(FormatLocalTime(kLeft + std::chrono::milliseconds(999)), "2026-12-23T14:00:00");
    }
    // In POSIX notation the sign is reversed, so JST-9 lies nine hours ahead of UTC. 14:00 plus 12
    // hours is 02:00 UTC on the 24th, which is 11:00 there.
    FixedZone tokyo("JST-9");
    EXPECT_EQ(FormatLocalTime(kLeft + hours(12)), "2026-12-24T11:00:00");
}

TEST(LocalNotificationScheduler, KeepsTheScheduleInTheDataFolder) {
    FixedZone utc("UTC0");
    test::TempFolder folder;
    test::LogCapture log;
    {
        LocalNotificationScheduler s(folder.path());
        ASSERT_TRUE(s.persistent());
        s.RegisterChannel(
            {"Vantoola_channel_8", "Default Channel", "For Generic notifications", 3});
        // The same id again with importance 4 instead of 3; the check further down shows that the
        // later values win.
        s.RegisterChannel(
            {"Vantoola_channel_8", "Default Channel", "For Generic notifications", 4});
        s.RegisterChannel(
            {"Vantoola_channel_12", "Default Channel", "For Generic notifications", 3});
        ScheduleThree(s);
    }
    // The first scheduler is gone by now, so whatever this one lists was read from the file.
    LocalNotificationScheduler s(folder.path());
    const auto pending = s.Pending();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].channel, "Vantoola_channel_8") << "earliest first";
    // 14:00 plus 8 hours is 22:00 the same day; plus 12 gives 02:00 and plus 24 gives 14:00 on the
    // next day.
    EXPECT_EQ(pending[0].fireTime, "2026-12-23T22:00:00");
    EXPECT_EQ(pending[1].fireTime, "2026-12-24T02:00:00");
    EXPECT_EQ(pending[2].title, "Play time! \xF0\x9F\x8E\x81");
    EXPECT_EQ(pending[2].fireTime, "2026-12-24T14:00:00");
    EXPECT_NE(pending[0].id, pending[1].id);
    const auto channels = s.Channels();
    ASSERT_EQ(channels.size(), 2u) << "registering again replaces";
    // Channel 8 was registered first but is second in the list, so the order is not that of first
    // registration.
    EXPECT_EQ(channels[1].id, "Vantoola_channel_8");
    EXPECT_EQ(channels[1].importance, 4);

    // Taken before the schedule is emptied. Numbering that started again from an empty table would
    // give the next reminder id 1, which is not above 3.
    const int highest = std::max({pending[0].id, pending[1].id, pending[2].id});
    s.CancelAll();
    EXPECT_TRUE(s.Pending().empty());
    std::vector<ScheduledNotification> listed;
    std::string error;
    // Reads the folder without a scheduler object while s is still open, which shows that the
    // cancellation is already in the file.
    ASSERT_TRUE(LocalNotificationScheduler::ReadPending(folder.path(), &listed, &error)) << error;
    EXPECT_TRUE(listed.empty());
    EXPECT_GT(s.Send("Vantoola_channel_8", "t", "b", kLeft), highest) << "ids are never reused";
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty());
}

// Fire times another program left in the file, past what the clock holds: each is read as the
// nearest time it can hold, said once, and the others are untouched.
TEST(LocalNotificationScheduler, FireTimesBeyondTheClockAreTakenAsItsEnds) {
    FixedZone utc("UTC0");
    test::TempFolder folder;
    test::LogCapture log;
    {
        LocalNotificationScheduler s(folder.path());
        ScheduleThree(s);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() / "notifications.db").c_str(), &db), SQLITE_OK);
    // Id 1, due after 24 hours, gets the largest 64-bit value and id 2, due after 8 hours, the
    // smallest. Id 3 keeps its time, so the order becomes 2, 3, 1.
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE pending SET fire_at = CASE id WHEN 1 THEN 9223372036854775807 "
                           "WHEN 2 THEN -9223372036854775808 ELSE fire_at END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    std::vector<ScheduledNotification> listed;
    std::string error;
    ASSERT_TRUE(LocalNotificationScheduler::ReadPending(folder.path(), &listed, &error)) << error;
    ASSERT_EQ(listed.size(), 3u);
    // 2^63 nanoseconds are about 292 years, so a 64-bit nanosecond clock reaches from 1677 to
    // 2262. Converting such a number of seconds without a limit would overflow.
    EXPECT_EQ(listed[0].fireTime.substr(0, 5), "1677-");  // the earliest a nanosecond clock holds
    EXPECT_EQ(listed[1].fireTime, "2026-12-24T02:00:00");
    EXPECT_EQ(listed[2].fireTime.substr(0, 5), "2262-");  // and the latest
    // One line for the schedule, not one per reminder, and one for a game session however
    // often it reads the schedule.
    LocalNotificationScheduler session(folder.path());
    EXPECT_EQ(session.Pending().size(), 3u);
    EXPECT_EQ(session.Pending().size(), 3u);
    const auto warnings = log.Lines(LogLevel::Warning);
    // One warning comes from ReadPending and one from the session, although the session read the
    // schedule twice.
    ASSERT_EQ(warnings.size(), 2u);
    for (const std::string& w : warnings) {
        EXPECT_NE(w.find("2 notifications' fire times, from -9223372036854775808 to "
                         "9223372036854775807, s since 1970 are beyond the clock"),
                  std::string::npos)
            << w;
    }
}

TEST(LocalNotificationScheduler, AReminderWhoseIdPassesTwoToTheThirtyFirstIsShownOnceAndRemoved) {
    test::TempFolder folder;
    {
        LocalNotificationScheduler s(folder.path());
        ScheduleThree(s);
    }
    // A long-lived schedule, or a tampered one: the next ids pass what 32 bits hold.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() / "notifications.db").c_str(), &db), SQLITE_OK);
    // Id 2 becomes 4294967298, which cut to 32 bits is 2 again. A removal by the shortened id
    // would match no row, and the reminder would be shown a second time.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE pending SET id = id + 4294967296 WHERE id = 2", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    LocalNotificationScheduler s(folder.path());
    FakeDesktop desktop;
    // The time given equals the fire time exactly, so a reminder counts as due from that very
    // moment.
    EXPECT_EQ(s.DeliverDue(desktop, kLeft + hours(8)).shown, 1);
    EXPECT_EQ(s.DeliverDue(desktop, kLeft + hours(9)).shown, 0) << "it was removed";
    EXPECT_EQ(desktop.shown, std::vector<std::string>{"Enjoy life. | get more animals now!"});
    ASSERT_EQ(s.Pending().size(), 2u) << "and nothing else was";
    // The intent must carry the full id as well, not its low 32 bits.
    EXPECT_NE(s.LastIntent().find("4294967298"), std::string::npos) << s.LastIntent();
}

TEST(LocalNotificationScheduler, DeliversWhatIsDueAndKeepsItWhenThereIsNoService) {
    test::TempFolder folder;
    LocalNotificationScheduler s(folder.path());
    std::vector<std::string> intents;
    s.OnNotificationReceived([&](const std::string& intent) { intents.push_back(intent); });
    ScheduleThree(s);
    FakeDesktop desktop;

    // Seven hours on: nothing is due yet.
    EXPECT_EQ(s.DeliverDue(desktop, kLeft + hours(7)).shown, 0);

    // No notification service: nothing shown, nothing lost.
    desktop.available = false;
    auto d = s.DeliverDue(desktop, kLeft + hours(12));
    EXPECT_EQ(d.shown, 0);
    // After 12 hours two of the three are due. kept counts only the due ones that could not be
    // shown, while Pending still lists all three.
    EXPECT_EQ(d.kept, 2);
    EXPECT_NE(d.error.find("org.freedesktop.Notifications"), std::string::npos);
    EXPECT_EQ(s.Pending().size(), 3u);
    // The failed attempt must leave no trace of a received notification.
    EXPECT_EQ(s.LastIntent(), "");

    desktop.available = true;
    d = s.DeliverDue(desktop, kLeft + hours(12));
    EXPECT_EQ(d.shown, 2);
    EXPECT_EQ(desktop.shown,
              (std::vector<std::string>{
                  "Enjoy life. | get more animals now!",
                  "Sort time! \xF0\x9F\x95\xA7 | Satisfy by a jumping on animals!"}));
    ASSERT_EQ(s.Pending().size(), 1u);
    EXPECT_EQ(s.Pending()[0].channel, "Vantoola_channel_24");
    // The last intent belongs to the reminder shown last, the one due after 12 hours.
    EXPECT_NE(s.LastIntent().find("Vantoola_channel_12"), std::string::npos) << s.LastIntent();
    // One callback per reminder shown and none for the attempt that failed, which would have made
    // it four.
    EXPECT_EQ(intents.size(), 2u);

    // Delivered ones do not come back.
    EXPECT_EQ(s.DeliverDue(desktop, kLeft + hours(13)).shown, 0);
    EXPECT_EQ(desktop.shown.size(), 2u);
}

TEST(NotificationsCommand, ListsAndDeliversAndSaysSoWhenTheServiceIsMissing) {
    FixedZone utc("UTC0");
    test::TempFolder folder;
    {
        LocalNotificationScheduler s(folder.path());
        ScheduleThree(s);
    }
    FakeDesktop desktop;
    std::ostringstream out, err;

    ASSERT_EQ(RunNotificationsCommand({}, folder.path(), desktop, kLeft, out, err), 0) << err.str();
    // The listing prints one JSON object per line, earliest first, so the first line alone has to
    // parse.
    std::istringstream lines(out.str());
    std::string first;
    std::getline(lines, first);
    const auto json = nlohmann::json::parse(first);
    EXPECT_EQ(json["channel"], "Vantoola_channel_8");
    EXPECT_EQ(json["fireTime"], "2026-12-23T22:00:00");
    EXPECT_EQ(json["title"], "Enjoy life.");
    EXPECT_EQ(LineCount(out.str()), 3);

    desktop.available = false;
    out.str("");
    EXPECT_EQ(
        RunNotificationsCommand({"deliver"}, folder.path(), desktop, kLeft + hours(9), out, err),
        1);
    // err has not been cleared since the listing above, so this also shows that the listing wrote
    // nothing to it.
    EXPECT_EQ(LineCount(err.str()), 1) << err.str();
    EXPECT_NE(err.str().find("no desktop notification service"), std::string::npos) << err.str();
    // After 9 hours only the 8-hour reminder is due. The space after the word rules out the plural
    // form for a single one.
    EXPECT_NE(err.str().find("kept 1 notification "), std::string::npos) << err.str();

    desktop.available = true;
    // Emptied so that the check for no output covers the successful delivery alone.
    err.str("");
    EXPECT_EQ(
        RunNotificationsCommand({"deliver"}, folder.path(), desktop, kLeft + hours(9), out, err),
        0);
    EXPECT_EQ(desktop.shown.size(), 1u);
    EXPECT_EQ(err.str(), "");
    // The exit status is 2 for an argument it does not know, as against 1 for a delivery that
    // failed and 0 for success.
    EXPECT_EQ(RunNotificationsCommand({"send"}, folder.path(), desktop, kLeft, out, err), 2);

    // A folder where nothing was ever scheduled: nothing to list or deliver, nothing created.
    test::TempFolder empty;
    EXPECT_EQ(RunNotificationsCommand({"deliver"}, empty.path(), desktop, kLeft, out, err), 0);
    EXPECT_TRUE(fs::is_empty(empty.path()));
}

TEST(RecordingNotifications, RecordsChannelsSendsAndCancels) {
    FixedZone utc("UTC0");
    RecordingNotifications r;
    // Calls go through the interface the game uses, while the checks read the recorder's own
    // fields.
    NotificationScheduler& s = r;
    s.RegisterChannel({"Vantoola_channel_8", "Default Channel", "For Generic notifications", 3});
    s.RegisterChannel({"Vantoola_channel_8", "Default Channel", "For Generic notifications", 3});
    ScheduleThree(s);
    EXPECT_EQ(r.channels.size(), 1u);
    ASSERT_EQ(r.pending.size(), 3u);
    // This list stays in the order of sending, unlike that of LocalNotificationScheduler, so the
    // 8-hour reminder is at index 1. Ids count up from 1.
    EXPECT_EQ(r.pending[1].fireTime, "2026-12-23T22:00:00");
    EXPECT_EQ(r.pending[2].id, 3);
    s.CancelAll();
    EXPECT_TRUE(s.Pending().empty());
    EXPECT_EQ(r.cancels, 1);
}

}  // namespace
}  // namespace vt
