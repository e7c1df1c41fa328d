#pragma once
// The desktop's notification service through libnotify (the session bus).
#include <optional>
#include <string_view>

#include "platform/device/DesktopNotifier.h"

namespace vt {

// A notification body for a server that reads markup in it: &, < and > stand for themselves,
// so a stored text cannot add tags, links or pictures. The game's own texts have none.
std::string EscapeNotificationMarkup(std::string_view text);

class LibnotifyNotifier : public DesktopNotifier {
public:
    LibnotifyNotifier();
    ~LibnotifyNotifier() override;
    LibnotifyNotifier(const LibnotifyNotifier&) = delete;
    LibnotifyNotifier& operator=(const LibnotifyNotifier&) = delete;

    bool Show(const std::string& title, const std::string& text, std::string* error) override;

private:
    [[maybe_unused]] bool initialised_ = false;  // the web build has no libnotify to set up
    [[maybe_unused]] std::optional<bool>
        bodyMarkup_;  // asked of the server at the first notification
};

}  // namespace vt
