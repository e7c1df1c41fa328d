// A page cannot show reminders once it is closed: the web build keeps scheduling them in
// its store, and has no service to deliver them.
#include "platform/device/LibnotifyNotifier.h"

namespace vt {

LibnotifyNotifier::LibnotifyNotifier() = default;
LibnotifyNotifier::~LibnotifyNotifier() = default;

bool LibnotifyNotifier::Show(const std::string&, const std::string&, std::string* error) {
    if (error) *error = "this build has no notification service";
    return false;
}

}  // namespace vt
