/*
 * Holds the constant table of looks, one row per kind expanded from the shared kind list, and
 * finds rows by enum value or by name.
 */
#include "scene/art/AnimalLooks.h"

#include <array>

namespace vt::art {

namespace {

// Splits 0xRRGGBB into channels from 0 to 1; 0xff8000 gives 1, 0.502, 0.
constexpr Vector3 C(unsigned rgb) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}

// Shop order, stamped from the kind list.
constexpr std::array<AnimalLook, kAnimalKindCount> kLooks = {{
#define VT_LOOK(Name, lower, Fam, Voice, Own, Owned, Value, Cost, Pat, base, secondary, belly, \
                accent, dark, scale)                                                           \
    {#Name, Family::Fam, Pattern::Pat, C(base), C(secondary), C(belly), C(accent), C(dark), scale},
    VANTOOLA_KIND_ROWS(VT_LOOK)
#undef VT_LOOK
}};

}  // namespace

// The enum value is the row index, so both must keep the same order.
const AnimalLook& LookOf(AnimalKind kind) { return kLooks[static_cast<int>(kind)]; }

const AnimalLook* LookOf(std::string_view kind) {
    const std::optional<AnimalKind> k = KindFromName(kind);
    return k ? &LookOf(*k) : nullptr;
}

const AnimalLook* AllLooks(int& count) {
    count = int(kLooks.size());
    return kLooks.data();
}

// Sizes are for scale 1; callers apply the look's scale themselves.
AnimalSize SizeOf(Family family) {
    switch (family) {
        case Family::Cow:
            return {1.85f, 2.1f, 3.2f, 1.5f};
        case Family::Zebra:
            return {1.95f, 2.9f, 3.0f, 1.1f};
        case Family::Giraffe:
            return {2.55f, 5.0f, 3.0f, 1.2f};
        case Family::Elephant:
            return {2.85f, 3.3f, 3.6f, 2.2f};
    }
    return {2, 2, 3, 1.5f};
}

}  // namespace vt::art
