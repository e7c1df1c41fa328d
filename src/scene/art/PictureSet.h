#pragma once
// Pictures handed out at once with their size, each painted by whoever claims it first: the
// thread that first asks for its pixels, a worker thread ahead of that, or a few bands of rows
// at a time between frames. Every way gives the same bytes as painting it whole.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/Ui.h"

namespace vt::art {

class PictureSet {
public:
    // Names of pictures (scene/art/Sprites.h), kept as views; `order` (indices into `names`)
    // is the order in which the background paints them.
    PictureSet(std::vector<std::string_view> names, std::vector<size_t> order);
    ~PictureSet();
    PictureSet(const PictureSet&) = delete;
    PictureSet& operator=(const PictureSet&) = delete;

    size_t size() const { return sprites_.size(); }
    // Sized from the start; its pixels come with the first Pixels() (one thread at a time).
    Sprite& sprite(size_t i) { return *sprites_[i]; }
    // A worker's job: paints picture i whole, unless another thread has it or the process
    // is ending.
    void PaintAhead(size_t i);
    // Paints up to `bands` bands of rows of the pictures not painted yet, in order, on this
    // thread; true once every picture is painted.
    bool PaintBands(int bands);

private:
    struct Making;
    bool PaintBand(Making& m);
    void Take(size_t i, Sprite& s);

    std::vector<std::unique_ptr<Making>> making_;
    std::vector<std::unique_ptr<Sprite>> sprites_;
    std::vector<size_t> order_;
    size_t cursor_ = 0;  // where PaintBands goes on
};

// The named picture painted whole, here and now (null pixels for an unknown name).
Sprite PaintPicture(std::string_view name);

}  // namespace vt::art
