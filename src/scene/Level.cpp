/*
 * Makes the track's four blocks out of JSON. The text is found and read, checked for depth, parsed
 * and validated as a whole, and only then turned into objects, so the building code can rely on
 * the shape of the data. If a step before building fails, a plain track in the same JSON form goes
 * down the same path. Each piece's kind picks the function that lays it, with the colliders set
 * here and the pictures hung on by LevelArt.
 */
#include "scene/Level.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "scene/LevelArt.h"

namespace vt::scene {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The slope falls 9 over a run of 14, and the water's surface at -8 lies one unit above its foot,
// so the slope runs down into the water.
constexpr float kSlopeRun = 14, kWaterY = -8, kSlopeDrop = 9;

// The build tree holding a test or tool that runs from a folder below its top (the build copies
// the level to assets/ there): the nearest folder with a CMakeCache.txt.
std::optional<fs::path> BuildTreeOf(fs::path dir) {
    std::error_code ec;
    for (; !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(dir / "CMakeCache.txt", ec)) return dir;
        // The root is its own parent, so without this the climb would not end.
        if (dir == dir.parent_path()) break;
    }
    return std::nullopt;
}

fs::path ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

GameObject& Child(GameObject& parent, const std::string& name, Vector3 local, float yaw = 0) {
    GameObject& g = GameObject::Create(name);
    g.transform().SetParent(&parent.transform(), false);
    g.transform().SetLocalPosition(local);
    if (yaw != 0) g.transform().SetLocalEulerAngles({0, yaw, 0});
    return g;
}

BoxCollider& Box(GameObject& g, Vector3 size, Vector3 centre = {0, 0, 0}, bool trigger = false) {
    auto& b = g.AddComponent<BoxCollider>();
    b.size = size;
    b.center = centre;
    b.isTrigger = trigger;
    return b;
}

