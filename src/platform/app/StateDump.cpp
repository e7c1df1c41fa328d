#include "platform/app/StateDump.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Statics.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/ui/Ui.h"

namespace vt {

nlohmann::json BuildStateDump(World& world, int frame) {
    using Json = nlohmann::json;
    Json d;
    d["frame"] = frame;
    d["time"] = Time::time;
    d["timeScale"] = Time::timeScale;
    d["fixedDeltaTime"] = Time::fixedDeltaTime;
    d["statics"] = Statics::Dump();

    Json active = Json::object(), texts = Json::object(), buttons = Json::object();
    for (GameObject* go : world.Objects()) {
        if (go->destroyed() || go->name.empty()) continue;
        if (!go->transform().root().gameObject().GetComponent<Canvas>()) continue;
        active[go->name] = go->activeInHierarchy();
        if (auto* t = go->GetComponent<Text>()) texts[go->name] = t->text;
        if (auto* b = go->GetComponent<Button>()) buttons[go->name] = {{"interactable", b->interactable}};
    }
    d["ui"] = {{"active", active}, {"texts", texts}, {"buttons", buttons}};

    Json analytics = Json::array();
    for (auto& e : Device::Analytics().Reported())
        analytics.push_back({{"name", e.name}, {"params", e.params}, {"time", e.time}});
    d["analytics"] = analytics;

    Json notes = Json::array();
    for (auto& n : Device::Notifications().Pending())
        notes.push_back({{"id", n.id}, {"channel", n.channel}, {"title", n.title},
                         {"text", n.text}, {"fireTime", n.fireTime}});
    d["notifications"] = notes;
    d["vibrations"] = Device::Vibrator().requests();

    Json log = Json::array();
    for (auto& e : Log::Entries()) log.push_back({{"level", Log::LevelName(e.level)}, {"text", e.text}});
    d["log"] = log;
    return d;
}

}  // namespace vt
