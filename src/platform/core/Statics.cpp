/*
 * Keeps a list of registered fields, which ResetAll and Dump walk in registration order through
 * each field's closures.
 */
#include "platform/core/Statics.h"

namespace vt {
namespace {
// Built on first use, so registration works during static initialisation.
std::vector<Statics::Field>& Registry() {
    static std::vector<Statics::Field> fields;
    return fields;
}
}  // namespace

void Statics::Add(Field field) { Registry().push_back(std::move(field)); }
const std::vector<Statics::Field>& Statics::Fields() { return Registry(); }

void Statics::ResetAll() {
    for (auto& f : Registry()) f.reset();
}

DumpValue Statics::Dump() {
    DumpValue out = DumpValue::MakeObject();
    for (auto& f : Registry()) out[f.owner][f.name] = f.read();
    return out;
}

}  // namespace vt
