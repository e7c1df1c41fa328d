#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>

#include "notifications/NotificationController.h"
#include "platform/device/LocalTime.h"
#include "support/ScriptFixture.h"

using namespace vt;
using vt::test::ScriptFixture;

namespace {

struct NotificationTest : ::testing::Test, ScriptFixture {
    NotificationTest() {
        Launch([](World&) {
            GameObject::Create("NotificationController").AddComponent<NotificationController>();
        });
        Frames(1);
    }
    NotificationController& controller() { return Get<NotificationController>(); }
};

TEST_F(NotificationTest, StartCancelsAndRegistersTheThreeChannels) {
    EXPECT_EQ(notifications().cancels, 1);
    ASSERT_EQ(notifications().channels.size(), 3u);
    const char* ids[] = {"Vantoola_channel_8", "Vantoola_channel_12", "Vantoola_channel_24"};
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
    EXPECT_EQ(m.at(24)[1].title, "Hi,are you free now? \xF0\x9F\x8C\xBA");
    EXPECT_EQ(m.at(12)[0].title, "Hi, are you free now? \xF0\x9F\x8C\xBA");
    EXPECT_EQ(m.at(24)[2].body, "Enjoy play in Vantoola.");
}

TEST_F(NotificationTest, LeavingSchedulesSixteenAndReturningCancelsThem) {
    const auto before = std::chrono::system_clock::now();
    world->ApplicationPause(true);
    const auto after = std::chrono::system_clock::now();

    const auto& pending = notifications().pending;
    ASSERT_EQ(pending.size(), 16u);
    std::vector<int> hours = {8, 12};
    for (int h = 24; h <= 336; h += 24) hours.push_back(h);
    const auto& m = controller().messages();
    for (size_t i = 0; i < pending.size(); ++i) {
        const int h = hours[i];
        const int key = h == 8 ? 8 : (h == 12 ? 12 : 24);
        EXPECT_EQ(pending[i].channel, "Vantoola_channel_" + std::to_string(key)) << i;
        // The local fire time is the moment of scheduling plus whole hours.
        EXPECT_GE(pending[i].fireTime, FormatLocalTime(before + std::chrono::hours(h))) << h;
        EXPECT_LE(pending[i].fireTime, FormatLocalTime(after + std::chrono::hours(h))) << h;
        // A title always comes with the body of its own row.
        const auto& rows = m.at(key);
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const NotificationMessage& r) {
            return r.title == pending[i].title && r.body == pending[i].text;
        })) << pending[i].title;
    }

    world->ApplicationPause(false);
    EXPECT_TRUE(notifications().pending.empty());
    EXPECT_EQ(notifications().cancels, 2);
}

TEST_F(NotificationTest, PauseThenQuitSchedulesTwiceAndAReloadCancels) {
    world->ApplicationPause(true);
    world->ApplicationQuit();
    EXPECT_EQ(notifications().pending.size(), 32u);

    world->LoadScene(0);
    Frames(2);
    EXPECT_TRUE(notifications().pending.empty());
    EXPECT_EQ(notifications().channels.size(), 3u);  // registered again under the same ids
}

TEST_F(NotificationTest, DailyMessagesAreDrawnIndependently) {
    std::set<std::string> titles;
    for (int i = 0; i < 10; ++i) {
        controller().SchduleNotifications();
        for (const auto& n : notifications().pending)
            if (n.channel == "Vantoola_channel_24") titles.insert(n.title);
    }
    EXPECT_EQ(titles.size(), 4u);  // 140 draws reach every key-24 row
}

}  // namespace
