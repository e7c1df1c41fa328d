#pragma once
// The process's memory at a moment: bytes the allocator has handed out and not got back, and
// the resident set. Under AddressSanitizer the heap figure is the sanitizer's own count (its
// quarantine keeps freed blocks resident, so the resident set says little there).
#include <cstdint>

namespace vt::bot {

struct MemorySample {
    uint64_t heapBytes = 0;
    uint64_t residentBytes = 0;
};

class MemoryProbe {
public:
    static MemorySample Take();
    static const char* heapSource();      // "mallinfo2" or "asan"
    static uint64_t PeakResidentBytes();  // the most the process has held resident so far
};

}  // namespace vt::bot
