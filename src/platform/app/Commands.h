#pragma once
// The commands beside play: `vantoola prefs`, `prefs set`, `analytics`, `notifications`.
// args are the words after the command's name with --data-dir already taken out
// (TakeDataDirOption); dataFolder is ResolveDataFolder's answer.
// Exit codes: 0 done, 1 failed (the reason is on err), 2 bad usage.
#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/device/DesktopNotifier.h"
#include "platform/device/PreferenceStore.h"

namespace vt {

// `prefs`: the whole store as one JSON object, keys in byte order.
// `prefs set KEY (--int N | --string TEXT)`: one durable write.
int RunPrefsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder,
                    std::ostream& out, std::ostream& err);

// `analytics`: the outbox, one JSON object per line, oldest first.
int RunAnalyticsCommand(const std::vector<std::string>& args,
                        const std::filesystem::path& dataFolder, std::ostream& out,
                        std::ostream& err);

// `notifications`: the pending ones, one JSON object per line, earliest first.
// `notifications deliver`: shows every due one on the desktop (libnotify) and removes it; with
// no notification service, one line on err, exit 1, and they stay for the next try.
int RunNotificationsCommand(const std::vector<std::string>& args,
                            const std::filesystem::path& dataFolder, std::ostream& out,
                            std::ostream& err);
int RunNotificationsCommand(const std::vector<std::string>& args,
                            const std::filesystem::path& dataFolder, DesktopNotifier& notifier,
                            std::chrono::system_clock::time_point now, std::ostream& out,
                            std::ostream& err);

// {"Sound": {"type": "int", "value": 1}, "coin": {"type": "string", "value": "0"}}
std::string PrefsJson(const std::map<std::string, PreferenceStore::Value>& values);

}  // namespace vt
