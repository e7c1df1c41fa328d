// The README's pictures are rendered from the scripts in screenshots/; each must still reach
// the moment its picture is meant to show.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "DumpQueries.h"
#include "GameFolder.h"

namespace vt::e2e {
namespace {

using nlohmann::json;

struct Picture {
    const char* name;
    std::function<void(const json&)> check;
};
void PrintTo(const Picture& c, std::ostream* os) { *os << c.name; }

class ReadmePicture : public testing::TestWithParam<Picture> {};

TEST_P(ReadmePicture, ScriptReachesTheMomentShown) {
    const Picture& p = GetParam();
    const std::string path = std::string(VANTOOLA_E2E_DIR) + "/screenshots/" + p.name + ".json";
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    Script script = Script::FromFile(path);
    ASSERT_TRUE(script.json().is_object()) << path << " is not JSON";
    GameFolder folder;
    PlayResult r = folder.Play(script);
    ASSERT_EQ(r.process.exitCode, 0) << r.process.Describe();
    p.check(r.dump);
}

INSTANTIATE_TEST_SUITE_P(
    , ReadmePicture,
    testing::Values(
        Picture{"main-menu-shop",
                [](const json& d) {
                    EXPECT_TRUE(Shown(d, "Shop"));
                    EXPECT_TRUE(Shown(d, "MainMenu"));
                }},
        // Flying, with an animal in the catch zone: it is the golden one, time runs at 0.4.
        Picture{"slow-motion",
                [](const json& d) {
                    EXPECT_TRUE(Flying(d));
                    EXPECT_FLOAT_EQ(d["timeScale"].get<float>(), 0.4f);
                    EXPECT_TRUE(Shown(d, "InGameMenu"));
                }},
        Picture{"retry",
                [](const json& d) {
                    EXPECT_TRUE(Shown(d, "RetryMenu"));
                    EXPECT_FALSE(Shown(d, "PressAndHoldTutorial"));
                    EXPECT_GT(DistanceOf(d), 0);
                }},
        // Riding the caught animal down the track, the run's HUD up.
        Picture{"run",
                [](const json& d) {
                    EXPECT_FALSE(Flying(d));
                    EXPECT_EQ(RiddenName(d), "TutorialBuffalo");
                    EXPECT_TRUE(Shown(d, "InGameMenu"));
                    EXPECT_GT(DistanceOf(d), 20);
                }},
        // The pause menu over a ride in progress.
        Picture{"pause-menu",
                [](const json& d) {
                    EXPECT_TRUE(Shown(d, "PauseMenu"));
                    EXPECT_EQ(RiddenName(d), "TutorialBuffalo");
                    EXPECT_GT(DistanceOf(d), 20);
                }},
        Picture{"settings",
                [](const json& d) {
                    EXPECT_TRUE(Shown(d, "Settings"));
                    EXPECT_EQ(TextOf(d, "MusicVolumeValue"), "70%");
                }},
        // The same ride as "run" on a landscape screen.
        Picture{"landscape",
                [](const json& d) {
                    EXPECT_EQ(RiddenName(d), "TutorialBuffalo");
                    EXPECT_TRUE(Shown(d, "InGameMenu"));
                }}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::erase(n, '-');
        return n;
    });

}  // namespace
}  // namespace vt::e2e
