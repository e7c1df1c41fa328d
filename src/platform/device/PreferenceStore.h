#pragma once
// The device's persistent key-value store. A key holds an int or a string; a get of the other
// type answers that type's default.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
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
    // Moves the WAL into the database, off the frame path (the quit): waits for the disk.
    virtual void Checkpoint() {}
    // The same on the store's own thread, returning at once (a scene load). Sets go on
    // meanwhile, each durable as always; Checkpoint() waits for it.
    virtual void CheckpointInBackground() { Checkpoint(); }

    // Everything set between these two reaches storage together or not at all (a purchase's
    // balance and record). They nest; the outermost EndBatch writes. Reads see every set at once.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}
    // Writes what an earlier set could not (the file was locked or full), never waiting: the
    // app runs it between frames.
    virtual void SavePending() {}
    // At quit, after a last try that may wait a moment: one line naming what could not be
    // saved, or "" when everything is stored.
    virtual std::string UnsavedReport() { return ""; }

    struct Value {
        bool isInt = true;
        int32_t i = 0;
        std::string s;
        // A file written by someone else may hold what the game never writes; it is kept as
        // found (isInt false, and gets answer 0 and ""), with SQLite's text of it in s: an
        // integer beyond 32 bits in decimal, a REAL's shortest exact digits, a BLOB's bytes.
        enum class Other { None, Integer, Real, Blob, Null };
        Other other = Other::None;
        bool operator==(const Value&) const = default;
    };
    virtual std::map<std::string, Value> All() = 0;
    // The value as stored, whatever its type.
    virtual std::optional<Value> Find(std::string_view key) {
        auto all = All();
        auto it = all.find(std::string(key));
        if (it == all.end()) return std::nullopt;
        return it->second;
    }

    enum class KeyType { None, Int, String, Other };
    // What a key holds now, so a loader can tell a damaged entry from a zero.
    KeyType TypeOf(std::string_view key) {
        const auto v = Find(key);
        if (!v) return KeyType::None;
        if (v->other != Value::Other::None) return KeyType::Other;
        return v->isInt ? KeyType::Int : KeyType::String;
    }
};

// Holds a batch open for its scope.
class PreferenceBatch {
public:
    explicit PreferenceBatch(PreferenceStore& store) : store_(store) { store_.BeginBatch(); }
    ~PreferenceBatch() { store_.EndBatch(); }
    PreferenceBatch(const PreferenceBatch&) = delete;
    PreferenceBatch& operator=(const PreferenceBatch&) = delete;

private:
    PreferenceStore& store_;
};

// The line said at quit about values that never reached the store: how many, why, and each key
// with its value ("coin = \"12\", Sound = 1"), so that they can be put back by hand.
std::string UnsavedLine(const std::string& why,
                        const std::map<std::string, PreferenceStore::Value>& lost);

// In memory only: the test double, and the fallback when the data folder cannot be written.
class MemoryPreferenceStore : public PreferenceStore {
public:
    // Makes this the stand-in for a store that cannot be written: from now on, every key set to
    // a value other than the one it holds now is named at quit as not saved, with why ("cannot
    // open /d/prefs.db for writing: disk is full").
    void SessionOnly(std::string whyNotSaved) {
        whyNotSaved_ = std::move(whyNotSaved);
        stored_ = values_;
        changed_.clear();
    }
    bool HasKey(std::string_view key) override;
    int32_t GetInt(std::string_view key) override;
    void SetInt(std::string_view key, int32_t value) override;
    std::string GetString(std::string_view key) override;
    void SetString(std::string_view key, std::string_view value) override;
    std::map<std::string, Value> All() override { return {values_.begin(), values_.end()}; }
    std::string UnsavedReport() override;
    std::optional<Value> Find(std::string_view key) override;
    // Puts a value of any kind in place, as a file could hold it (not counted as a write).
    void Put(std::string_view key, Value value);
    int writes = 0;

private:
    void Changed(const std::string& key);

    std::map<std::string, Value, std::less<>> values_;
    std::string whyNotSaved_;
    std::map<std::string, Value, std::less<>> stored_;
    std::set<std::string> changed_;
};

}  // namespace vt
