/*
 * Gathers the state of a world and of the engine's global services into one DumpValue tree, and
 * separately turns such a tree into JSON text. BuildStateDump fills the tree section by section,
 * taking UI from the world's objects and the rest from Time, Statics, Device and Log. DumpText
 * hands a finished tree to the recursive ToJson and lets nlohmann::json print it.
 */
#include "platform/app/StateDump.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Statics.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/ui/Ui.h"

namespace vt {
namespace {

// Recurses once for each level of nesting; monostate becomes JSON null and scalars go through the
// json constructors.
nlohmann::json ToJson(const DumpValue& v) {
    return std::visit(
        [](const auto& x) -> nlohmann::json {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, DumpValue::Array>) {
                // Made an array explicitly: a default json is null, so an empty list would print
                // as null instead of [].
                nlohmann::json out = nlohmann::json::array();
                for (const DumpValue& e : x) out.push_back(ToJson(e));
                return out;
            } else if constexpr (std::is_same_v<T, DumpValue::Object>) {
                nlohmann::json out = nlohmann::json::object();
                for (const auto& [key, e] : x) out[key] = ToJson(e);
                return out;
            } else {
                return x;
            }
        },
        v.variant());
}

}  // namespace

DumpValue BuildStateDump(World& world, int frame) {
    DumpValue d;
    d["frame"] = frame;
    d["time"] = Time::time;
    d["timeScale"] = Time::timeScale;
    d["fixedDeltaTime"] = Time::fixedDeltaTime;
    d["statics"] = Statics::Dump();

    DumpValue active = DumpValue::MakeObject(), texts = DumpValue::MakeObject(),
              buttons = DumpValue::MakeObject();
    for (GameObject* go : world.Objects()) {
        // Names are the keys below, so a nameless object cannot be listed. Objects that share a
        // name share an entry, and the later one in Objects() order overwrites the earlier.
        if (go->destroyed() || go->name.empty()) continue;
        // An object counts as UI by the root of its hierarchy: a Canvas further down does not
        // bring its children in.
        if (!go->transform().root().gameObject().GetComponent<Canvas>()) continue;
        active[go->name] = go->activeInHierarchy();
        if (auto* t = go->GetComponent<Text>()) texts[go->name] = t->text;
        if (auto* b = go->GetComponent<Button>())
            buttons[go->name]["interactable"] = b->interactable;
    }
    d["ui"] = DumpValue::Object{{"active", active}, {"texts", texts}, {"buttons", buttons}};

    DumpValue analytics = DumpValue::MakeArray();
    for (auto& e : Device::Analytics().Reported()) {
        DumpValue params = DumpValue::MakeObject();
        for (const auto& [name, value] : e.params) params[name] = value;
        analytics.push_back(
            DumpValue::Object{{"name", e.name}, {"params", params}, {"time", e.time}});
    }
    d["analytics"] = analytics;

    DumpValue notes = DumpValue::MakeArray();
    for (auto& n : Device::Notifications().Pending())
        notes.push_back(DumpValue::Object{{"id", n.id},
                                          {"channel", n.channel},
                                          {"title", n.title},
                                          {"text", n.text},
                                          {"fireTime", n.fireTime}});
    d["notifications"] = notes;
    d["vibrations"] = ToDumpValue(Device::Vibrator().requests());

    DumpValue log = DumpValue::MakeArray();
    for (auto& e : Log::Entries())
        log.push_back(DumpValue::Object{{"level", Log::LevelName(e.level)}, {"text", e.text}});
    d["log"] = log;
    return d;
}

std::string DumpText(const DumpValue& dump, int indent) { return ToJson(dump).dump(indent); }

}  // namespace vt
