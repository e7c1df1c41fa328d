#pragma once
// Shows one notification on the desktop now. Behind an interface so that tests use a double.
#include <memory>
#include <string>

namespace vt {

class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // False with *error when there is no notification service to show it.
    [[nodiscard]] virtual bool Show(const std::string& title, const std::string& text,
                                    std::string* error) = 0;
};

// The desktop's own service (libnotify; the web build has none, and says so when asked).
std::unique_ptr<DesktopNotifier> OpenDesktopNotifier();

}  // namespace vt
