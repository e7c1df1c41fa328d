/*
 * Carries out the commands that list or change stored data without starting the game. Each one
 * checks its words first, then reads or opens what it needs in the data folder, prints results to
 * out and reasons to err, and returns the exit code. Listing preferences uses a read-only store,
 * while setting one prepares the folder and takes the instance lock before it opens the store for
 * writing. The two notification entry points share one listing helper, and the shorter one
 * supplies the real notifier and clock to the other.
 */
#include "platform/app/Commands.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/device/DataFolder.h"
#include "platform/device/InstanceLock.h"
#include "platform/device/LocalAnalytics.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/SqlitePreferenceStore.h"

namespace vt {
namespace fs = std::filesystem;

namespace {
constexpr const char* kPrefsUsage =
    "usage: vantoola prefs [--data-dir DIR]\n"
    "       vantoola prefs set KEY (--int N | --string TEXT) [--data-dir DIR]\n";

std::string Quoted(const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// An optional '-', then digits only, within 32 bits; no '+', spaces or leading junk.
std::optional<int32_t> ParseInt32(const std::string& text) {
    int32_t v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v, 10);
    // from_chars stops at the first character it cannot use, so "12a" leaves p short of end and is
    // refused. 2147483648 is one too many for 32 bits and sets ec.
    if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
    return v;
}

// args still starts with "set", so a full command is four words: set, KEY, the kind and the value.
// KEY may not be empty, but a --string value may. All usage checks come before the folder is
// touched, so bad usage changes nothing on disk.
int PrefsSet(const std::vector<std::string>& args, const fs::path& dataFolder, std::ostream& err) {
    if (args.size() != 4 || args[1].empty() || (args[2] != "--int" && args[2] != "--string")) {
        err << kPrefsUsage;
        return 2;
    }
    const std::string& key = args[1];
    std::optional<int32_t> number;
    // The assignment inside the condition also fills number. For --string it is skipped and number
    // stays empty, which is what later picks SetString.
    if (args[2] == "--int" && !(number = ParseInt32(args[3]))) {
        err << "vantoola prefs set: --int takes a whole number from -2147483648 to 2147483647, not "
            << Quoted(args[3]) << "\n";
        return 2;
    }
    std::string error;
    if (!PrepareDataFolder(dataFolder, &error)) {
        err << "vantoola: " << EscapeControl(error) << "\n";
        return 1;
    }
    // A running game would write its own values over this one when it quits.
    std::unique_ptr<InstanceLock> lock;
    if (InstanceLock::Take(dataFolder, &lock, &error) != InstanceLock::Outcome::Held) {
        err << "vantoola: " << EscapeControl(error) << "; nothing was set\n";
        return 1;
    }
    // Declared after lock, so it is destroyed before it: the lock object outlives each use of the
    // store.
    auto store = SqlitePreferenceStore::Open(PreferenceFile(dataFolder), &error);
    if (!store) {
        err << "vantoola: " << EscapeControl(error) << "\n";
        return 1;
    }
    if (number) {
        store->SetInt(key, *number);
    } else {
        store->SetString(key, args[3]);
    }
    // The setters' calls above give no result to check, so a write that did not reach the file is
    // learnt from this report. An empty report means success.
    if (const std::string unsaved = store->UnsavedReport(); !unsaved.empty()) {
        err << "vantoola: " << unsaved << "\n";
        return 1;
    }
    return 0;
}
// Reads the whole list before printing, so a failed read puts nothing on out. An empty list prints
// no lines and is still exit code 0.
int ListPending(const fs::path& dataFolder, std::ostream& out, std::ostream& err) {
    std::vector<ScheduledNotification> pending;
    std::string error;
    if (!LocalNotificationScheduler::ReadPending(dataFolder, &pending, &error)) {
        err << "vantoola: " << EscapeControl(error) << "\n";
        return 1;
    }
    for (const ScheduledNotification& n : pending) out << NotificationJson(n) << "\n";
    return 0;
}
}  // namespace

namespace {
// Every kind a file can hold is shown, also those the game never writes.
std::string TypedJson(const PreferenceStore::Value& v) {
    using Other = PreferenceStore::Value::Other;
    // Returns the inside of an object without its braces, which PrefsJson adds: an int 5 gives
    // "int", "value": 5. The isInt flag counts only when other is None.
    switch (v.other) {
        case Other::None:
            return v.isInt ? "\"int\", \"value\": " + std::to_string(v.i)
                           : "\"string\", \"value\": " + Quoted(v.s);
        case Other::Integer:
            return "\"integer\", \"value\": " + v.s;
        case Other::Real: {
            // JSON has no literal for inf or nan, so these are quoted as strings. The text of a
            // finite number holds neither an i nor an n, even with an exponent as in 1e+20.
            const bool finite = v.s.find_first_of("in") == std::string::npos;  // inf, nan
            return "\"real\", \"value\": " + (finite ? v.s : Quoted(v.s));
        }
        case Other::Blob: {
            std::string hex;
            // Each byte becomes two digits, high half first: 0x3f gives "3f". The unsigned type
            // keeps both indexes within 0 to 15, where a negative char would shift to a negative
            // index.
            for (unsigned char c : v.s) {
                hex += "0123456789abcdef"[c >> 4];
                hex += "0123456789abcdef"[c & 15];
            }
            return "\"blob\", \"value\": \"" + hex + "\"";
        }
        case Other::Null:
            return "\"null\", \"value\": null";
    }
    // Reached only if other holds a value outside the cases above; the function still has to
    // return something then.
    return "\"null\", \"value\": null";
}
}  // namespace

std::string PrefsJson(const std::map<std::string, PreferenceStore::Value>& values) {
    // std::map orders std::string keys by their bytes ("Sound" before "coin").
    std::string out = "{";
    for (const auto& [key, v] : values) {
        // A length of 1 is just the opening brace, so the first entry gets no comma. An empty map
        // comes out as {}.
        if (out.size() > 1) out += ", ";
        out += Quoted(key) + ": {\"type\": " + TypedJson(v) + "}";
    }
    return out + "}";
}

int RunPrefsCommand(const std::vector<std::string>& args, const fs::path& dataFolder,
                    std::ostream& out, std::ostream& err) {
    if (!args.empty() && args[0] == "set") return PrefsSet(args, dataFolder, err);
    if (!args.empty()) {
        err << kPrefsUsage;
        return 2;
    }
    std::error_code ec;
    // The form with an error code does not throw when the path cannot be examined.
    if (!fs::exists(PreferenceFile(dataFolder), ec)) {
        out << "{}\n";  // nothing stored yet; a listing creates nothing
        return 0;
    }
    std::string error;
    auto store = SqlitePreferenceStore::OpenReadOnly(PreferenceFile(dataFolder), &error);
    if (!store) {
        err << "vantoola: " << EscapeControl(error) << "\n";
        return 1;
    }
    out << PrefsJson(store->All()) << "\n";
    return 0;
}

int RunAnalyticsCommand(const std::vector<std::string>& args, const fs::path& dataFolder,
                        std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "usage: vantoola analytics [--data-dir DIR]\n";
        return 2;
    }
    // Filled completely before the first line is printed, so a failed read leaves out empty and
    // only err has text.
    std::vector<AnalyticsEvent> events;
    std::string error;
    if (!LocalAnalytics::ReadOutbox(dataFolder, &events, &error)) {
        err << "vantoola: " << EscapeControl(error) << "\n";
        return 1;
    }
    for (const AnalyticsEvent& e : events) out << AnalyticsEventJson(e) << "\n";
    return 0;
}

