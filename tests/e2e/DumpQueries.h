#pragma once
// Reading a state dump the way the tests talk about the screen: which panel is shown, what a
// text says, what a static holds. A missing name is a test failure, not a silent false.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vt::e2e {

inline bool Shown(const nlohmann::json& dump, const std::string& name) {
    const auto& active = dump.at("ui").at("active");
    if (!active.contains(name)) {
        ADD_FAILURE() << "no UI object named " << name << " in the dump";
        return false;
    }
    return active.at(name).get<bool>();
}

inline std::string TextOf(const nlohmann::json& dump, const std::string& name) {
    const auto& texts = dump.at("ui").at("texts");
    if (!texts.contains(name)) {
        ADD_FAILURE() << "no text named " << name << " in the dump";
        return {};
    }
    return texts.at(name).get<std::string>();
}

inline const nlohmann::json& StaticOf(const nlohmann::json& dump, const std::string& cls,
                                      const std::string& field) {
    return dump.at("statics").at(cls).at(field);
}

inline const nlohmann::json& Game(const nlohmann::json& dump, const std::string& field) {
    return StaticOf(dump, "GameManager", field);
}

inline int DistanceOf(const nlohmann::json& dump) {
    return StaticOf(dump, "UIManager", "Distance").get<int>();
}

inline std::vector<std::string> LogTexts(const nlohmann::json& dump, const std::string& level) {
    std::vector<std::string> out;
    for (const auto& e : dump.at("log"))
        if (e.at("level") == level) out.push_back(e.at("text").get<std::string>());
    return out;
}

inline std::vector<std::string> EventNames(const nlohmann::json& dump) {
    std::vector<std::string> out;
    for (const auto& e : dump.at("analytics")) out.push_back(e.at("name").get<std::string>());
    return out;
}

inline bool Playing(const nlohmann::json& dump, const std::string& sound) {
    return dump.at("sounds").at(sound).at("playing").get<bool>();
}

// The name of the animal the rider sits on (or slides onto), "" when it has none.
inline std::string RiddenName(const nlohmann::json& dump) {
    const auto& r = dump.at("ridden");
    return r.is_null() ? "" : r.at("name").get<std::string>();
}

// The animal named so among those on the track, or null.
inline const nlohmann::json* HerdAnimal(const nlohmann::json& dump, const std::string& name) {
    if (!dump.contains("herd")) {
        ADD_FAILURE() << "the dump has no herd list";
        return nullptr;
    }
    for (const auto& a : dump.at("herd"))
        if (a.at("name") == name) return &a;
    return nullptr;
}

inline bool Flying(const nlohmann::json& dump) { return dump.at("rider").at("parent") == ""; }

}  // namespace vt::e2e
