#include "platform/device/PreferenceStore.h"

namespace vt {

bool MemoryPreferenceStore::HasKey(std::string_view key) {
    return values_.find(key) != values_.end();
}

int32_t MemoryPreferenceStore::GetInt(std::string_view key) {
    const auto it = values_.find(key);
    return it != values_.end() && it->second.isInt ? it->second.i : 0;
}

std::string MemoryPreferenceStore::GetString(std::string_view key) {
    const auto it = values_.find(key);
    return it != values_.end() && !it->second.isInt ? it->second.s : std::string();
}

void MemoryPreferenceStore::SetInt(std::string_view key, int32_t value) {
    values_.insert_or_assign(std::string(key), Value{.isInt = true, .i = value, .s = {}});
    ++writes;
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key),
                             Value{.isInt = false, .i = 0, .s = std::string(value)});
    ++writes;
}

}  // namespace vt
