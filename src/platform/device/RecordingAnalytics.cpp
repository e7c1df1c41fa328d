/*
 * Appends each reported event to a list in call order, its time left empty.
 */
#include "platform/device/AnalyticsReporter.h"

namespace vt {

void RecordingAnalytics::Report(const std::string& name,
                                const std::map<std::string, int32_t>& params) {
    events.push_back({.name = name, .params = params, .time = {}});
}

}  // namespace vt
