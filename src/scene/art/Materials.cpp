/*
 * Keeps one table of named materials, built on the first lookup, and hands out raw pointers into
 * it. GetMaterial searches the table by name, and BodyMaterialFor works out a name from an animal
 * kind and goes through GetMaterial. Nothing is added or removed once the table is built, so
 * callers may keep the pointers without owning them.
 */
#include "scene/art/Materials.h"

#include <map>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "scene/art/AnimalLooks.h"

namespace vt::art {

namespace {

std::map<std::string, std::unique_ptr<Material>, std::less<>>& Table() {
    static auto table = [] {
        std::map<std::string, std::unique_ptr<Material>, std::less<>> t;
        // Each entry starts as a default Material and `set` changes only what differs. Names must
        // be unique: a second add under the same name would destroy the first material.
        auto add = [&](std::string name, auto&& set) {
            auto m = std::make_unique<Material>();
            m->name = name;
            set(*m);
            t[name] = std::move(m);
        };
        auto body = [](Material& m) { m.shininess = 0; };
        for (std::string_view n : BodyMaterialNames()) add(std::string(n), body);
        // Catch highlight: bright gold that glows, whatever the coat underneath.
        add("Golden", [](Material& m) {
            m.color = {1.0f, 0.80f, 0.22f, 1};
            m.emission = {0.55f, 0.38f, 0.02f};
            m.shininess = 24;
            m.vertexColour = 0.12f;
        });
        add("AnimalParts", [](Material&) {});
        add("Rider", [](Material&) {});
        add("Props", [](Material&) {});
        add("Ground", [](Material&) {});
        add("Foliage", [](Material&) {});
        add("Water", [](Material& m) {
            m.color = {1, 1, 1, 0.82f};
            m.shininess = 40;
        });
        add("Shadow", [](Material& m) {
            m.color = {0, 0, 0, 0.28f};
            m.unlit = true;
        });
        add("CatchZone", [](Material& m) {
            m.color = {1, 1, 1, 0.75f};
            m.unlit = true;
        });
        add("Glow", [](Material& m) { m.unlit = true; });
        add("Coin", [](Material& m) {
            m.shininess = 30;
            m.emission = {0.15f, 0.1f, 0};
        });
        return t;
    }();
    return table;
}

}  // namespace

const std::vector<std::string_view>& BodyMaterialNames() {
    // The macro turns each kind into a string literal joined to "Material", so a kind K gives
    // "KMaterial". Table() makes its body entries from this same list.
    static const std::vector<std::string_view> names = {"GlobalMaterial",
#define VT_BODY_NAME(Name) #Name "Material",
                                                        VANTOOLA_OWN_MATERIAL_KINDS(VT_BODY_NAME)
#undef VT_BODY_NAME
    };
    return names;
}

Material* GetMaterial(std::string_view name) {
    auto& t = Table();
    auto it = t.find(name);
    if (it != t.end()) return it->second.get();
    Log::Warning("Art: no material named " + std::string(name));
    return nullptr;
}

Material* BodyMaterialFor(std::string_view kind) {
    const std::optional<AnimalKind> k = KindFromName(kind);
    // An unknown kind falls back to GlobalMaterial without a warning. A kind flagged ownMaterial
    // must also be in the macro list, or the lookup warns and returns null.
    if (k && InfoOf(*k).ownMaterial) return GetMaterial(std::string(kind) + "Material");
    return GetMaterial("GlobalMaterial");
}

}  // namespace vt::art
