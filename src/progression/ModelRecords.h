#pragma once
// The twenty progression records, one class per kind in shop order. All record data are
// static, so they outlive scene reloads; the instance on a scene object only runs the load
// step when it starts. Logic: ProgressionRecord.h.
#include <optional>
#include <string_view>

#include "kinds/AnimalKind.h"
#include "progression/ProgressionRecord.h"

namespace vt {

struct RecordStatics;

#define VT_DECLARE_RECORD(Name, lower, Family, Voice, Own)                                        \
    class Model##Name final : public ProgressionRecord<Model##Name, AnimalKind::Name> {           \
    public:                                                                                       \
        static inline bool lower##Bought = DefaultsOf<AnimalKind::Name>().owned;                  \
        static inline BigInteger lower##Value = BigInteger(DefaultsOf<AnimalKind::Name>().value); \
        static inline BigInteger lower##UpgradeCost =                                             \
            BigInteger(DefaultsOf<AnimalKind::Name>().upgradeCost);                               \
        static inline BigInteger lower##LVL = BigInteger(1);                                      \
                                                                                                  \
    private:                                                                                      \
        friend class ProgressionRecord<Model##Name, AnimalKind::Name>;                            \
        friend struct RecordStatics;                                                              \
        static inline AddUnitOf<AnimalKind::Name> addUnit =                                       \
            static_cast<AddUnitOf<AnimalKind::Name>>(DefaultsOf<AnimalKind::Name>().value);       \
        static bool& boughtField() { return lower##Bought; }                                      \
        static BigInteger& valueField() { return lower##Value; }                                  \
        static BigInteger& upgradeCostField() { return lower##UpgradeCost; }                      \
        static BigInteger& lvlField() { return lower##LVL; }                                      \
        static BigInteger addUnitAmount() { return BigInteger(addUnit); }                         \
    };
VANTOOLA_KINDS(VT_DECLARE_RECORD)
#undef VT_DECLARE_RECORD

// Per-kind lookups for code that holds a kind rather than a class (the spawner, the rider).
bool KindBought(AnimalKind kind);
const BigInteger& KindValue(AnimalKind kind);
const BigInteger& KindUpgradeCost(AnimalKind kind);
const BigInteger& KindLVL(AnimalKind kind);

// Calls fn.template operator()<ModelX>() for the twenty record classes in shop order.
template <class Fn>
void ForEachRecord(Fn&& fn) {
#define VT_VISIT_RECORD(Name, lower, Family, Voice, Own) fn.template operator()<Model##Name>();
    VANTOOLA_KINDS(VT_VISIT_RECORD)
#undef VT_VISIT_RECORD
}

}  // namespace vt
