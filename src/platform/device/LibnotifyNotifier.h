#pragma once
// The desktop's notification service through libnotify (the session bus).
#include "platform/device/DesktopNotifier.h"

namespace vt {

class LibnotifyNotifier : public DesktopNotifier {
public:
    LibnotifyNotifier();
    ~LibnotifyNotifier() override;
    LibnotifyNotifier(const LibnotifyNotifier&) = delete;
    LibnotifyNotifier& operator=(const LibnotifyNotifier&) = delete;

    bool Show(const std::string& title, const std::string& text, std::string* error) override;

private:
    bool initialised_ = false;
};

}  // namespace vt
