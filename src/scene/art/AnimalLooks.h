#pragma once
// How each of the twenty kinds looks: its family's build and its own colouring.
#include <string_view>

#include "kinds/AnimalKind.h"
#include "platform/math/Math.h"

namespace vt::art {

using Family = AnimalFamily;

enum class Pattern {
    Plain,     // one colour, lighter belly
    Front,     // darker shaggy front half (bison)
    Patches,   // large blotches (dairy cow, elephant spots)
    Stripes,   // zebra stripes
    Net,       // giraffe patches divided by light lines
    Spots,     // round spots
    Speckles,  // small bright speckles
    Blanket,   // a decorated cloth over the back
    Flames,    // flame tongues rising from below
};

struct AnimalLook {
    std::string_view kind;
    Family family;
    Pattern pattern;
    Vector3 base;       // main coat
    Vector3 secondary;  // pattern colour
    Vector3 belly;
    Vector3 accent;  // horns, tusks, ossicones
    Vector3 dark;    // hooves, mane, tail tuft, eyes
    float scale = 1;
};

const AnimalLook& LookOf(AnimalKind kind);
// The look of a kind, or null for a name that is not one of the twenty.
const AnimalLook* LookOf(std::string_view kind);
// The twenty kinds in shop order.
const AnimalLook* AllLooks(int& count);

// Size facts the scene needs to place colliders and signs, in the model's units (feet at
// y = 0): height of the back (the mount point), of the head's top, and body length.
struct AnimalSize {
    float back;
    float top;
    float length;
    float width;
};
AnimalSize SizeOf(Family family);

}  // namespace vt::art
