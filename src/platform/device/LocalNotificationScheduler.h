#pragma once
// Notifications scheduled on this machine: kept in a file in the data folder until they are
// due, then shown by `vantoola notifications deliver`, which the user's timer runs.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/DesktopNotifier.h"
#include "platform/device/NotificationScheduler.h"

namespace vt {

class SqliteDatabase;

class LocalNotificationScheduler : public NotificationScheduler {
public:
    // Opens (or creates) the file; when it cannot be written, one warning and the schedule
    // lives in memory for the session.
    explicit LocalNotificationScheduler(const std::filesystem::path& dataFolder);
    ~LocalNotificationScheduler() override;

    void RegisterChannel(const NotificationChannel& channel) override;
    void OnNotificationReceived(std::function<void(const std::string& intent)> handler) override;
    int Send(const std::string& channel, const std::string& title, const std::string& text,
             std::chrono::system_clock::time_point fireTime) override;
    void CancelAll() override;
    // The intent of the last notification shown: {"channel": ..., "id": ...}; "" when none.
    std::string LastIntent() override;
    // Earliest first.
    std::vector<ScheduledNotification> Pending() override;
    std::vector<NotificationChannel> Channels() override;
    void BeginBatch() override;
    void EndBatch() override;
    void SavePending() override;
    std::string UnsavedReport() override;

    struct Delivery {
        int shown = 0;
        int kept = 0;       // due, but not shown: left for the next try
        std::string error;  // why the notification service refused
    };
    // Shows every notification due at `now`, earliest first, and removes each one shown. At the
    // first refusal it stops: that one and the rest stay for the next try.
    Delivery DeliverDue(DesktopNotifier& notifier, std::chrono::system_clock::time_point now);

    bool persistent() const { return db_ != nullptr; }

    // The pending notifications in the data folder, without changing anything. A missing file
    // holds none; false with *error when it cannot be read.
    [[nodiscard]] static bool ReadPending(const std::filesystem::path& dataFolder,
                                          std::vector<ScheduledNotification>* pending,
                                          std::string* error);

private:
    // A change the file has not taken yet: it stays in memory, in order, until it does.
    struct Write {
        enum class Kind { Channel, Send, CancelAll } kind = Kind::CancelAll;
        NotificationChannel channel;         // Channel
        std::string channelId, title, text;  // Send
        int64_t fireAt = 0;
    };
    // Applies one change; false when the file refused it.
    bool Apply(const Write& w);
    // Applies w at once, or queues it behind the changes already waiting.
    bool Submit(Write w);
    bool SaveWaiting();
    void WarnWriteFailed();

    std::unique_ptr<SqliteDatabase> db_;
    std::vector<Write> waiting_;
    RecordingNotifications memory_;  // stands in when the file cannot be used
    std::string whyInMemory_;
    std::vector<std::function<void(const std::string&)>> handlers_;
    bool failing_ = false;
    int batchDepth_ = 0;
    bool inTransaction_ = false;
    std::vector<Write> batch_;        // applied inside the open transaction, kept until it commits
    bool warnedBeyondClock_ = false;  // a tampered fire time is named once a session
};

std::filesystem::path NotificationFile(const std::filesystem::path& dataFolder);

// One line of `vantoola notifications`: {"id", "channel", "title", "text", "fireTime"}.
std::string NotificationJson(const ScheduledNotification& n);

}  // namespace vt
