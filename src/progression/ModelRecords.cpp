/*
 * Loads, upgrades and saves the static record of each animal kind, and offers lookups by kind at
 * run time. Start fills the fields from the preference store or writes the first-run row, Upgrade
 * changes memory only, and SetPrefs writes the result back, so an upgrade lasts beyond the process
 * only once SetPrefs has run. Macros over the kind list stamp out the template instances, the
 * registration and the lookup table.
 */
#include "progression/ModelRecords.h"

#include <array>
#include <cmath>

#include "kinds/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Statics.h"
#include "platform/device/Device.h"

namespace vt {

// Halving the logarithm gives a square root without turning x itself into a double, so x may
// exceed the double range as long as its root does not.
BigInteger UpgradeRootTerm(const BigInteger& x) {
    return BigInteger::FromDouble(std::pow(2.718281828459045, 0.5 * x.Log()));
}

namespace {
// A stored amount the load cannot use keeps the in-memory one (the load quoted it).
void ReadAmount(PreferenceStore& prefs, const AmountKey& key, BigInteger& field) {
    // Each amount is judged alone, so one unusable entry does not discard the others.
    Loaded<BigInteger> stored = Load(prefs, key);
    if (stored.ok()) field = std::move(stored.value);
}
}  // namespace

template <class Self, AnimalKind K>
void ProgressionRecord<Self, K>::Start() {
    PreferenceStore& prefs = Device::Prefs();
    const KindKeys& keys = StoredKeys::Of(K);
    const Loaded<int32_t> bought = Load(prefs, keys.bought);
    // The bought key alone decides whether this is a first start; when it is absent, all four keys
    // are written from the first-run flag and the amounts in memory.
    if (bought.found == Found::Absent) {
        Store(prefs, keys.bought, keys.bought.firstRun);
        Store(prefs, keys.value, Value());
        Store(prefs, keys.upgradeCost, UpgradeCost());
        Store(prefs, keys.lvl, LVL());
        return;
    }
    // Anything but 0 or 1 keeps the kind as it was (the load said so).
    if (!bought.ok()) return;
    // For an owned kind the stored amounts replace those in memory, including upgrades not yet
    // saved.
    if (bought.value == 1) {
        Bought() = true;
        ReadAmount(prefs, keys.value, Value());
        ReadAmount(prefs, keys.upgradeCost, UpgradeCost());
        ReadAmount(prefs, keys.lvl, LVL());
    } else {
        // The stored amounts are not read for a kind that is not owned; those in memory stay.
        Bought() = false;
    }
}

template <class Self, AnimalKind K>
void ProgressionRecord<Self, K>::Upgrade() {
    // Both old amounts are copied first, because the cost step needs the value from before this
    // upgrade. With cost 50, value 10 and unit 10, the cost becomes 50 + 7 + 3 = 60 and the value
    // 20.
    const BigInteger cost = UpgradeCost();
    const BigInteger value = Value();
    UpgradeCost() = cost + UpgradeRootTerm(cost) + UpgradeRootTerm(value);
    Value() = value + Self::addUnitAmount();
    ++LVL();
}

template <class Self, AnimalKind K>
void ProgressionRecord<Self, K>::SetPrefs() {
    PreferenceStore& prefs = Device::Prefs();
    const KindKeys& keys = StoredKeys::Of(K);
    // Writes ownership to the store only; the in-memory flag is left to the caller.
    Store(prefs, keys.bought, 1);
    Store(prefs, keys.value, Value());
    Store(prefs, keys.upgradeCost, UpgradeCost());
    Store(prefs, keys.lvl, LVL());
}

#define VT_INSTANTIATE_RECORD(Name, lower, Family, Voice, Own) \
    template class ProgressionRecord<Model##Name, AnimalKind::Name>;
// The member bodies exist only in this source file, so these instantiations must follow them for
// other files to link.
VANTOOLA_KINDS(VT_INSTANTIATE_RECORD)
#undef VT_INSTANTIATE_RECORD

// Process-start values, for a simulated relaunch and the state dump.
struct RecordStatics {
    static bool Register() {
#define VT_REGISTER_RECORD(Name, lower, Family, Voice, Own)                                  \
    Statics::Register("Model" #Name, #lower "Bought", Model##Name::lower##Bought);           \
    Statics::Register("Model" #Name, #lower "Value", Model##Name::lower##Value);             \
    Statics::Register("Model" #Name, #lower "UpgradeCost", Model##Name::lower##UpgradeCost); \
    Statics::Register("Model" #Name, #lower "LVL", Model##Name::lower##LVL);                 \
    Statics::Register("Model" #Name, "addUnit", Model##Name::addUnit);
        VANTOOLA_KINDS(VT_REGISTER_RECORD)
#undef VT_REGISTER_RECORD
        return true;
    }
};

namespace {
[[maybe_unused]] const bool registered = RecordStatics::Register();

// Pointers to the live static fields, so a lookup sees every later upgrade or load.
struct RecordFields {
    bool* bought;
    BigInteger* value;
    BigInteger* upgradeCost;
    BigInteger* lvl;
};

const RecordFields& FieldsOf(AnimalKind kind) {
    // Built on first use and indexed by the enum value, so the kind list must keep the order of
    // AnimalKind.
    static const std::array<RecordFields, kAnimalKindCount> fields{{
#define VT_RECORD_FIELDS(Name, lower, Family, Voice, Own)                                       \
    {&Model##Name::lower##Bought, &Model##Name::lower##Value, &Model##Name::lower##UpgradeCost, \
     &Model##Name::lower##LVL},
        VANTOOLA_KINDS(VT_RECORD_FIELDS)
#undef VT_RECORD_FIELDS
    }};
    return fields[static_cast<int>(kind)];
}

}  // namespace

bool KindBought(AnimalKind kind) { return *FieldsOf(kind).bought; }
const BigInteger& KindValue(AnimalKind kind) { return *FieldsOf(kind).value; }
const BigInteger& KindUpgradeCost(AnimalKind kind) { return *FieldsOf(kind).upgradeCost; }
const BigInteger& KindLVL(AnimalKind kind) { return *FieldsOf(kind).lvl; }

}  // namespace vt
