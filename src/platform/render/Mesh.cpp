/*
 * Hands out mesh ids, unique across threads, starting from 1.
 */
#include "platform/render/Mesh.h"

#include <atomic>

namespace vt {

uint64_t Mesh::NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

}  // namespace vt
