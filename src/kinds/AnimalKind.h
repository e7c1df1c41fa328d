#pragma once
// The twenty animal kinds in shop order. A kind is its name string; the kind of an animal on
// the track is the name of its model object (the root's first child).
#include <array>
#include <optional>
#include <string_view>

namespace vt {

class GameObject;
class Transform;

// X(Name, lowerName, Family, Voice, OwnMaterial): the single list every per-kind member is
// stamped from. OwnMaterial: the body gets `<Name>Material` back after the highlight, else
// `GlobalMaterial`.
#define VANTOOLA_KINDS(X)                                   \
    X(Buffalo, buffalo, Cow, "Cow", false)                  \
    X(Zebra, zebra, Zebra, "Zebra", true)                   \
    X(Giraffe, giraffe, Giraffe, "Giraffe", true)           \
    X(Elephant, elephant, Elephant, "Elephant", false)      \
    X(Bubalus, bubalus, Cow, "Cow", false)                  \
    X(Gratiszeb, gratiszeb, Zebra, "Zebra", true)           \
    X(Ganasraffe, ganasraffe, Giraffe, "Giraffe", true)     \
    X(Amableleph, amableleph, Elephant, "Elephant", false)  \
    X(Bison, bison, Cow, "Cow", false)                      \
    X(Zinata, zinata, Zebra, "Zebra", true)                 \
    X(Gipuffy, gipuffy, Giraffe, "Giraffe", true)           \
    X(Elendia, elendia, Elephant, "Elephant", false)        \
    X(Bupouli, bupouli, Cow, "Cow", false)                  \
    X(Zepouli, zepouli, Zebra, "Zebra", true)               \
    X(Gipouli, gipouli, Giraffe, "Giraffe", true)           \
    X(Elepouli, elepouli, Elephant, "Elephant", false)      \
    X(Buzetraites, buzetraites, Cow, "Cow", false)          \
    X(Zepriscus, zepriscus, Zebra, "Zebra", true)           \
    X(Gispiculus, gispiculus, Giraffe, "Giraffe", true)     \
    X(Eflamma, eflamma, Elephant, "Elephant", false)

enum class AnimalFamily { Cow, Zebra, Giraffe, Elephant };

enum class AnimalKind {
#define VT_KIND_ENUM(Name, lower, Family, Voice, Own) Name,
    VANTOOLA_KINDS(VT_KIND_ENUM)
#undef VT_KIND_ENUM
};

constexpr int kAnimalKindCount = 20;

struct AnimalKindInfo {
    AnimalKind kind;
    std::string_view name;        // "Buffalo": the model object's name
    std::string_view lowerName;   // "buffalo": prefix of fields and stored keys
    AnimalFamily family;
    std::string_view voice;       // audio manager entry
    bool ownMaterial;             // zebra and giraffe families
    bool pushedByShockwave() const { return family != AnimalFamily::Elephant; }
};

inline constexpr std::array<AnimalKindInfo, kAnimalKindCount> kAnimalKinds{{
#define VT_KIND_INFO(Name, lower, Family, Voice, Own) \
    {AnimalKind::Name, #Name, #lower, AnimalFamily::Family, Voice, Own},
    VANTOOLA_KINDS(VT_KIND_INFO)
#undef VT_KIND_INFO
}};

inline const AnimalKindInfo& InfoOf(AnimalKind k) { return kAnimalKinds[static_cast<int>(k)]; }

// The first exact (case-sensitive) match among the twenty names.
inline std::optional<AnimalKind> KindFromName(std::string_view name) {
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
