#pragma once
// Invites the player back while the game is in the background: sixteen local notifications
// (8 h, 12 h, then daily up to 14 days) scheduled on pause and quit, all cancelled on return.
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "notifications/NotificationMessage.h"
#include "platform/core/Component.h"

namespace vt {

class NotificationController : public Behaviour {
public:
    using FireTime = std::chrono::system_clock::time_point;

    void Awake() override;  // FillPredefinedMessages
    void Start() override;  // cancel, then register the three channels
    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationQuit() override;

    void FillPredefinedMessages();
    void SetDefaultChannel_8();
    void SetDefaultChannel_12();
    void SetDefaultChannel_24();
    int Send_8(const std::string& title, const std::string& body, const std::string& channelId,
               FireTime fireTime);
    int Send_12(const std::string& title, const std::string& body, const std::string& channelId,
                FireTime fireTime);
    int Send_24(const std::string& title, const std::string& body, const std::string& channelId,
                FireTime fireTime);
    NotificationMessage GetRandomMessage(int hours);
    int SchduleMessage_8(int hours, int firetime);   // (sic): kept as spelled
    int SchduleMessage_12(int hours, int firetime);  // (sic): kept as spelled
    int SchduleMessage_24(int hours, int firetime);  // (sic): kept as spelled
    void SchduleNotifications();                     // (sic): kept as spelled
    void CancelNotifications();
    void receivedNotificationHandler(const std::string& intentData);

    const std::map<int, std::vector<NotificationMessage>>& messages() const {
        return predefinedMessages;
    }

private:
    void RegisterChannel(const std::string& id);
    int Send(const std::string& title, const std::string& body, const std::string& channelId,
             FireTime fireTime);

    std::string defaultChannel_8 = "Vantoola_channel_8";
    std::string defaultChannel_12 = "Vantoola_channel_12";
    std::string defaultChannel_24 = "Vantoola_channel_24";
    std::map<int, std::vector<NotificationMessage>> predefinedMessages;
};

}  // namespace vt
