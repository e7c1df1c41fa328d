#include "platform/device/LibnotifyNotifier.h"

#include <libnotify/notify.h>

namespace vt {

LibnotifyNotifier::LibnotifyNotifier() : initialised_(notify_init("Vantoola")) {}

LibnotifyNotifier::~LibnotifyNotifier() {
    if (initialised_) notify_uninit();
}

bool LibnotifyNotifier::Show(const std::string& title, const std::string& text,
                             std::string* error) {
    if (!initialised_) {
        *error = "libnotify could not start";
        return false;
    }
    NotifyNotification* n = notify_notification_new(title.c_str(), text.c_str(), nullptr);
    GError* gerror = nullptr;
    // Fails within milliseconds when there is no session bus or no notification daemon.
    const bool shown = notify_notification_show(n, &gerror);
    if (!shown) {
        *error =
            gerror && gerror->message ? gerror->message : "the notification service refused it";
    }
    if (gerror) g_error_free(gerror);
    g_object_unref(G_OBJECT(n));
    return shown;
}

}  // namespace vt
