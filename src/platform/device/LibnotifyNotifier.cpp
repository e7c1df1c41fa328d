#include "platform/device/LibnotifyNotifier.h"

#include <libnotify/notify.h>

namespace vt {

std::string EscapeNotificationMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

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
    if (!bodyMarkup_) {
        bodyMarkup_ = false;
        GList* caps = notify_get_server_caps();
        for (GList* c = caps; c; c = c->next) {
            if (std::string_view(static_cast<const char*>(c->data)) == "body-markup")
                bodyMarkup_ = true;
        }
        g_list_free_full(caps, g_free);
    }
    // A server that reads markup in the body may read it in the title too (some do): both are
    // escaped for it, so that a tampered schedule cannot add tags or links.
    const std::string summary = *bodyMarkup_ ? EscapeNotificationMarkup(title) : title;
    const std::string body = *bodyMarkup_ ? EscapeNotificationMarkup(text) : text;
    NotifyNotification* n = notify_notification_new(summary.c_str(), body.c_str(), nullptr);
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
