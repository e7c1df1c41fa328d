/*
 * Keeps one process-wide list of registered static fields and walks it in registration order,
 * either to restore the fields or to gather their values into one object keyed by owner, then
 * name.
 */
#include "platform/core/Statics.h"

#include <algorithm>

#include "platform/core/Assert.h"

namespace vt {
namespace {
std::vector<Statics::Field>& Registry() {
    // Built on first use, so a registration made during another file's static initialization finds
    // the list ready.
    static std::vector<Statics::Field> fields;
    return fields;
}
}  // namespace

void Statics::Add(Field field) {
    VT_ASSERT(std::none_of(
                  Registry().begin(), Registry().end(),
                  [&](const Field& f) { return f.owner == field.owner && f.name == field.name; }),
              "a static registered twice");
    Registry().push_back(std::move(field));
}
const std::vector<Statics::Field>& Statics::Fields() { return Registry(); }

void Statics::ResetAll() {
    for (auto& f : Registry()) f.reset();
}

DumpValue Statics::Dump() {
    DumpValue out = DumpValue::MakeObject();
    for (auto& f : Registry())
        if (f.read) out[f.owner][f.name] = f.read();
    return out;
}

}  // namespace vt
