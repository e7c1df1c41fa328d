/*
 * Schedules reminder notifications when the game is paused or quit, and clears them when it starts
 * or resumes. Awake fills a table of texts keyed 8, 12 and 24, and Start registers one channel for
 * each key. Scheduling draws a random text per reminder and passes it down through the
 * SchduleMessage_ and Send_ methods to Send, which hands it to the device. The table has to be
 * filled before that, or the reminders go out with empty texts.
 */
#include "notifications/NotificationController.h"

#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/device/LocalTime.h"

namespace vt {

void NotificationController::Awake() { FillPredefinedMessages(); }

void NotificationController::Start() {
    // Reminders left from an earlier run would otherwise still come due while the player is
    // already in the game.
    CancelNotifications();
    SetDefaultChannel_8();
    SetDefaultChannel_12();
    SetDefaultChannel_24();
}

// Since a return clears the whole set, the next pause starts over, with times counted from that
// moment and newly drawn texts.
void NotificationController::OnApplicationPause(bool pauseStatus) {
    if (pauseStatus)
        SchduleNotifications();
    else
        CancelNotifications();
}

// Needs Device::Notifications(), so it has to run before Device::Shutdown(); Session::Finish calls
// world.ApplicationQuit() ahead of it.
void NotificationController::OnApplicationQuit() { SchduleNotifications(); }

// Keyed by the hours after leaving; a title and its body always travel together. The emoji of
// "It's important!" and "It's a pleasure." carry the variation selector U+FE0F.
void NotificationController::FillPredefinedMessages() {
    // emplace leaves a key that is already present alone, so filling twice neither doubles nor
    // replaces the texts.
    predefinedMessages.emplace(8, std::vector<NotificationMessage>{
                                      {"It's fun. 🥳", "Can you get more animals ?"},
                                      {"Enjoy life.", "get more animals now!"},
                                      {"Use your power! 💪", "Ride the longest distance."},
                                      {"Some one is here!", "New levels are waiting for you."},
                                      {"Fun is every where.", "Time to play!"},
                                      {"Make your choice! ✅", "Which animal do you like the most?"},
                                      {"Did you know? 🤔", "It's time to challenge yourself."},
                                  });
    predefinedMessages.emplace(
        12, std::vector<NotificationMessage>{
                {"Hi, are you free now? 🌺", "Come and play. New levels are waiting for you."},
                {"Love is every where. 😍", "Let's help with your stress."},
                {"Sort time! 🕧", "Satisfy by a jumping on animals!"},
                {"It's important! ❗️", "Play and get relaxed."},
            });
    predefinedMessages.emplace(
        24, std::vector<NotificationMessage>{
                {"Play time! 🎁", "Ride the animals and unlock more animals!"},
                {"Hi,are you free now? 🌺", "Lots of animals are prepared for you. Come and play!"},
                {"It's a pleasure. ❤️", "Enjoy play in Vantoola."},
                {"Time to collect 🎁", "Can you ride longer?"},
            });
}

void NotificationController::RegisterChannel(const std::string& id) {
    // The three channels differ in their id alone.
    Device::Notifications().RegisterChannel({.id = id,
                                             .name = "Default Channel",
                                             .description = "For Generic notifications",
                                             .importance = 3});
    Device::Notifications().OnNotificationReceived(
        [this, alive = Ref<NotificationController>(this)](const std::string& intent) {
            // The lambda captures a raw this, so the Ref is tested first: an intent may arrive
            // after the component is gone.
            if (alive) receivedNotificationHandler(intent);
        });
}

void NotificationController::SetDefaultChannel_8() { RegisterChannel(defaultChannel_8); }
void NotificationController::SetDefaultChannel_12() { RegisterChannel(defaultChannel_12); }
void NotificationController::SetDefaultChannel_24() { RegisterChannel(defaultChannel_24); }

int NotificationController::Send(const std::string& title, const std::string& body,
                                 const std::string& channelId, FireTime fireTime) {
    // The channel id moves to the front here; all three are strings, so a swapped pair would still
    // compile.
    return Device::Notifications().Send(channelId, title, body, fireTime);
}

// The 8 is in the name only: channel and time come from the caller, and the three Send_ methods
// act alike.
int NotificationController::Send_8(const std::string& title, const std::string& body,
                                   const std::string& channelId, FireTime fireTime) {
    return Send(title, body, channelId, fireTime);
}
int NotificationController::Send_12(const std::string& title, const std::string& body,
                                    const std::string& channelId, FireTime fireTime) {
    return Send(title, body, channelId, fireTime);
}
int NotificationController::Send_24(const std::string& title, const std::string& body,
                                    const std::string& channelId, FireTime fireTime) {
    return Send(title, body, channelId, fireTime);
}

NotificationMessage NotificationController::GetRandomMessage(int hours) {
    // find, not operator[], which would add an empty list for an unknown key.
    const auto it = predefinedMessages.find(hours);
    // Only 8, 12 and 24 are asked for; anything else is a caller's mistake, not worth a crash.
    if (it == predefinedMessages.end() || it->second.empty()) return {"", ""};
    const std::vector<NotificationMessage>& list = it->second;
    // Relies on Range leaving out its upper bound: the four texts under 12 give indexes 0 to 3.
    // The empty list was ruled out above.
    return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
}

namespace {
// Whole hours on the local calendar: a daily reminder keeps its hour across a clock change.
NotificationController::FireTime HoursFromNow(int hours) {
    return AddLocalHours(Device::Now(), hours);
}
}  // namespace

// hours picks the list of texts, firetime the delay from now.
int NotificationController::SchduleMessage_8(int hours, int firetime) {
    const NotificationMessage m = GetRandomMessage(hours);
    return Send_8(m.title, m.body, defaultChannel_8, HoursFromNow(firetime));
}
int NotificationController::SchduleMessage_12(int hours, int firetime) {
    const NotificationMessage m = GetRandomMessage(hours);
    return Send_12(m.title, m.body, defaultChannel_12, HoursFromNow(firetime));
}
// Here the two arguments part: with hours 24 and firetime 72 the text comes from the 24 list and
// the reminder is due three days on.
int NotificationController::SchduleMessage_24(int hours, int firetime) {
    const NotificationMessage m = GetRandomMessage(hours);
    return Send_24(m.title, m.body, defaultChannel_24, HoursFromNow(firetime));
}

void NotificationController::SchduleNotifications() {
    // The sixteen go to the schedule together: one disk sync as the player leaves, not sixteen.
    NotificationBatch batch(Device::Notifications());
    // The batch lives until the function returns, so every send below falls inside it.
    SchduleMessage_8(8, 8);
    SchduleMessage_12(12, 12);
    // Daily for fourteen days.
    for (int firetime = 24; firetime <= 336; firetime += 24) SchduleMessage_24(24, firetime);
}

// The ints Send returns are not kept, so cancelling is all or nothing.
void NotificationController::CancelNotifications() { Device::Notifications().CancelAll(); }

void NotificationController::receivedNotificationHandler(const std::string& intentData) {
    // Nothing of the game depends on it; the intent is read and let go.
    (void)intentData;
    (void)Device::Notifications().LastIntent();
}

}  // namespace vt
