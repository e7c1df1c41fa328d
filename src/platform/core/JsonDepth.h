#pragma once
// How deep JSON text nests, found before it is parsed: the parser reads any depth, but copying
// or printing the tree recurses once a level, and a file of brackets a few hundred kilobytes
// long overflows the stack. Every JSON text read from a file goes through this first.
#include <string_view>

namespace vt {

// Far more than any file of ours nests (the level file: four).
constexpr int kMaxJsonDepth = 64;

// False when arrays and objects in `text` nest deeper than maxDepth; brackets inside strings do
// not count. Says nothing else about whether the text is valid.
[[nodiscard]] bool JsonDepthAtMost(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace vt
