/*
 * Owns the SDL window, its GL context and the renderers, and turns a world into pixels on screen
 * or in a PNG. Open builds everything in a fixed order and hands back a Window only when each
 * required step worked; otherwise the destructor of Impl undoes what was started. Each frame,
 * PumpEvents refreshes input and sizes, Draw lets the frame cache decide how much must be drawn,
 * and Present swaps the buffers. ReadPixels and Screenshot read the buffer that Draw filled, so
 * they belong between Draw and Present.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <cstring>

#include "platform/core/FileWrite.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/backend/FrameCache.h"
#include "platform/render/backend/GlApi.h"
#include "platform/render/backend/SceneRenderer.h"
#include "platform/render/backend/UiRenderer.h"

namespace vt {

// Everything a Window owns. It is created once video has started, so its destructor can give that
// start back on each way out of Open.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool offscreen = false;
    bool pads = false;  // the controller subsystem is ours to quit
    // What the driver accepted, not what the options asked for.
    bool vsync = false;
    std::unique_ptr<gl::SceneRenderer> scene = std::make_unique<gl::SceneRenderer>();
    std::unique_ptr<gl::UiRenderer> ui = std::make_unique<gl::UiRenderer>();
    std::unique_ptr<gl::FrameCache> frames = std::make_unique<gl::FrameCache>();
    std::string sceneKey, uiKey;  // kept between frames for their buffers
    DrawStats stats;
    int width = 0, height = 0;
    WindowRect windowed;  // the last place and size outside fullscreen

    // Keeps the last ordinary placement. Fullscreen, minimised and maximised states are skipped,
    // so leaving them does not lose the size to restore. Desktop fullscreen contains the
    // SDL_WINDOW_FULLSCREEN bit, so the one test covers both kinds.
    void NoteWindowed() {
        if (offscreen || (SDL_GetWindowFlags(window) &
                          (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)))
            return;
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.w, &windowed.h);
        // The position is the inside's; a window created there would have its frame there, and
        // the inside one title bar lower at every launch.
        int top = 0, left = 0;
        // Not every platform can tell the border sizes; then the inside's position is kept as it
        // is. With a title bar of 28 and an inside at y = 128, the stored y is 100.
        if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) != 0) top = left = 0;
        windowed.x -= left;
        windowed.y -= top;
    }

    ~Impl() {
        // The renderers free their GL objects, so they go while the context is still there.
        if (context) SDL_GL_MakeCurrent(window, context);
        // Reset by hand: left to the members' own destruction, they would go after this body, when
        // the context is already deleted.
        scene.reset();
        ui.reset();
        frames.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        // Pads are closed before their subsystem is quit, and that is quit only if Open started
        // it, because SDL counts starts and quits.
        SdlInput::ClosePads();
        if (pads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Takes the size in pixels, which on a high-DPI display is larger than the window's size in
    // screen coordinates; the latter is used only when the drawable size comes back empty. Input
    // gets the same numbers, so it and the drawing share one scale.
    void UpdateSize() {
        SDL_GL_GetDrawableSize(window, &width, &height);
        if (width <= 0 || height <= 0) SDL_GetWindowSize(window, &width, &height);
        SdlInput::SetScreenSize(width, height);
    }
};

namespace {

// Makes a window and context for OpenGL ES 3.0 or desktop GL 3.3 core. On failure both handles are
// null again, so the caller can try the other profile with the same variables.
bool TryContext(SDL_Window*& window, SDL_GLContext& context, const WindowOptions& o, bool es) {
    // GL attributes are global in SDL and are read when the window is created, so they are cleared
    // of an earlier attempt and set before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Without the high-DPI flag an offscreen picture keeps the size asked for, whatever the
    // display scale.
    if (!o.offscreen) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    window = SDL_CreateWindow(o.title.c_str(), o.x.value_or(int(SDL_WINDOWPOS_CENTERED)),
                              o.y.value_or(int(SDL_WINDOWPOS_CENTERED)), o.width, o.height, flags);
    if (!window) return false;
    context = SDL_GL_CreateContext(window);
    if (!context) {
        // The window was made for this profile's attributes, so the next attempt needs a new one.
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    return true;
}

}  // namespace

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete; the header only declares it, and unique_ptr cannot
// delete an incomplete type.
Window::~Window() = default;

// Starts video, then the context, the GL functions, the renderers and input, each step relying on
// those before it. Sizes of zero or less become 540 x 960.
std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    WindowOptions o = options;
    if (o.width <= 0) o.width = 540;
    if (o.height <= 0) o.height = 960;
    // The override priority beats an SDL_VIDEODRIVER in the environment. The reset in the other
    // branch keeps an earlier offscreen Open from forcing its driver on this window.
    if (o.offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning(std::string("Drawing: no video (") + SDL_GetError() + ")");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // The environment can select the offscreen driver too, so the driver in use is asked as well
    // as the option.
    impl->offscreen =
        o.offscreen || std::strcmp(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "",
                                   "offscreen") == 0;
    bool es = true;
    if (!TryContext(impl->window, impl->context, o, true)) {
        es = false;
        if (!TryContext(impl->window, impl->context, o, false)) {
            Log::Warning(std::string("Drawing: no OpenGL ES 3 or GL 3.3 window (") +
                         SDL_GetError() + ")");
            return nullptr;
        }
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (!gl::Load(const_cast<gl::Api&>(gl::Get()), SDL_GL_GetProcAddress, es)) return nullptr;
    const bool vsync = o.vsync && !impl->offscreen;
    // SDL returns 0 when it accepts the interval. The request comes first in the expression
    // because it must be made even when vsync is off, to set the interval to 0.
    impl->vsync = SDL_GL_SetSwapInterval(vsync ? 1 : 0) == 0 && vsync;
    if (!impl->scene->Init() || !impl->ui->Init()) return nullptr;
    gl::ReleaseShaderCompiler();
    // The byte count must match exactly, as the surface reads straight from the caller's pixels:
    // an icon of 64 needs 64 * 64 * 4 = 16384 bytes. Any other count leaves the window without
    // this icon.
    if (o.iconSize > 0 && o.iconRgba.size() == size_t(o.iconSize) * o.iconSize * 4)
        if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<unsigned char*>(o.iconRgba.data()), o.iconSize, o.iconSize, 32,
                o.iconSize * 4, SDL_PIXELFORMAT_RGBA32)) {
            SDL_SetWindowIcon(impl->window, icon);  // SDL keeps its own copy
            SDL_FreeSurface(icon);
        }
    // The requested placement stands in until the window is seen in its ordinary state, which may
    // be late if it opens fullscreen.
    impl->windowed = {o.x.value_or(0), o.y.value_or(0), o.width, o.height};
    impl->NoteWindowed();
    SdlInput::Reset();
    // Pads already plugged in arrive as added devices with the first events, later ones
    // when they are plugged.
    if (!impl->offscreen) {
        // Missing controller support is not fatal; the result is remembered so that the destructor
        // quits only what was started.
        impl->pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!impl->pads) Log::Debug(std::string("no game controllers (") + SDL_GetError() + ")");
    }
    impl->UpdateSize();
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// Empties the event queue, then measures once, so that a resize in this batch is known before the
// next Draw.
bool Window::PumpEvents(World& world) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // F11 and Alt+Enter: fullscreen on the desktop's own mode, and back.
        if (e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_F11 ||
             (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
            // The key press that toggles is not passed on, so the game does not also see it as
            // input. Repeats are excluded above, or holding the key would flip the mode again and
            // again.
            ToggleFullscreen();
            continue;
        }
        SdlInput::Handle(e, world);
    }
    impl_->UpdateSize();
    impl_->NoteWindowed();
    return !world.quitRequested();
}

void Window::ToggleFullscreen() {
    if (impl_->offscreen) return;
    const bool full = SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN;
    if (SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning(std::string("fullscreen: ") + SDL_GetError());
}

WindowRect Window::windowedRect() const { return impl_->windowed; }

// Starts video only for the time of the query. The caller must pass a real string, since the
// failure paths write to it without a check.
std::vector<WindowRect> Window::UsableDisplayAreas(std::string* noDisplay) {
    std::vector<WindowRect> out;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *noDisplay = std::string("no display to show the window on (") + SDL_GetError() +
                     "); --headless runs the game without one";
        return out;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // SDL_VIDEODRIVER may hold a list, hence the search: "x11,offscreen" accepts the offscreen
    // driver, while an unset variable makes the same driver count as no display.
    if ((driver == "offscreen" || driver == "dummy") &&
        !(asked && std::string(asked).find(driver) != std::string::npos)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        const char* x = SDL_getenv("DISPLAY");
        *noDisplay = std::string("no display to show the window on (") +
                     (x && *x ? "DISPLAY=" + std::string(x) + " cannot be reached"
                              : std::string("neither DISPLAY nor WAYLAND_DISPLAY is set")) +
                     "); --headless runs the game without one";
        return out;
    }
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        // Falls back to the full bounds when the usable area is unknown; a display that gives
        // neither is left out, so positions in the result need not equal SDL's display indices.
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
            out.push_back({r.x, r.y, r.w, r.h});
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);  // counted: the window's Open starts it again
    return out;
}

bool Window::vsync() const { return impl_->vsync; }

int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

bool Window::fullscreen() const {
    return SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN;
}

// Collects first and draws later: the keys built from the collected data let the cache tell
// whether the picture would repeat. Finish runs only after real drawing, as it may copy the
// finished buffer.
void Window::Draw(World& world) {
    Impl& d = *impl_;
    SDL_GL_MakeCurrent(d.window, d.context);
    d.UpdateSize();
    // The UI first decides which rows it leaves to the scene, then is drawn over it.
    d.ui->Collect(world, d.width, d.height);
    const gl::UiRenderer::Rows rows = d.ui->SceneRows();
    d.scene->Collect(world, d.width, d.height, rows.first, rows.end);
    // The cache swaps these strings with its own, so they come back holding an older frame's key
    // and must be emptied before appending.
    d.sceneKey.clear();
    d.uiKey.clear();
    d.scene->AppendKey(d.sceneKey);
    d.ui->AppendKey(d.uiKey);
    // What repeats the last pictures (a menu over a stopped scene, the shop's cards over the
    // moving scene's top rows) is copied, not drawn.
    using Use = gl::FrameCache::Use;
    const Use use = d.frames->Start(d.sceneKey, d.uiKey, d.width, d.height, rows.first, rows.end);
    // On a full repeat only this flag changes; the other figures stay those of the last drawn
    // frame.
    d.stats.kept = use == Use::All;
    if (use == Use::All) return;
    d.ui->FindFlatParts();
    d.scene->Draw();
    // The copy goes in after the scene and before the UI, which then needs drawing only within the
    // scene's rows.
    if (use == Use::OutsideBand) {
        d.frames->CopyOutsideBand();
        d.ui->Draw(rows);
    } else {
        d.ui->Draw({0, d.height});
    }
    d.frames->Finish();
    const gl::FrameStats& s = d.scene->stats();
    d.stats = {s.drawCalls + d.ui->drawCalls(),
               s.instances,
               s.particles,
               rows.end - rows.first,
               d.ui->quads(),
               d.ui->flatPixels(),
               false};
}

void Window::Present() {
    SDL_GL_SwapWindow(impl_->window);
    // The offscreen driver queues frames; finish so that a frame's time is its own.
    if (impl_->offscreen) gl::Get().Finish();
}

// Sizes are those of the last UpdateSize. They are set even on failure, while rgba is touched only
// on success.
bool Window::ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height) {
    const Impl& d = *impl_;
    width = d.width;
    height = d.height;
    if (width <= 0 || height <= 0) return false;
    std::vector<unsigned char> raw(size_t(width) * height * 4);
    const gl::Api& gl = gl::Get();
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (gl.GetError() != GL_NO_ERROR) return false;
    rgba.resize(raw.size());
    // GL delivers the bottom row first, so rows are flipped: with a height of 960, output row 0
    // comes from raw row 959.
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[size_t(y) * row], &raw[size_t(height - 1 - y) * row], row);
    // Blending can leave any alpha in the buffer; the picture is made opaque so that viewers do
    // not show it see-through.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

// Reads, encodes and writes in turn, each step running only if the last one worked, so `why` holds
// the first failure.
bool Window::Screenshot(const std::string& path, std::string* error) {
    std::string why;
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    bool ok = ReadPixels(rgba, w, h);
    if (!ok) why = "cannot read the frame for " + path;
    // Encoded in memory, so that every write to the file is checked and a short one shows.
    std::string png;
    if (ok) {
        // One fixed filter instead of trying all five per row: a third of the time, same size.
        stbi_write_force_png_filter = 0;
        ok = stbi_write_png_to_func(
            [](void* out, void* data, int size) {
                // Appends, so the result is right however many pieces the encoder delivers.
                static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                                       size_t(size));
            },
            &png, w, h, 4, rgba.data(), w * 4);
        if (!ok) why = "cannot encode the picture for " + path;
    }
    if (ok) ok = WriteFileAtomically(path, png, &why);
    if (ok) return true;
    why = "the screenshot: " + why;
    // A caller that passes `error` gets the text and nothing is logged here.
    if (error) {
        *error = why;
    } else {
        Log::Warning(why);
    }
    return false;
}

int Window::width() const { return impl_->width; }
int Window::height() const { return impl_->height; }
bool Window::offscreen() const { return impl_->offscreen; }
const DrawStats& Window::lastStats() const { return impl_->stats; }

std::string Window::glVersion() const {
    const GLubyte* v = gl::Get().GetString(GL_VERSION);
    return v ? reinterpret_cast<const char*>(v) : "";
}

}  // namespace vt
