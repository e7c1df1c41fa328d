// Writes pictures of the generated art: art_preview <scene> <out.png> [width height]
// Scenes: animals, families, families2, golden, riders, props, sprites, run.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PreviewScenes.h"
#include "platform/core/Time.h"
#include "platform/render/AnimationSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Window.h"
#include "scene/art/Materials.h"

// Builds the chosen scene into a World, steps its animations by hand, draws one frame offscreen
// and saves it. It returns 0 once the picture is written, 1 if the window or the screenshot fails,
// and 2 for missing arguments or an unknown scene.
int main(int argc, char** argv) {
    using namespace vt;
    if (argc < 3) {
        std::fprintf(stderr, "usage: art_preview animals OUT.png [width height [seconds]]\n");
        return 2;
    }
    const std::string scene = argv[1], out = argv[2];
    WindowOptions o;
    o.offscreen = true;
    // Width and height count only as a pair: with a width alone, argc is 4 and both stay at 1280
    // by 720.
    o.width = argc > 4 ? std::atoi(argv[3]) : 1280;
    o.height = argc > 4 ? std::atoi(argv[4]) : 720;
    const float seconds = argc > 5 ? std::atof(argv[5]) : 0.3f;
    auto window = Window::Open(o);
    if (!window) return 1;
    World world;
    auto& anim = world.AddSubsystem<AnimationSystem>(world);
    if (scene == "animals") {
        preview::AnimalLineup(world);
    } else if (scene == "families") {
        preview::FamilyCloseUp(world, {"Buffalo", "Zebra", "Giraffe", "Elephant"});
    } else if (scene == "golden") {
        // The catch highlight on the second animal of each pair.
        auto roots = preview::FamilyCloseUp(world, {"Buffalo", "Buffalo", "Zebra", "Zebra"});
        // Roots come back in the order of the kinds, so 1 and 3 are the second buffalo and the
        // second zebra. Child 0 of a root is the model, and the model's child 1 carries the body's
        // renderer.
        for (int i : {1, 3})
            roots[i]
                ->transform()
                .GetChild(0)
                .GetChild(1)
                .gameObject()
                .GetComponent<MeshRenderer>()
                ->material = art::GetMaterial("Golden");
    } else if (scene == "families2") {
        preview::FamilyCloseUp(world, {"Bison", "Gratiszeb", "Gipuffy", "Elendia"});
    } else if (scene == "riders") {
        preview::RiderPoses(world);
    } else if (scene == "props") {
        preview::PropLineup(world);
    } else if (scene == "sprites") {
        preview::SpriteSheet(world);
    } else if (scene == "run") {
        preview::RunScene(world, 40);
    } else {
        std::fprintf(stderr, "unknown scene %s\n", scene.c_str());
        return 2;
    }
    // Fixed steps make the picture independent of the machine's speed. The default 0.3 s is about
    // 18 steps; with 0 seconds no step runs.
    for (float t = 0; t < seconds; t += 1 / 60.0f) anim.LateFrame(1 / 60.0f);
    window->Draw(world);
    const bool ok = window->Screenshot(out);
    std::printf("%s: %s, %d draw calls, %d instances\n", out.c_str(), window->glVersion().c_str(),
                window->lastStats().drawCalls, window->lastStats().instances);
    return ok ? 0 : 1;
}
