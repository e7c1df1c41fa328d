#pragma once
// The twenty animal kinds in shop order. A kind is its name string; the kind of an animal on
// the track is the name of its model object (the root's first child).
#include <array>
#include <optional>
#include <string_view>

namespace vt {

class GameObject;
class Transform;

// Everything that is per kind, one row each, in shop order:
// X(Name, lowerName, Family, Voice, OwnMaterial, Owned, Value, UpgradeCost,
//   Pattern, Base, Secondary, Belly, Accent, Dark, Scale)
// OwnMaterial: the body gets `<Name>Material` back after the highlight, else `GlobalMaterial`.
// Owned, Value, UpgradeCost: the record's first-run row (the level starts at 1).
// Pattern .. Scale: the look (0xRRGGBB colours of the coat, its pattern, the belly, horns and
// tusks, hooves and eyes; the model's scale).
// Every per-kind table and member is stamped from this list; VANTOOLA_KINDS(X) passes only the
// first five columns, VANTOOLA_KIND_ROWS(X) all of them.
#define VANTOOLA_KIND_TABLE(M, X)                                                                  \
    M(X, Buffalo, buffalo, Cow, "Cow", false, true, 1, 7, Plain, 0x4a3326, 0x2a1c14, 0x6a5040,     \
      0xe8dcc0, 0x1a1210, 1.0f)                                                                    \
    M(X, Zebra, zebra, Zebra, "Zebra", true, false, 10, 25, Stripes, 0xf4f3ee, 0x161616, 0xffffff, \
      0x202020, 0x151515, 1.0f)                                                                    \
    M(X, Giraffe, giraffe, Giraffe, "Giraffe", true, false, 50, 250, Net, 0xf0d9a0, 0xb0642a,      \
      0xf5e6c0, 0x5a3a20, 0x3a2414, 1.0f)                                                          \
    M(X, Elephant, elephant, Elephant, "Elephant", false, false, 250, 1400, Plain, 0x8e9296,       \
      0x74787c, 0x9ea2a6, 0xf2ead8, 0x3a3c40, 1.0f)                                                \
    M(X, Bubalus, bubalus, Cow, "Cow", false, false, 1300, 7000, Plain, 0x56677a, 0x3a4756,        \
      0x7a8898, 0x2a2622, 0x1a1c20, 1.05f)                                                         \
    M(X, Gratiszeb, gratiszeb, Zebra, "Zebra", true, false, 6300, 175000, Stripes, 0xf0dcb0,       \
      0x6a3a1c, 0xfaf0dc, 0x3a2010, 0x3a2010, 1.0f)                                                \
    M(X, Ganasraffe, ganasraffe, Giraffe, "Giraffe", true, false, 31300, 750000, Net, 0xff8c30,    \
      0x8a1c10, 0xffc890, 0x6a2410, 0x501808, 1.0f)                                                \
    M(X, Amableleph, amableleph, Elephant, "Elephant", false, false, 156300, 3000000, Plain,       \
      0xf0a8bc, 0xd88098, 0xf8c8d4, 0xffffff, 0x7a3a50, 1.0f)                                      \
    M(X, Bison, bison, Cow, "Cow", false, false, 781300, 12500000, Front, 0x8a5a32, 0x3a2212,      \
      0x9a6a40, 0x2a2420, 0x1a1008, 1.08f)                                                         \
    M(X, Zinata, zinata, Zebra, "Zebra", true, false, 3900000, 62500000, Stripes, 0xf2f6ff,        \
      0x1e3a96, 0xffffff, 0x14286a, 0x14286a, 1.0f)                                                \
    M(X, Gipuffy, gipuffy, Giraffe, "Giraffe", true, false, 19500000, 625000000, Spots, 0xf4f6fa,  \
      0x3c9ae0, 0xffffff, 0x1c3c64, 0x1c3c64, 1.0f)                                                \
    M(X, Elendia, elendia, Elephant, "Elephant", false, false, 97700000, 3100000000, Blanket,      \
      0xc8a070, 0xc0282c, 0xd8b488, 0xfff4dc, 0x5a4028, 1.05f)                                     \
    M(X, Bupouli, bupouli, Cow, "Cow", false, false, 488300000, 85600000000, Patches, 0xf6f4ee,    \
      0x1c1c1c, 0xffffff, 0xd8ccb0, 0x1a1a1a, 1.0f)                                                \
    M(X, Zepouli, zepouli, Zebra, "Zebra", true, false, 2400000000, 156300000000, Stripes,         \
      0xffc4dc, 0x8a2a9c, 0xffe4ee, 0x5a1a6a, 0x5a1a6a, 1.0f)                                      \
    M(X, Gipouli, gipouli, Giraffe, "Giraffe", true, false, 12200000000, 781300000000, Spots,      \
      0xd8bcf2, 0x5e2a8e, 0xeee0fa, 0x3e1a5e, 0x3e1a5e, 1.0f)                                      \
    M(X, Elepouli, elepouli, Elephant, "Elephant", false, false, 61000000000, 3900000000000,       \
      Patches, 0xf0f0f0, 0x3c4c66, 0xffffff, 0xfff8e0, 0x2a3446, 1.0f)                             \
    M(X, Buzetraites, buzetraites, Cow, "Cow", false, false, 300000000000, 40000000000000,         \
      Speckles, 0x6a3aa8, 0xfff0a0, 0x8a5ac0, 0xfff4d0, 0x2a1440, 1.05f)                           \
    M(X, Zepriscus, zepriscus, Zebra, "Zebra", true, false, 1500000000000, 500000000000000,        \
      Stripes, 0x8ce0cc, 0x0e5448, 0xc8f4ea, 0x0a3a32, 0x0a3a32, 1.0f)                             \
    M(X, Gispiculus, gispiculus, Giraffe, "Giraffe", true, false, 65000000000000,                  \
      3500000000000000, Net, 0xc0e860, 0x2a7a28, 0xe0f4b0, 0x1a4a18, 0x1a4a18, 1.0f)               \
    M(X, Eflamma, eflamma, Elephant, "Elephant", false, false, 350000000000000, 20000000000000000, \
      Flames, 0xd0301a, 0xffc020, 0xe05030, 0x2a1a14, 0x3a0c08, 1.08f)

#define VT_KIND_FIRST_FIVE(X, Name, lower, Family, Voice, Own, ...) \
    X(Name, lower, Family, Voice, Own)
#define VT_KIND_WHOLE_ROW(X, ...) X(__VA_ARGS__)
#define VANTOOLA_KINDS(X) VANTOOLA_KIND_TABLE(VT_KIND_FIRST_FIVE, X)
#define VANTOOLA_KIND_ROWS(X) VANTOOLA_KIND_TABLE(VT_KIND_WHOLE_ROW, X)
// X(Name) for the kinds with their own body material (OwnMaterial true), in shop order.
#define VT_KIND_IF_OWN_true(X, Name) X(Name)
#define VT_KIND_IF_OWN_false(X, Name)
#define VT_KIND_IF_OWN(X, Name, lower, Family, Voice, Own, ...) VT_KIND_IF_OWN_##Own(X, Name)
#define VANTOOLA_OWN_MATERIAL_KINDS(X) VANTOOLA_KIND_TABLE(VT_KIND_IF_OWN, X)

enum class AnimalFamily { Cow, Zebra, Giraffe, Elephant };

enum class AnimalKind {
#define VT_KIND_ENUM(Name, lower, Family, Voice, Own) Name,
    VANTOOLA_KINDS(VT_KIND_ENUM)
#undef VT_KIND_ENUM
};

constexpr int kAnimalKindCount = 0
#define VT_KIND_COUNT(Name, lower, Family, Voice, Own) +1
    VANTOOLA_KINDS(VT_KIND_COUNT)
#undef VT_KIND_COUNT
    ;
static_assert(kAnimalKindCount == 20);

struct AnimalKindInfo {
    AnimalKind kind;
    std::string_view name;       // "Buffalo": the model object's name
    std::string_view lowerName;  // "buffalo": prefix of fields and stored keys
    AnimalFamily family;
    std::string_view voice;  // audio manager entry
    bool ownMaterial;        // zebra and giraffe families
    bool pushedByShockwave() const { return family != AnimalFamily::Elephant; }
};

inline constexpr std::array<AnimalKindInfo, kAnimalKindCount> kAnimalKinds{{
#define VT_KIND_INFO(Name, lower, Family, Voice, Own) \
    {AnimalKind::Name, #Name, #lower, AnimalFamily::Family, Voice, Own},
    VANTOOLA_KINDS(VT_KIND_INFO)
#undef VT_KIND_INFO
}};

constexpr const AnimalKindInfo& InfoOf(AnimalKind k) { return kAnimalKinds[static_cast<int>(k)]; }

// The first exact (case-sensitive) match among the twenty names.
constexpr std::optional<AnimalKind> KindFromName(std::string_view name) {
    for (const auto& info : kAnimalKinds)
        if (info.name == name) return info.kind;
    return std::nullopt;
}

// Recognise the kind of an animal: the name of the first child of `animalOrRider`'s root.
std::optional<AnimalKind> KindOfRoot(GameObject& animalOrRider);

// The mount point of an animal: from its root, the first child five times over. Null when the
// hierarchy is shallower than that.
Transform* MountPointOf(GameObject& animal);

}  // namespace vt
