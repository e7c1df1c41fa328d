#pragma once
// One short text for a store's whole content, so that a recorded session and a rebuilt disk can
// be compared without listing every key.
#include <cstdint>
#include <map>
#include <string>

#include "platform/device/PreferenceStore.h"

namespace vt::test {

inline std::string StoreDigest(const std::map<std::string, PreferenceStore::Value>& all) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto mix = [&h](const std::string& s) {
        for (const unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0xff) * 1099511628211ull;
    };
    for (const auto& [key, v] : all) {
        mix(key);
        mix(v.isInt ? "i" + std::to_string(v.i) : "s" + v.s);
    }
    return std::to_string(all.size()) + ":" + std::to_string(h);
}

}  // namespace vt::test
