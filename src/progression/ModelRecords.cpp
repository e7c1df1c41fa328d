#include "progression/ModelRecords.h"

#include <array>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Statics.h"
#include "platform/device/Device.h"

namespace vt {

BigInteger UpgradeRootTerm(const BigInteger& x) {
    return BigInteger::FromDouble(std::pow(2.718281828459045, 0.5 * x.Log()));
}

namespace {
// A stored amount that does not parse keeps the in-memory one; the text is quoted so that
// the player's progress can be put back by hand.
void ReadAmount(PreferenceStore& prefs, const std::string& key, BigInteger& field) {
    const std::string text = prefs.GetString(key);
    if (auto parsed = BigInteger::Parse(text)) {
        field = std::move(*parsed);
        if (field.Sign() < 0)
            Log::Warning("Preference \"" + key + "\" holds \"" + text + "\", a negative amount; using it");
        return;
    }
    Log::Warning("Preference \"" + key + "\" holds \"" + text + "\", not a whole number; keeping " +
                 field.ToString());
}
}  // namespace

template <class Self, AnimalKind K>
void ProgressionRecord<Self, K>::Start() {
    PreferenceStore& prefs = Device::Prefs();
    const std::string k = Prefix();
    if (!prefs.HasKey(k + "Bought")) {
        prefs.SetInt(k + "Bought", DefaultsOf<K>().owned ? 1 : 0);
        prefs.SetString(k + "Value", Value().ToString());
        prefs.SetString(k + "UpgradeCost", UpgradeCost().ToString());
        prefs.SetString(k + "LVL", LVL().ToString());
        return;
    }
    if (prefs.TypeOf(k + "Bought") == PreferenceStore::KeyType::String) {
        // Text where the flag belongs is no answer either way: keep what the record holds.
        Log::Warning("Preference \"" + k + "Bought\" holds the text \"" + prefs.GetString(k + "Bought") +
                     "\", not a flag; keeping the kind as it was");
        return;
    }
    const int32_t bought = prefs.GetInt(k + "Bought");
    if (bought == 1) {
        Bought() = true;
        ReadAmount(prefs, k + "Value", Value());
        ReadAmount(prefs, k + "UpgradeCost", UpgradeCost());
        ReadAmount(prefs, k + "LVL", LVL());
    } else if (bought == 0) {
        Bought() = false;
    } else {
        Log::Warning("Preference \"" + k + "Bought\" holds \"" + std::to_string(bought) +
                     "\", not 0 or 1; keeping the kind as it was");
    }
}

template <class Self, AnimalKind K>
void ProgressionRecord<Self, K>::Upgrade() {
    const BigInteger cost = UpgradeCost();
    const BigInteger value = Value();
    UpgradeCost() = cost + UpgradeRootTerm(cost) + UpgradeRootTerm(value);
    Value() = value + Self::addUnitAmount();
    ++LVL();
}

template <class Self, AnimalKind K>
void ProgressionRecord<Self, K>::SetPrefs() {
    PreferenceStore& prefs = Device::Prefs();
    const std::string k = Prefix();
    prefs.SetInt(k + "Bought", 1);
    prefs.SetString(k + "Value", Value().ToString());
    prefs.SetString(k + "UpgradeCost", UpgradeCost().ToString());
    prefs.SetString(k + "LVL", LVL().ToString());
}

#define VT_INSTANTIATE_RECORD(Name, lower, Family, Voice, Own) \
    template class ProgressionRecord<Model##Name, AnimalKind::Name>;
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

struct RecordFields {
    bool* bought;
    BigInteger* value;
    BigInteger* upgradeCost;
    BigInteger* lvl;
};

const RecordFields& FieldsOf(AnimalKind kind) {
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
