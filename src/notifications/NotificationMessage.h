/*
 * Holds a notification's title and body, which have to be given together.
 */
#pragma once
#include <string>
#include <utility>

namespace vt {

struct NotificationMessage {
    NotificationMessage(std::string title, std::string body)
        : title(std::move(title)), body(std::move(body)) {}
    std::string title;
    std::string body;
};

}  // namespace vt
