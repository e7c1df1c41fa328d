#pragma once
// The game window (or an offscreen surface for headless screenshots) with its GL context and
// the renderer that draws a world into it. The app's loop, with a window:
//   while (window->PumpEvents(world)) { world.Step(dt); window->Draw(world); window->Present(); }
// Headless with a screenshot: open with offscreen = true, Draw on the wanted frame, then
// Screenshot(path).
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vt {

class World;

struct WindowOptions {
    int width = 540;  // screen coordinates (a high-DPI display draws more pixels); portrait
    int height = 960;
    // The window's top-left corner; centred on the first display when not given.
    std::optional<int> x, y;
    bool fullscreen = false;
    bool resizable = true;
    // Render into an offscreen surface (EGL pbuffer): no display needed.
    bool offscreen = false;
    bool vsync = true;
    std::string title = "Vantoola";
    // The window's icon: square RGBA rows, top to bottom (none when empty).
    std::vector<unsigned char> iconRgba;
    int iconSize = 0;
};

// Where a window lies on the screen (screen coordinates), and whether it is fullscreen.
struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct DrawStats {
    int drawCalls = 0;  // 3D and UI together
    int instances = 0;  // mesh instances drawn
    int particles = 0;
    int sceneRows = 0;     // rows of the 3D scene drawn: opaque full-width UI covers the rest
    int uiQuads = 0;       // UI quads drawn: one wholly under an opaque quad is left out
    int uiFlatPixels = 0;  // UI pixels drawn untextured, in rows of one colour
    bool kept = false;     // the last picture was shown again (the other figures are its own)
};

class Window {
public:
    // Null after one warning line when no window or GL context can be had. Sets
    // Screen::width and Screen::height to the drawing size.
    static std::unique_ptr<Window> Open(const WindowOptions& options);
    // The usable area of each display (without panels and docks); starts the video subsystem.
    // Empty, with *noDisplay set to one line, when no display can show a window: SDL's
    // offscreen fallback, a window nobody sees, counts only when SDL_VIDEODRIVER names it.
    static std::vector<WindowRect> UsableDisplayAreas(std::string* noDisplay);
    ~Window();
    Window(const Window&) = delete;

    // Hands window, pointer and touch events to the input model and the world (pause on
    // focus loss or minimise, quit on close). False once the world wants to quit.
    bool PumpEvents(World& world);
    // Desktop fullscreen (no mode change) on and off (F11, Alt+Enter).
    void ToggleFullscreen();
    bool fullscreen() const;
    // Where the window was last seen outside fullscreen: the top-left corner of its frame (a
    // window manager puts the frame where Open's x, y ask) and the size of its inside.
    WindowRect windowedRect() const;
    // Swaps wait for the display (vsync), so frames come no faster than it shows them.
    bool vsync() const;
    // The refresh rate of the display the window is on, in Hz; 0 when the display does not say.
    int refreshRate() const;
    // Draws the world's scene with its main camera, then its canvases.
    void Draw(World& world);
    // Shows what Draw drew (offscreen: waits until the frame is really done).
    void Present();
    // Writes what the last Draw drew as PNG; call before Present. False after a warning.
    // False when the picture could not be written whole: *error says why (a warning when null).
    bool Screenshot(const std::string& path, std::string* error = nullptr);
    // Pixels of the last Draw, RGBA rows top to bottom (tests read them).
    bool ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height);

    int width() const;
    int height() const;
    bool offscreen() const;
    // "OpenGL ES 3.2 Mesa ..." and the like.
    std::string glVersion() const;
    const DrawStats& lastStats() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vt
