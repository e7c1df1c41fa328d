// The game in a real window, replaying clicks from a script: the pictures change as the run
// goes on. Needs an X display (scripts/test provides Xvfb).
#define STB_IMAGE_IMPLEMENTATION
#include <gtest/gtest.h>
#include <stb_image.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "DumpQueries.h"
#include "GameFolder.h"
#include "Scenarios.h"

namespace vt::e2e {
namespace {

struct Image {
    int width = 0, height = 0;
    std::shared_ptr<unsigned char> rgb;  // width * height * 3

    static Image Load(const std::string& path) {
        Image img;
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 3);
        if (data) img.rgb.reset(data, stbi_image_free);
        return img;
    }
    size_t pixels() const { return size_t(width) * height; }
};

// Share of pixels where some channel differs by more than a faint shade.
double ChangedShare(const Image& a, const Image& b) {
    size_t changed = 0;
    for (size_t i = 0; i < a.pixels(); ++i)
        for (int ch = 0; ch < 3; ++ch)
            if (std::abs(int(a.rgb.get()[i * 3 + ch]) - int(b.rgb.get()[i * 3 + ch])) > 24) {
                ++changed;
                break;
            }
    return double(changed) / double(a.pixels());
}

// Not a blank frame: the picture has more than a handful of distinct colours.
int DistinctColours(const Image& img) {
    std::vector<bool> seen(1 << 15);
    int n = 0;
    for (size_t i = 0; i < img.pixels(); ++i) {
        const unsigned char* p = img.rgb.get() + i * 3;
        int key = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
        if (!seen[key]) seen[key] = true, ++n;
    }
    return n;
}

struct Shot {
    Image image;
    nlohmann::json dump;
};

Shot TakeShot(const Script& script, int frames) {
    GameFolder folder;
    const std::string png = folder.Scratch("frame-" + std::to_string(frames) + ".png");
    PlayResult r =
        folder.PlayInWindow(script, {"--screenshot", png, "--frames", std::to_string(frames)});
    EXPECT_EQ(r.process.exitCode, 0) << r.process.Describe();
    Shot s{Image::Load(png), r.dump};
    EXPECT_TRUE(s.image.rgb) << "no picture at " << png << ": " << stbi_failure_reason();
    return s;
}

TEST(Window, ReplayedStartClickBeginsARunThatMovesOnScreen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (scripts/test runs this under Xvfb)";
    // The window loop steps the script's frame time, so frame counts are moments of the run.
    Script script;
    script.Click(kStart, "StartButton").Quit(20);
    Shot menu = TakeShot(script, 20);    // before the click at frame 30
    Shot early = TakeShot(script, 60);   // 1 s: just off
    Shot later = TakeShot(script, 150);  // 2.5 s: well down the track
    ASSERT_TRUE(menu.image.rgb && early.image.rgb && later.image.rgb);

    EXPECT_TRUE(Shown(menu.dump, "MainMenu"));
    EXPECT_EQ(Game(early.dump, "IsStart"), true);
    EXPECT_EQ(Game(later.dump, "IsStart"), true);
    EXPECT_LT(DistanceOf(early.dump), DistanceOf(later.dump));

    for (const Shot* s : {&early, &later}) {
        EXPECT_EQ(s->image.width, menu.image.width);
        EXPECT_EQ(s->image.height, menu.image.height);
        EXPECT_GT(DistinctColours(s->image), 50);
    }
    EXPECT_GT(ChangedShare(menu.image, early.image), 0.05);
    EXPECT_GT(ChangedShare(early.image, later.image), 0.05);
}

TEST(Window, WithoutVsyncTheMainMenuDrawsNoFasterThanTheDisplayShows) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (scripts/test runs this under Xvfb)";
    GameFolder folder;
    const std::string dump = folder.Scratch("menu.json");
    // The game runs until the test ends it, however many frames it drew by then.
    auto game = folder.Launch({"--verbose", "--dump-state", dump});
    ASSERT_TRUE(game->WaitForErr("first frame shown", 60)) << game->Stop(SIGKILL).Describe();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ProcessResult r = game->Stop(SIGTERM);
    ASSERT_EQ(r.exitCode, 0) << r.Describe();
    if (r.err.find("frames wait for the display's vsync") != std::string::npos)
        GTEST_SKIP() << "this display has vsync";
    // The rate the game keeps to; 60 Hz where the display gives none (Xvfb).
    const auto said = r.err.find("no vsync: frames kept to ");
    const double hz = said == std::string::npos ? 60 : std::stod(r.err.substr(said + 25));
    const nlohmann::json d = nlohmann::json::parse(ReadFile(dump), nullptr, false);
    ASSERT_TRUE(d.is_object()) << dump;
    // The game's clock adds up the real time of its frames (a frame's share is capped at a
    // third of a second, which only a start-up frame reaches): at least a period each.
    const int frames = d["frame"].get<int>();
    const double time = d["time"].get<double>();
    EXPECT_GE(time, 0.9 * (frames - 10) / hz) << frames << " frames in " << time << " s";
}

}  // namespace
}  // namespace vt::e2e
