#pragma once
// The device's persistent key-value store. A key holds an int or a string; a get of the other
// type answers that type's default.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace vt {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual bool HasKey(std::string_view key) = 0;
    virtual int32_t GetInt(std::string_view key) = 0;  // 0 when absent
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual std::string GetString(std::string_view key) = 0;  // "" when absent
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // Moves the WAL into the database, off the frame path (scene load, pause, quit).
    virtual void Checkpoint() {}

    struct Value {
        bool isInt = true;
        int32_t i = 0;
        std::string s;
        bool operator==(const Value&) const = default;
    };
    virtual std::map<std::string, Value> All() = 0;

    enum class KeyType { None, Int, String };
    // What a key holds now, so a loader can tell a damaged entry from a zero.
    virtual KeyType TypeOf(std::string_view key) {
        auto all = All();
        auto it = all.find(std::string(key));
        if (it == all.end()) return KeyType::None;
        return it->second.isInt ? KeyType::Int : KeyType::String;
    }
};

// In memory only: the test double, and the fallback when the data folder cannot be written.
class MemoryPreferenceStore : public PreferenceStore {
public:
    bool HasKey(std::string_view key) override;
    int32_t GetInt(std::string_view key) override;
    void SetInt(std::string_view key, int32_t value) override;
    std::string GetString(std::string_view key) override;
    void SetString(std::string_view key, std::string_view value) override;
    std::map<std::string, Value> All() override { return {values_.begin(), values_.end()}; }
    int writes = 0;

private:
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace vt
