#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/app/WindowPlacement.h"
#include "platform/core/Log.h"

using namespace vt;

TEST(FirstWindow, PortraitCentredAndAsTallAsTheUsableAreaAllows) {
    const ScreenRect displays[] = {
        {0, 0, 1366, 768},                             // a small laptop
        {0, 27, 1366, 741},                            // the same under a top panel
        {0, 0, 1920, 1040},                            // a bottom task bar
        {1920, 0, 2560, 1440},                         // a second display to the right
        {0, 0, 3840, 2160},       {0, 0, 1080, 1920},  // a display turned on its side
        {0, 0, 640, 1400},                             // tall and narrow: the width limits
        {-1280, 200, 1280, 1024},
    };
    for (const ScreenRect& d : displays) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y << " " << d.w << "x" << d.h);
        const ScreenRect w = FirstWindow(d);
        EXPECT_TRUE(FitsADisplay(w, {d}));
        EXPECT_NEAR(double(w.w) / w.h, 9.0 / 16, 0.005);
        // Centred across; down, between the title bar's room and the bottom.
        EXPECT_LE(std::abs((w.x - d.x) - (d.x + d.w - w.x - w.w)), 1);
        EXPECT_GT(w.y - d.y, 40);
        EXPECT_LT(d.y + d.h - (w.y + w.h), w.y - d.y);
        // It uses the room there is: most of the height, or most of the width.
        EXPECT_TRUE(w.h >= d.h * 0.8 || w.w >= d.w * 0.8);
    }
    // The default 540 x 960 did not fit a 1366 x 768 screen; this does, title bar and all.
    const ScreenRect small = FirstWindow({0, 0, 1366, 768});
    EXPECT_LE(small.h + 40, 768);
}

TEST(FitsADisplay, OnlyWhenTheWindowAndItsTitleBarLieOnOneDisplay) {
    const std::vector<ScreenRect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        ScreenRect window;
        bool fits;
    } cases[] = {
        {{100, 130, 540, 960}, false},  // its bottom at 1090, below a 1080 display
        {{100, 60, 540, 960}, true},   {{100, 10, 540, 600}, false},  // its title bar above the top
        {{2000, 50, 400, 700}, true},                                 // on the second display
        {{1700, 50, 400, 700}, false},                                // across both
        {{-50, 100, 400, 700}, false}, {{5000, 100, 400, 700}, false},  // a display that is gone
        {{100, 100, 0, 700}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitsADisplay(c.window, two), c.fits) << c.window.x << "," << c.window.y;
}

namespace {
struct Folder {
    std::filesystem::path path;
    Folder() {
        char tmpl[] = "/tmp/vt-window-XXXXXX";
        path = mkdtemp(tmpl);
        Log::Clear();
        Log::SetEcho(false);
    }
    ~Folder() {
        std::filesystem::remove_all(path);
        Log::SetEcho(true);
    }
    void Write(const std::string& text) const { std::ofstream(path / "window.json") << text; }
    size_t Warnings() const {
        size_t n = 0;
        for (const LogEntry& e : Log::Entries()) n += e.level == LogLevel::Warning;
        return n;
    }
};
}  // namespace

TEST(WindowPlacementFile, KeepsPlaceSizeAndFullscreen) {
    Folder f;
    EXPECT_FALSE(LoadWindowPlacement(f.path));
    EXPECT_EQ(f.Warnings(), 0u) << "no file is no fault";
    const WindowPlacement p{{-300, 45, 420, 747}, true};
    std::string error;
    ASSERT_TRUE(SaveWindowPlacement(f.path, p, &error)) << error;
    EXPECT_EQ(LoadWindowPlacement(f.path), p);
    EXPECT_FALSE(SaveWindowPlacement(f.path / "missing", p, &error));
    EXPECT_FALSE(error.empty());
}

TEST(WindowPlacementFile, ADamagedFileIsOneWarningAndTheDefaults) {
    const char* damaged[] = {
        "",
        "{\"x\": 1, \"y\": 2, \"width\": 300",
        "[1, 2, 3]",
        "{\"x\": 1, \"y\": 2, \"width\": 300, \"height\": 500}",
        "{\"x\": 1, \"y\": 2, \"width\": 0, \"height\": 500, \"fullscreen\": false}",
        "{\"x\": 1, \"y\": 2, \"width\": 300, \"height\": 1e9, \"fullscreen\": false}",
        "{\"x\": \"left\", \"y\": 2, \"width\": 300, \"height\": 500, \"fullscreen\": false}",
        "{\"x\": 1, \"y\": 2, \"width\": 300.5, \"height\": 500, \"fullscreen\": false}",
        "{\"x\": 1, \"y\": 2, \"width\": 300, \"height\": 500, \"fullscreen\": 1}",
    };
    for (const char* text : damaged) {
        Folder f;
        f.Write(text);
        EXPECT_FALSE(LoadWindowPlacement(f.path)) << text;
        EXPECT_EQ(f.Warnings(), 1u) << text;
        ASSERT_FALSE(Log::Entries().empty());
        EXPECT_NE(Log::Entries().back().text.find("window.json"), std::string::npos);
    }
}
