// vantoola-icon SIZE OUT.png [--maskable]: the game's icon as a PNG, for the desktop entry, the
// window and the web page's manifest (made at build time); --maskable paints the full-bleed
// form that home screens cut to their own shape.
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "scene/art/AppIcon.h"

int main(int argc, char** argv) {
    const bool maskable = argc == 4 && std::string(argv[3]) == "--maskable";
    const int size = argc == 3 || maskable ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 4096) {
        std::fprintf(stderr, "usage: vantoola-icon SIZE OUT.png [--maskable] (SIZE 16 to 4096)\n");
        return 2;
    }
    const vt::Sprite icon = vt::art::PaintAppIcon(size, maskable);
    if (!stbi_write_png(argv[2], size, size, 4, icon.rgba.data(), size * 4)) {
        std::fprintf(stderr, "vantoola-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