int RunNotificationsCommand(const std::vector<std::string>& args, const fs::path& dataFolder,
                            std::ostream& out, std::ostream& err) {
    // Listing needs no desktop: the session bus is touched only to deliver.
    if (args.empty()) return ListPending(dataFolder, out, err);
    std::unique_ptr<DesktopNotifier> notifier = OpenDesktopNotifier();
    // The overload below does the work. Taking the notifier and the time as arguments lets a
    // caller choose both.
    return RunNotificationsCommand(args, dataFolder, *notifier, std::chrono::system_clock::now(),
                                   out, err);
}

int RunNotificationsCommand(const std::vector<std::string>& args, const fs::path& dataFolder,
                            DesktopNotifier& notifier, std::chrono::system_clock::time_point now,
                            std::ostream& out, std::ostream& err) {
    if (args.empty()) return ListPending(dataFolder, out, err);
    if (args.size() != 1 || args[0] != "deliver") {
        err << "usage: vantoola notifications [deliver] [--data-dir DIR]\n";
        return 2;
    }
    std::error_code ec;
    // A missing file counts as success, and no scheduler is built for it.
    if (!fs::exists(NotificationFile(dataFolder), ec)) return 0;  // nothing was ever scheduled
    LocalNotificationScheduler schedule(dataFolder);
    if (!schedule.persistent()) return 1;  // its warning names the file and the reason
    const LocalNotificationScheduler::Delivery d = schedule.DeliverDue(notifier, now);
    // An error with notifications kept is reported as a missing service along with their number,
    // such as "kept 1 notification for the next try". With none kept, only the error itself is
    // printed.
    if (!d.error.empty()) {
        if (d.kept > 0) {
            err << "vantoola: no desktop notification service (" << EscapeControl(d.error)
                << "); kept " << d.kept << (d.kept == 1 ? " notification" : " notifications")
                << " for the next try\n";
        } else {
            err << "vantoola: " << EscapeControl(d.error) << "\n";
        }
        return 1;
    }
    return 0;
}

}  // namespace vt
