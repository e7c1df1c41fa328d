/*
 * Samples the process's memory: heap bytes from whichever allocator count the build offers,
 * resident bytes from the kernel's statm file, and the peak from getrusage.
 */
#include "bot/MemoryProbe.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define VT_BOT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_BOT_ASAN 1
#endif
#endif
#ifdef VT_BOT_ASAN
// The sanitizer runtime's count of live heap bytes (its header does not ship with every
// compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace vt::bot {

MemorySample MemoryProbe::Take() {
    MemorySample m;
#ifdef VT_BOT_ASAN
    m.heapBytes = __sanitizer_get_current_allocated_bytes();
#elif defined(__EMSCRIPTEN__)
    m.heapBytes = mallinfo().uordblks;
#else
    m.heapBytes = mallinfo2().uordblks;
#endif
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        unsigned long long size = 0, resident = 0;
        // statm counts in pages and its second number is the resident set, hence the page size:
        // 500 pages of 4096 bytes are 2048000. If the file is absent or does not parse,
        // residentBytes stays 0.
        if (std::fscanf(f, "%llu %llu", &size, &resident) == 2)
            m.residentBytes = resident * uint64_t(sysconf(_SC_PAGESIZE));
        std::fclose(f);
    }
    return m;
}

uint64_t MemoryProbe::PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in units of 1024 bytes.
    return uint64_t(usage.ru_maxrss) * 1024;
}

const char* MemoryProbe::heapSource() {
#ifdef VT_BOT_ASAN
    return "asan";
#else
    return "mallinfo2";
#endif
}

}  // namespace vt::bot