// A missing key and one of another type both give the fallback: an "x" of "5" is text, so it reads
// as 0 where the caller passes 0.
float Num(const Json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// Ground, both valley slopes and both waters of one segment of track.
void Segment(GameObject& block, float z0, float z1, float half) {
    float len = z1 - z0, zc = (z0 + z1) * 0.5f;
    GameObject& ground = Child(block, "Ground", {0, 0, zc});
    ground.tag = "ground";
    // The box is centred half a unit down, so its top is at y 0. The extra 0.5 of length puts 0.25
    // past each end, so segments that meet overlap and leave no gap at the seam.
    Box(ground, {half * 2, 1, len + 0.5f}, {0, -0.5f, 0});
    BuildGroundVisual(ground, half * 2, len);
    // With these constants the angle is about 32.7 degrees and the width about 16.6. Tilted about
    // its centre, 7 out and 4.5 down, the box's top runs from the ground's edge at y 0 to 14
    // further out at y -9.
    float angle = std::atan2(kSlopeDrop, kSlopeRun) * 57.2957795f;
    float width = std::hypot(kSlopeRun, kSlopeDrop);
    for (int side : {1, -1}) {
        GameObject& slope = Child(block, side > 0 ? "RightValley" : "LeftValley",
                                  {side * (half + kSlopeRun * 0.5f), -kSlopeDrop * 0.5f, zc});
        slope.tag = side > 0 ? "rightValley" : "leftValley";
        slope.transform().SetLocalEulerAngles({0, 0, -side * angle});
        Box(slope, {width, 1, len + 0.5f}, {0, -0.5f, 0});
        GameObject& look = Child(block, "ValleyLook", {side * half, 0, zc});
        BuildSlopeVisual(look, side > 0, width, len);
        GameObject& water = Child(block, "Water", {side * (half + kSlopeRun + 30), kWaterY, zc});
        water.tag = "water";
        // For a half of 29 the object sits at x 73 and the box covers 15 to 103: it reaches in
        // under the slope and the ground's edge, while the picture, 60 wide, begins at 43.
        Box(water, {60 + 2 * kSlopeRun, 2, len + 0.5f}, {-side * kSlopeRun, -1, 0});
        BuildWaterVisual(water, 60, len);
    }
}

void Obstacle(GameObject& block, const Json& p, const std::string& kind) {
    float x = Num(p, "x", 0), z = Num(p, "z", 0), size = Num(p, "size", 2), yaw = Num(p, "yaw", 0);
    GameObject& g = Child(block, kind, {x, 0, z}, yaw);
    if (kind == "rock") {
        g.tag = "obstacle";
        Box(g, {size * 1.6f, size, size * 1.4f}, {0, size * 0.5f, 0});
        BuildRock(g, size);
    } else if (kind == "tree") {
        g.tag = "obstacle";
        Box(g, {0.9f, 6, 0.9f}, {0, 3, 0});
        BuildTree(g, size, false);
    } else if (kind == "log") {
        g.tag = "obstacle";
        float length = Num(p, "length", 8);
        Box(g, {0.9f, 0.9f, length}, {0, 0.45f, 0});
        BuildLog(g, length);
    } else if (kind == "wall") {
        g.tag = "wall";
        float length = Num(p, "length", 12);
        // A wall drops the piece's yaw, so its length lies straight across the track.
        g.transform().SetLocalEulerAngles({0, 0, 0});
        Box(g, {length, 2.4f, 0.8f}, {0, 1.2f, 0});
        BuildWall(g, length);
    } else if (kind == "bush") {
        BuildBush(g, size);  // scenery: animals run through it
    } else if (kind == "farTree") {
        // Picked by position, so a rebuilt scene shows the same trees: z 30.5 cuts to 30 and gives
        // an acacia, z 31 a plain tree.
        BuildTree(g, size * 1.3f, int(z) % 3 == 0);
    } else if (kind == "farRock") {
        BuildRock(g, size * 2.5f);
    }
}

// A stack of boxes that bursts when an animal runs into the trigger in front of it.
void CoinBoxes(GameObject& block, const Json& p) {
    float x = Num(p, "x", 0), z = Num(p, "z", 0);
    int rows = std::clamp(int(Num(p, "rows", 2)), 1, 4);
    GameObject& stack = Child(block, "CoinBoxes", {x, 0, z});
    // The trigger reaches from 4 to 2 units before the stack, so an animal running up the track
    // meets it ahead of the boxes.
    GameObject& trigger = Child(stack, "CoinBoxTrigger", {0, 2, -3});
    trigger.tag = "coinBox";
    Box(trigger, {5, 4, 2}, {0, 0, 0}, true);
    const float s = 1.1f;
    // A row has one box fewer than the one below it: 2 rows make 3 + 2 boxes. In the bottom row bx
    // is then -1.155, 0 and 1.155, and in the upper one -0.5775 and 0.5775, over the gaps.
    for (int row = 0; row < rows; ++row)
        for (int i = 0; i < rows - row + 1; ++i) {
            float bx = (i - (rows - row) * 0.5f) * s * 1.05f;
            GameObject& box = Child(stack, "CoinBox", {bx, s * 0.5f + row * s, 0});
            box.tag = "coinBox";
            auto& rb = box.AddComponent<Rigidbody>();
            rb.SetMass(0.5f);
            rb.SetKinematic(true);  // until the burst
            Box(box, {s, s, s});
            BuildCoinBox(box, s);
        }
}

void Marker(GameObject& block, const Json& p) {
    GameObject& g = Child(block, "Marker", {0, 2, Num(p, "z", 0)});
    g.tag = p.value("tag", std::string("p1"));
    Box(g, {200, 30, 1}, {0, 0, 0}, true);
}

void BuildBlock(GameObject& block, const Json& data) {
    for (const Json& p : data["pieces"]) {
        if (!p.is_object() || !p.contains("kind") || !p["kind"].is_string()) continue;
        std::string kind = p["kind"].get<std::string>();
        // The defaults for z0 and z1 are those ValidPiece measures the length with; change them in
        // both places. A half of 50 is laid as 29.
        if (kind == "ground")
            Segment(block, Num(p, "z0", 0), Num(p, "z1", 100),
                    std::clamp(Num(p, "half", 29), 8.f, 29.f));
        else if (kind == "coinBoxes")
            CoinBoxes(block, p);
        else if (kind == "marker")
            Marker(block, p);
        else
            Obstacle(block, p, kind);
    }
}

// Written in the level file's own form so that Build needs no second way to lay a track. The
// blocks join end to end from -100 to 4763, one lap in all, with ground behind the rider's start
// at z 0.
Json StraightTrack() {
    const int lap = 4863, bounds[5] = {-100, 1215, 2430, 3645, lap - 100};
    const char* tags[8] = {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"};
    Json level{{"lap", lap}, {"blocks", Json::array()}};
    for (int b = 0; b < 4; ++b) {
        Json pieces = Json::array();
        pieces.push_back(
            {{"kind", "ground"}, {"z0", bounds[b]}, {"z1", bounds[b + 1]}, {"half", 29}});
        pieces.push_back({{"kind", "marker"}, {"tag", tags[2 * b]}, {"z", bounds[b] + 110}});
        pieces.push_back({{"kind", "marker"}, {"tag", tags[2 * b + 1]}, {"z", bounds[b] + 200}});
        level["blocks"].push_back({{"name", "B" + std::to_string(b + 1)}, {"pieces", pieces}});
    }
    return level;
}

// Every number a piece gives is a place or a size within a few laps of the origin, and a ground
// segment is as long as a few laps at most: a longer one would be laid in millions of tiles.
constexpr double kMaxCoordinate = 1e5, kMaxSegment = 2e4;

bool ValidPiece(const Json& p) {
    if (!p.is_object()) return true;  // skipped when built, like a piece of no known kind
    for (const auto& [key, v] : p.items()) {
        // Negated so that NaN, which fails the comparison, is refused as well.
        if (v.is_number() && !(std::abs(v.get<double>()) <= kMaxCoordinate)) return false;
    }
    if (p.contains("tag") && !p["tag"].is_string()) return false;
    if (p.value("kind", Json()) == "ground") {
        // The coordinate limit alone would let a segment be 200000 long. A piece with only a z0 of
        // 150 measures 100 - 150 = -50 and is refused.
        const float len = Num(p, "z1", 100) - Num(p, "z0", 0);
        if (!(len > 0 && len <= kMaxSegment)) return false;
    }
    return true;
}

bool Valid(const Json& level) {
    // Exactly four, since Build takes blocks 0 to 3 without looking at the count.
    if (!level.is_object() || !level.contains("blocks") || !level["blocks"].is_array() ||
        level["blocks"].size() != 4)
        return false;
    for (const Json& b : level["blocks"]) {
        if (!b.is_object() || !b.contains("pieces") || !b["pieces"].is_array()) return false;
        for (const Json& p : b["pieces"])
            if (!ValidPiece(p)) return false;
    }
    return true;
}

// Null after one warning naming `source` when the text is not a sound level.
std::optional<Json> ParseLevel(std::string_view text, const std::string& source) {
    // Text nested too deep is not parsed but becomes a null value, which Valid refuses; broken
    // text comes back discarded, as exceptions are off. Both end in the same warning.
    Json level = JsonDepthAtMost(text) ? Json::parse(text, nullptr, false) : Json();
    if (level.is_discarded() || !Valid(level)) {
        Log::Warning("level file " + source + " is damaged; using a plain track");
        return std::nullopt;
    }
    return level;
}

// The level file where it is found; null after one warning when it cannot be read or parsed.
std::optional<Json> LoadLevelFile() {
    std::vector<fs::path> candidates;
    if (const char* env = std::getenv("VANTOOLA_ASSETS"))
        candidates.push_back(fs::path(env) / "level.json");
    const fs::path exe = ExecutableDir();
    candidates.push_back(exe.parent_path() /
                         "share/vantoola/level.json");  // installed: bin/../share
    candidates.push_back(exe / "assets/level.json");  // the build tree's top, and the web page's /
    if (std::optional<fs::path> build = BuildTreeOf(exe))
        candidates.push_back(*build / "assets/level.json");
    // The first file that opens settles it: if it is damaged the plain track is used, and later
    // candidates are not tried.
    for (const fs::path& path : candidates) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::stringstream ss;
        ss << in.rdbuf();
        return ParseLevel(ss.str(), path.string());
    }
    Log::Warning("level file level.json not found; using a plain track");
    return std::nullopt;
}

// The blocks from a level that passed Valid, or the plain track where there is none.
LevelBlocks Build(const std::optional<Json>& level) {
    const Json fallback = level ? Json() : StraightTrack();
    const Json& data = level ? *level : fallback;
    LevelBlocks out;
    for (int b = 0; b < 4; ++b) {
        GameObject& block = GameObject::Create("B" + std::to_string(b + 1));
        BuildBlock(block, data["blocks"][b]);
        out.blocks[b] = &block;
    }
    return out;
}

}  // namespace

LevelBlocks BuildLevel() {
    // The result is kept even when it is null, so a failed load warns once and is not tried again
    // in this process.
    static const std::optional<Json> level = LoadLevelFile();
    return Build(level);
}

LevelBlocks BuildLevelFromText(std::string_view text, const std::string& source) {
    return Build(ParseLevel(text, source));
}

}  // namespace vt::scene
