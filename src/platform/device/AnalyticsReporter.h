/*
 * Defines the interface for reporting named events with integer parameters, and an implementation
 * that holds an in-memory event list and counts flushes.
 */
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vt {

struct AnalyticsEvent {
    std::string name;
    std::map<std::string, int32_t> params;
    std::string time;  // local time, ISO 8601
};

class AnalyticsReporter {
public:
    virtual ~AnalyticsReporter() = default;
    // Forwards with an empty parameter map, so an implementation has only the two-argument
    // overload to write.
    virtual void Report(const std::string& name) { Report(name, {}); }
    virtual void Report(const std::string& name, const std::map<std::string, int32_t>& params) = 0;
    virtual void Flush() = 0;
    // Everything reported in this process, flushed or not (the state dump reads it).
    virtual const std::vector<AnalyticsEvent>& Reported() const = 0;
};

class RecordingAnalytics : public AnalyticsReporter {
public:
    using AnalyticsReporter::Report;
    // Declaring Report here hides the base's one-argument overload; the using-declaration keeps it
    // callable on this type.
    void Report(const std::string& name, const std::map<std::string, int32_t>& params) override;
    void Flush() override { ++flushes; }
    const std::vector<AnalyticsEvent>& Reported() const override { return events; }
    std::vector<AnalyticsEvent> events;
    int flushes = 0;
};

}  // namespace vt
