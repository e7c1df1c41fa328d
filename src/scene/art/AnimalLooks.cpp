#include "scene/art/AnimalLooks.h"

#include <array>

namespace vt::art {

namespace {

constexpr Vector3 C(unsigned rgb) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}

const std::array<AnimalLook, 20> kLooks = {{
    {"Buffalo", Family::Cow, Pattern::Plain, C(0x4a3326), C(0x2a1c14), C(0x6a5040), C(0xe8dcc0), C(0x1a1210), 1.0f},
    {"Zebra", Family::Zebra, Pattern::Stripes, C(0xf4f3ee), C(0x161616), C(0xffffff), C(0x202020), C(0x151515), 1.0f},
    {"Giraffe", Family::Giraffe, Pattern::Net, C(0xf0d9a0), C(0xb0642a), C(0xf5e6c0), C(0x5a3a20), C(0x3a2414), 1.0f},
    {"Elephant", Family::Elephant, Pattern::Plain, C(0x8e9296), C(0x74787c), C(0x9ea2a6), C(0xf2ead8), C(0x3a3c40), 1.0f},
    {"Bubalus", Family::Cow, Pattern::Plain, C(0x56677a), C(0x3a4756), C(0x7a8898), C(0x2a2622), C(0x1a1c20), 1.05f},
    {"Gratiszeb", Family::Zebra, Pattern::Stripes, C(0xf0dcb0), C(0x6a3a1c), C(0xfaf0dc), C(0x3a2010), C(0x3a2010), 1.0f},
    {"Ganasraffe", Family::Giraffe, Pattern::Net, C(0xff8c30), C(0x8a1c10), C(0xffc890), C(0x6a2410), C(0x501808), 1.0f},
    {"Amableleph", Family::Elephant, Pattern::Plain, C(0xf0a8bc), C(0xd88098), C(0xf8c8d4), C(0xffffff), C(0x7a3a50), 1.0f},
    {"Bison", Family::Cow, Pattern::Front, C(0x8a5a32), C(0x3a2212), C(0x9a6a40), C(0x2a2420), C(0x1a1008), 1.08f},
    {"Zinata", Family::Zebra, Pattern::Stripes, C(0xf2f6ff), C(0x1e3a96), C(0xffffff), C(0x14286a), C(0x14286a), 1.0f},
    {"Gipuffy", Family::Giraffe, Pattern::Spots, C(0xf4f6fa), C(0x3c9ae0), C(0xffffff), C(0x1c3c64), C(0x1c3c64), 1.0f},
    {"Elendia", Family::Elephant, Pattern::Blanket, C(0xc8a070), C(0xc0282c), C(0xd8b488), C(0xfff4dc), C(0x5a4028), 1.05f},
    {"Bupouli", Family::Cow, Pattern::Patches, C(0xf6f4ee), C(0x1c1c1c), C(0xffffff), C(0xd8ccb0), C(0x1a1a1a), 1.0f},
    {"Zepouli", Family::Zebra, Pattern::Stripes, C(0xffc4dc), C(0x8a2a9c), C(0xffe4ee), C(0x5a1a6a), C(0x5a1a6a), 1.0f},
    {"Gipouli", Family::Giraffe, Pattern::Spots, C(0xd8bcf2), C(0x5e2a8e), C(0xeee0fa), C(0x3e1a5e), C(0x3e1a5e), 1.0f},
    {"Elepouli", Family::Elephant, Pattern::Patches, C(0xf0f0f0), C(0x3c4c66), C(0xffffff), C(0xfff8e0), C(0x2a3446), 1.0f},
    {"Buzetraites", Family::Cow, Pattern::Speckles, C(0x6a3aa8), C(0xfff0a0), C(0x8a5ac0), C(0xfff4d0), C(0x2a1440), 1.05f},
    {"Zepriscus", Family::Zebra, Pattern::Stripes, C(0x8ce0cc), C(0x0e5448), C(0xc8f4ea), C(0x0a3a32), C(0x0a3a32), 1.0f},
    {"Gispiculus", Family::Giraffe, Pattern::Net, C(0xc0e860), C(0x2a7a28), C(0xe0f4b0), C(0x1a4a18), C(0x1a4a18), 1.0f},
    {"Eflamma", Family::Elephant, Pattern::Flames, C(0xd0301a), C(0xffc020), C(0xe05030), C(0x2a1a14), C(0x3a0c08), 1.08f},
}};

}  // namespace

const AnimalLook* LookOf(std::string_view kind) {
    for (const AnimalLook& l : kLooks)
        if (l.kind == kind) return &l;
    return nullptr;
}

const AnimalLook* AllLooks(int& count) {
    count = int(kLooks.size());
    return kLooks.data();
}

AnimalSize SizeOf(Family family) {
    switch (family) {
        case Family::Cow: return {1.85f, 2.1f, 3.2f, 1.5f};
        case Family::Zebra: return {1.95f, 2.9f, 3.0f, 1.1f};
        case Family::Giraffe: return {2.55f, 5.0f, 3.0f, 1.2f};
        case Family::Elephant: return {2.85f, 3.3f, 3.6f, 2.2f};
    }
    return {2, 2, 3, 1.5f};
}

}  // namespace vt::art
