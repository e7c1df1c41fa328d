#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/device/LocalTime.h"

namespace vt {

struct NotificationChannel {
    std::string id, name, description;
    int importance = 3;
};

struct ScheduledNotification {
    int64_t id = 0;  // the schedule file's row id, which a long-lived file takes past 2^31
    std::string channel, title, text;
    std::string fireTime;  // local time "YYYY-MM-DDTHH:MM:SS"
};

class NotificationScheduler {
public:
    virtual ~NotificationScheduler() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void OnNotificationReceived(std::function<void(const std::string& intent)> handler) = 0;
    // fireTime: local wall-clock time point.
    virtual int Send(const std::string& channel, const std::string& title, const std::string& text,
                     std::chrono::system_clock::time_point fireTime) = 0;
    virtual void CancelAll() = 0;
    virtual std::string LastIntent() = 0;
    virtual std::vector<ScheduledNotification> Pending() = 0;
    virtual std::vector<NotificationChannel> Channels() = 0;
    // Everything sent or cancelled between these two is stored in one commit (one disk sync,
    // not one a reminder). They nest; the outermost EndBatch writes.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}
    // Writes what could not be written before (the file was locked or full), never waiting.
    virtual void SavePending() {}
    // At quit, after a last try: one line naming what could not be saved, or "".
    virtual std::string UnsavedReport() { return ""; }
};

// Holds a batch open for its scope.
class NotificationBatch {
public:
    explicit NotificationBatch(NotificationScheduler& s) : s_(s) { s_.BeginBatch(); }
    ~NotificationBatch() { s_.EndBatch(); }
    NotificationBatch(const NotificationBatch&) = delete;
    NotificationBatch& operator=(const NotificationBatch&) = delete;

private:
    NotificationScheduler& s_;
};

class RecordingNotifications : public NotificationScheduler {
public:
    void RegisterChannel(const NotificationChannel& c) override;
    void OnNotificationReceived(std::function<void(const std::string&)> h) override;
    int Send(const std::string& channel, const std::string& title, const std::string& text,
             std::chrono::system_clock::time_point fireTime) override;
    void CancelAll() override;
    void BeginBatch() override { ++batchDepth; }
    void EndBatch() override { batches += --batchDepth == 0; }
    std::string LastIntent() override { return ""; }
    std::vector<ScheduledNotification> Pending() override { return pending; }
    std::vector<NotificationChannel> Channels() override { return channels; }

    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> pending;
    std::vector<std::function<void(const std::string&)>> handlers;
    int cancels = 0, nextId = 1;
    int batchDepth = 0, batches = 0, sentOutsideABatch = 0;
};

}  // namespace vt
