#pragma once
// Every static field of every game script is registered here by class and name: a simulated
// relaunch puts each back to its process-start value, and the state dump reads them.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/DumpValue.h"

namespace vt {

class Statics {
public:
    struct Field {
        std::string owner;
        std::string name;
        std::function<void()> reset;
        std::function<DumpValue()> read;
    };
    // Remembers the field's current value as its process-start value.
    template <class T>
    static bool Register(const char* owner, const char* name, T& field) {
        Add({owner, name, [&field, start = field] { field = start; },
             [&field] { return ToDumpValue(field); }});
        return true;
    }
    // The same for a script's own helper state: reset by a relaunch, left out of the dump.
    template <class T>
    static bool RegisterUndumped(const char* owner, const char* name, T& field) {
        Add({owner, name, [&field, start = field] { field = start; }, nullptr});
        return true;
    }
    static void Add(Field field);
    static void ResetAll();
    // {"Owner": {"field": value, ...}, ...}
    static DumpValue Dump();
    static const std::vector<Field>& Fields();
};

}  // namespace vt
