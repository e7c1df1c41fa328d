/*
 * Checks where the game's window opens and how its place is kept between runs. A first window is
 * worked out from a display's usable area, a kept one is tested against the displays present and
 * moved if it no longer fits, and the result is stored in window.json. In these rectangles x and y
 * are the top left corner of the frame while w and h are the size of the inside, so the title
 * bar's 40 pixels come on top of h. The file tests run in temporary folders and count warnings in
 * the shared log.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "platform/app/WindowPlacement.h"
#include "platform/core/Log.h"

using namespace vt;

// The same rules must hold on displays of very different shapes, including ones whose origin is
// not zero, so positions are compared relative to the display's own corner.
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
        // Whole pixels cannot hit 9:16 exactly, hence the tolerance.
        EXPECT_NEAR(double(w.w) / w.h, 9.0 / 16, 0.005);
        // Centred across, and down with the title bar's room between the frame's top and the
        // inside.
        EXPECT_LE(std::abs((w.x - d.x) - (d.x + d.w - w.x - w.w)), 1);
        EXPECT_GE(w.y - d.y, 16);
        // The space above the frame is compared with the space below the inside, whose bottom lies
        // at y + 40 + h.
        EXPECT_LE(std::abs((w.y - d.y) - (d.y + d.h - (w.y + 40 + w.h))), 1);
        // It uses the room there is: most of the height, or most of the width.
        EXPECT_TRUE(w.h >= d.h * 0.8 || w.w >= d.w * 0.8);
    }
    // The default 540 x 960 did not fit a 1366 x 768 screen; this does, title bar and all.
    const ScreenRect small = FirstWindow({0, 0, 1366, 768});
    EXPECT_LE(small.h + 40, 768);
}

// The frame has to fit, not just the inside. A window at y 60 with height 960 ends at 60 + 40 +
// 960 = 1060 and fits a 1080 display, while one at y 90 ends at 1090 and does not. A window that
// spans two adjoining displays is refused although the two together would cover it.
TEST(FitsADisplay, OnlyWhenTheFrameAroundTheInsideLiesOnOneDisplay) {
    const std::vector<ScreenRect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        ScreenRect window;
        bool fits;
    } cases[] = {
        {{100, 90, 540, 960}, false},   // the inside's bottom at 1090, below a 1080 display
        {{1400, 50, 510, 960}, false},  // no room for the frame's right edge
        {{100, 60, 540, 960}, true},   {{100, 0, 540, 600}, true},
        {{100, -10, 540, 600}, false},                                  // the frame above the top
        {{2000, 50, 400, 700}, true},                                   // on the second display
        {{1700, 50, 400, 700}, false},                                  // across both
        {{-50, 100, 400, 700}, false}, {{5000, 100, 400, 700}, false},  // a display that is gone
        {{100, 100, 0, 700}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitsADisplay(c.window, two), c.fits) << c.window.x << "," << c.window.y;
}

// The size is kept and the place moved just far enough. A 540 x 960 window at y 400 goes up to 72,
// where its inside ends at 72 + 40 + 960 = 1072, with 8 pixels left for the frame. A 400 wide one
// at x 1600 goes to 1504, which leaves 16 pixels before the edge at 1920. It stays on the first
// display because 320 of its pixels lie there and 80 on the second. With no overlap at all, the
// first display is taken.
TEST(PlaceOnDisplay, AKeptPlaceThatNoLongerFitsIsMovedOntoADisplayWithItsSize) {
    const std::vector<ScreenRect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* what;
        ScreenRect kept, placed;
    } cases[] = {
        {"fits: as it was", {300, 50, 540, 960}, {300, 50, 540, 960}},
        {"partly below the bottom", {300, 400, 540, 960}, {300, 72, 540, 960}},
        {"partly off the left", {-200, 50, 540, 960}, {0, 50, 540, 960}},
        {"above the top", {300, -30, 540, 600}, {300, 0, 540, 600}},
        {"mostly on the second display", {2800, 100, 500, 900}, {2684, 76, 500, 900}},
        {"across both, mostly the first", {1600, 50, 400, 700}, {1504, 50, 400, 700}},
        {"on a display that is gone", {5000, 100, 400, 700}, {1504, 100, 400, 700}},
    };
    for (const Case& c : cases) {
        const ScreenRect r = PlaceOnDisplay(c.kept, two);
        EXPECT_EQ(r, c.placed) << c.what << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        EXPECT_TRUE(FitsADisplay(r, two)) << c.what;
    }
    // Larger than any display now: the first window of the display it was on.
    const std::vector<ScreenRect> small = {{0, 0, 1366, 768}};
    // 1000 pixels of height cannot fit into 768 wherever the window is put, so the kept size is
    // given up.
    EXPECT_EQ(PlaceOnDisplay({100, 50, 600, 1000}, small), FirstWindow(small.front()));
    EXPECT_EQ(PlaceOnDisplay({100, 50, 600, 1000}, {}), (ScreenRect{100, 50, 600, 1000}))
        << "no display known: SDL places it";
}

namespace {
// A temporary folder for one case. It also empties the log and silences its echo, so that Warnings
// counts from zero; the destructor removes the folder and turns the echo on again.
struct Folder {
    std::filesystem::path path;
    Folder() {
        // mkdtemp writes the chosen name into this array, so it cannot be a string literal.
        char tmpl[] = "/tmp/vt-window-XXXXXX";
        path = mkdtemp(tmpl);
        Log::Clear();
        Log::SetEcho(false);
    }
    ~Folder() {
        std::filesystem::remove_all(path);
        Log::SetEcho(true);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the loader looks.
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
    // A negative x is a valid place, as on a display to the left of the main one, and has to
    // survive the round trip.
    const WindowPlacement p{{-300, 45, 420, 747}, true};
    std::string error;
    ASSERT_TRUE(SaveWindowPlacement(f.path, p, &error)) << error;
    EXPECT_EQ(LoadWindowPlacement(f.path), p);
    // Saving does not create the folder: it fails and says why.
    EXPECT_FALSE(SaveWindowPlacement(f.path / "missing", p, &error));
    EXPECT_FALSE(error.empty());
}

// The cases cover broken syntax, a wrong top level, a missing field, sizes out of range, wrong
// types, a fraction and very deep nesting. None may give a half-filled placement.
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
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
        "[[[[[[",
    };
    for (const char* text : damaged) {
        // A new folder for each text clears the log, so one warning means one for this text.
        Folder f;
        f.Write(text);
        EXPECT_FALSE(LoadWindowPlacement(f.path)) << text;
        EXPECT_EQ(f.Warnings(), 1u) << text;
        ASSERT_FALSE(Log::Entries().empty());
        EXPECT_NE(Log::Entries().back().text.find("window.json"), std::string::npos);
    }
}

TEST(WindowPlacementFile, IsWrittenForThePlayerOnly) {
    Folder f;
    // With this mask a file created in the ordinary way would be readable by everyone (0644).
    // Owner-only access must therefore come from the saving code itself. The mask belongs to the
    // whole process, so it is put back afterwards.
    const mode_t saved = umask(022);
    std::string error;
    ASSERT_TRUE(SaveWindowPlacement(f.path, {{10, 20, 300, 500}, false}, &error)) << error;
    umask(saved);
    EXPECT_EQ(std::filesystem::status(f.path / "window.json").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(WindowPlacementFile, ALinkAFifoOrAHugeFileIsNotReadAndTheWindowOpensAtItsFirstPlace) {
    const std::string good = R"({"x": 1, "y": 2, "width": 300, "height": 500, "fullscreen": true})";
    for (const char* what : {"link", "fifo", "huge"}) {
        SCOPED_TRACE(what);
        Folder f, elsewhere;
        const std::filesystem::path file = f.path / "window.json";
        // Comparing with a std::string compares the characters rather than two pointers.
        if (what == std::string("link")) {
            // The link leads to a file that would load, so a refusal can only be due to the link.
            elsewhere.Write(good);
            std::filesystem::create_symlink(elsewhere.path / "window.json", file);
        } else if (what == std::string("fifo")) {
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);  // a read that waited would hang here
        } else {
            f.Write(good + std::string(1 << 20, ' '));  // whole, it would read as a placement
        }
        EXPECT_FALSE(LoadWindowPlacement(f.path));
        EXPECT_EQ(f.Warnings(), 1u);
        ASSERT_FALSE(Log::Entries().empty());
        EXPECT_NE(Log::Entries().back().text.find(file.string()), std::string::npos)
            << Log::Entries().back().text;
    }
}
