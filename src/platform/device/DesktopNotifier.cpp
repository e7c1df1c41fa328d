/*
 * Picks libnotify as the backend callers get behind the DesktopNotifier interface.
 */
#include "platform/device/DesktopNotifier.h"

#include "platform/device/LibnotifyNotifier.h"

namespace vt {

std::unique_ptr<DesktopNotifier> OpenDesktopNotifier() {
    return std::make_unique<LibnotifyNotifier>();
}

}  // namespace vt
