// The level as the game builds it: damaged level text gives one warning and the plain track.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "scene/Level.h"

namespace vt::scene {
namespace {

// A level of four blocks whose first block holds `piece` beside a plain ground segment.
std::string LevelWith(const std::string& piece) {
    std::string blocks;
    for (int b = 0; b < 4; ++b) {
        blocks += std::string(b ? "," : "") + R"({"name":"B)" + std::to_string(b + 1) +
                  R"(","pieces":[{"kind":"ground","z0":0,"z1":100})" +
                  (b == 0 && !piece.empty() ? "," + piece : "") + "]}";
    }
    return R"({"lap":4863,"blocks":[)" + blocks + "]}";
}

// What a build from `text` made: the warnings, and the track markers' tags in creation order
// (the plain track has p1 to p8; LevelWith's blocks have only the piece's).
struct Built {
    std::vector<std::string> warnings, markers;
    int rocks = 0;
};

Built Build(const std::string& text) {
    Log::Clear();
    Built out;
    World world;
    BuildLevelFromText(text, "level.json");
    for (GameObject* go : world.Objects()) {
        if (go->name == "Marker") out.markers.push_back(go->tag);
        out.rocks += go->name == "rock";
    }
    for (const LogEntry& e : Log::Entries())
        if (e.level == LogLevel::Warning) out.warnings.push_back(e.text);
    return out;
}

TEST(Level, DamagedLevelTextIsNamedOnceAndGivesThePlainTrack) {
    Log::SetEcho(false);
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"a marker whose tag is a number", LevelWith(R"({"kind":"marker","tag":5,"z":10})")},
        {"a marker whose tag is an object", LevelWith(R"({"kind":"marker","tag":{},"z":10})")},
        {"a segment of ten million", LevelWith(R"({"kind":"ground","z0":0,"z1":1e7})")},
        {"a segment that ends before it starts", LevelWith(R"({"kind":"ground","z0":50,"z1":5})")},
        {"a rock far beyond the lap", LevelWith(R"({"kind":"rock","x":1e30,"z":10})")},
        {"arrays nested 100,000 deep", std::string(100000, '[') + std::string(100000, ']')},
        {"three blocks", R"({"blocks":[{"pieces":[]},{"pieces":[]},{"pieces":[]}]})"},
        {"not JSON", "{"},
    };
    const std::vector<std::string> plain = {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Built b = Build(c.text);
        ASSERT_EQ(b.warnings.size(), 1u);
        EXPECT_EQ(b.warnings[0], "level file level.json is damaged; using a plain track");
        EXPECT_EQ(b.markers, plain);
        EXPECT_EQ(b.rocks, 0);
    }
    // The same pieces, sound: built as they are, without a word.
    const Built marker = Build(LevelWith(R"({"kind":"marker","tag":"p3","z":10})"));
    EXPECT_TRUE(marker.warnings.empty());
    EXPECT_EQ(marker.markers, std::vector<std::string>{"p3"});
    const Built rock = Build(LevelWith(R"({"kind":"rock","x":-110,"z":10})"));
    EXPECT_TRUE(rock.warnings.empty());
    EXPECT_EQ(rock.rocks, 1);
    EXPECT_TRUE(Build(LevelWith(R"({"kind":"ground","z0":100,"z1":4763})")).warnings.empty());
    Log::SetEcho(true);
}

}  // namespace
}  // namespace vt::scene
