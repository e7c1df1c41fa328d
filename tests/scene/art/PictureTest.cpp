// However a picture gets painted (whole when first asked for, ahead of that on worker threads,
// or a few bands of rows at a time between frames), its pixels are the ones painting it whole
// gives.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "scene/art/Painter.h"
#include "scene/art/PictureSet.h"
#include "scene/art/Sprites.h"

using namespace vt;

namespace {

namespace S = art::shape;

// Shapes that cross the picture's edges and each other, a shadow, a gradient and soft alpha.
void Scene(art::Painter& p) {
    p.Shadow(S::RoundRect{{40, 30}, {30, 20}, 9}, {3, 5}, 7, Vector4(0, 0, 0.1f, 0.4f));
    p.Fill(S::RoundRect{{40, 30}, {30, 20}, 9},
           art::Vertical{10, 50, Vector4(1, 0.5f, 0, 1), Vector4(0, 0.4f, 1, 1)});
    p.Fill(S::Polygon{{{-10, 70}, {90, 2}, {100, 66}}}, Vector4(0.2f, 0.9f, 0.3f, 0.55f));
    p.Fill(S::Ring{{70, 45}, 25, 6}, Vector4(1, 1, 1, 0.8f));
    p.Fill(S::Circle{{5, 5}, 12}, Vector4(0.9f, 0.1f, 0.2f, 1));
}

std::vector<std::string_view> AllNames() { return art::SpriteNames(); }

std::vector<size_t> InOrder(size_t n) {
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    return order;
}

}  // namespace

TEST(Painter, BandsPaintEveryPixelAsTheWholePictureDoes) {
    constexpr int w = 97, h = 61;
    art::Painter whole(w, h);
    Scene(whole);
    const std::vector<unsigned char> expected = whole.Finish("whole").rgba;
    // Band edges inside and on the painter's 8-row blocks, one row, and the whole height.
    for (int rows : {1, 5, 8, 13, 40, h}) {
        std::vector<unsigned char> banded(size_t(w) * h * 4, 0);
        for (int r = 0; r < h; r += rows) {
            art::Painter band(w, h, r, r + rows);
            Scene(band);
            band.FinishRows(banded.data() + size_t(r) * w * 4);
        }
        EXPECT_EQ(banded, expected) << rows << " rows a band";
    }
}

TEST(PictureSet, EveryWayOfPaintingGivesThePictureFreshlyPaintedWhole) {
    const std::vector<std::string_view> names = AllNames();
    std::vector<std::vector<unsigned char>> fresh;
    for (std::string_view n : names) fresh.push_back(art::PaintPicture(n).rgba);

    struct Way {
        const char* name;
        void (*before)(art::PictureSet&);  // what happens before the pixels are asked for
    };
    const Way ways[] = {
        {"asked for first", [](art::PictureSet&) {}},
        {"painted ahead",
         [](art::PictureSet& set) {
             for (size_t i = 0; i < set.size(); ++i) set.PaintAhead(i);
         }},
        {"some bands between frames",
         [](art::PictureSet& set) {
             // A few bands at a time leaves pictures half painted, to be carried on.
             for (int frame = 0; frame < 40; ++frame) EXPECT_FALSE(set.PaintBands(3));
         }},
        {"every band between frames",
         [](art::PictureSet& set) {
             int frames = 0;
             while (!set.PaintBands(3)) ++frames;
             EXPECT_GT(frames, 40);
         }},
        {"painted ahead by four threads",
         [](art::PictureSet& set) {
             std::vector<std::thread> workers;
             for (int t = 0; t < 4; ++t)
                 workers.emplace_back([&set, t] {
                     for (size_t i = t; i < set.size() + t; ++i) set.PaintAhead(i % set.size());
                 });
             for (auto& w : workers) w.join();
         }},
    };
    for (const Way& way : ways) {
        art::PictureSet set(names, InOrder(names.size()));
        way.before(set);
        for (size_t i = 0; i < names.size(); ++i) {
            Sprite& s = set.sprite(i);
            ASSERT_EQ(s.width * s.height * 4, int(fresh[i].size())) << names[i];
            EXPECT_EQ(s.Pixels(), fresh[i]) << names[i] << ", " << way.name;
            // On the GPU now: the pixels go, and come back the same when asked for again.
            s.ReleasePixels();
            EXPECT_TRUE(s.rgba.empty()) << names[i];
            EXPECT_EQ(s.Pixels(), fresh[i]) << names[i] << ", " << way.name << ", again";
        }
    }
}

TEST(PictureSet, WorkersPaintAheadWhileTheirPicturesAreAskedFor) {
    const std::vector<std::string_view> names = AllNames();
    art::PictureSet set(names, InOrder(names.size()));
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t)
        workers.emplace_back([&set] {
            for (size_t i = 0; i < set.size(); ++i) set.PaintAhead(i);
        });
    // Asked for from the last, so that some are taken before, some while and some after a
    // worker paints them.
    for (size_t k = names.size(); k-- > 0;)
        EXPECT_EQ(set.sprite(k).Pixels(), art::PaintPicture(names[k]).rgba) << names[k];
    for (auto& w : workers) w.join();
}
