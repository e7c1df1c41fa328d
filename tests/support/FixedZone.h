#pragma once
// Local time is the machine's; a test pins the zone (a POSIX TZ rule) while it lives.
#include <stdlib.h>

#include <ctime>
#include <optional>
#include <string>

namespace vt::test {

class FixedZone {
public:
    explicit FixedZone(const char* tz) {
        if (const char* old = getenv("TZ")) saved_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~FixedZone() {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    FixedZone(const FixedZone&) = delete;
    FixedZone& operator=(const FixedZone&) = delete;

private:
    std::optional<std::string> saved_;
};

}  // namespace vt::test
