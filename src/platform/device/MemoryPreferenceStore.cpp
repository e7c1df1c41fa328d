/*
 * Holds preferences in a map in memory and can tell at the end which changes were lost. SetInt and
 * SetString store the value and then call Changed, which notes the key when whyNotSaved_ gives a
 * reason. UnsavedReport compares the noted keys with stored_ and has UnsavedLine word the
 * differences.
 */
#include <nlohmann/json.hpp>

#include "platform/device/PreferenceStore.h"

namespace vt {

std::string UnsavedLine(const std::string& why,
                        const std::map<std::string, PreferenceStore::Value>& values) {
    // Every key is named, so that each can be put back by hand; a balance can run to millions
    // of digits: a line shows its start and its length.
    constexpr size_t kLongText = 40;
    std::string out = "could not save " + std::to_string(values.size()) +
                      (values.size() == 1 ? " change (" : " changes (") + why +
                      "); lost with this session: ";
    size_t n = 0;
    for (const auto& [key, v] : values) {
        if (n++ > 0) out += ", ";
        out += key + " = ";
        if (v.isInt) {
            out += std::to_string(v.i);
            continue;
        }
        // A text of 40 bytes is shown whole; one of 1000 is cut to its first 20, followed by "...
        // (1000 characters)".
        const std::string shown = v.s.size() <= kLongText ? v.s : v.s.substr(0, kLongText / 2);
        // Quotes and escapes the text. The cut may fall inside a UTF-8 character, and `replace`
        // then prints U+FFFD instead of throwing.
        out += nlohmann::json(shown).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (shown.size() != v.s.size())
            out += "... (" + std::to_string(v.s.size()) + " characters)";
    }
    return out;
}

bool MemoryPreferenceStore::HasKey(std::string_view key) {
    return values_.find(key) != values_.end();
}

int32_t MemoryPreferenceStore::GetInt(std::string_view key) {
    const auto it = values_.find(key);
    // A missing key and one holding text both give 0; HasKey or Find tells them apart.
    return it != values_.end() && it->second.isInt ? it->second.i : 0;
}

std::string MemoryPreferenceStore::GetString(std::string_view key) {
    const auto it = values_.find(key);
    return it != values_.end() && !it->second.isInt && it->second.other == Value::Other::None
               ? it->second.s
               : std::string();
}

std::optional<PreferenceStore::Value> MemoryPreferenceStore::Find(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

// Unlike the setters it skips Changed, so the value is neither counted as a write nor noted as
// unsaved.
void MemoryPreferenceStore::Put(std::string_view key, Value value) {
    values_.insert_or_assign(std::string(key), std::move(value));
}

void MemoryPreferenceStore::SetInt(std::string_view key, int32_t value) {
    values_.insert_or_assign(std::string(key), Value{.isInt = true, .i = value, .s = {}});
    Changed(std::string(key));
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key),
                             Value{.isInt = false, .i = 0, .s = std::string(value)});
    Changed(std::string(key));
}

void MemoryPreferenceStore::Changed(const std::string& key) {
    ++writes;
    // Keys are noted only while there is a reason that saving fails.
    if (!whyNotSaved_.empty()) changed_.insert(key);
}

std::string MemoryPreferenceStore::UnsavedReport() {
    std::map<std::string, Value> lost;
    for (const std::string& key : changed_) {
        // Relies on each noted key still being in values_: the setters insert before calling
        // Changed. Code that removes a key must also take it out of changed_.
        const Value& now = values_.find(key)->second;
        const auto was = stored_.find(key);
        // Only a net difference counts: 5 changed to 7 and back to 5 is not reported, while a key
        // absent from stored_ is.
        if (was == stored_.end() || was->second != now) lost.emplace(key, now);
    }
    return lost.empty() ? "" : UnsavedLine(whyNotSaved_, lost);
}

}  // namespace vt
