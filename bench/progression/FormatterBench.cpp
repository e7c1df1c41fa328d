// The short form of amounts from a thousand to ten million digits, next to the decimal
// conversion alone (which the short form needs anyway), with the peak of live heap bytes
// each call takes: every operator new and every GMP allocation is counted.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/core/Statics.h"
#include "progression/BigIntegerFormatter.h"

namespace {

// Sum of the usable sizes of the counted blocks now held; peak is its high-water mark, which
// Measure sets back to the current level before timing. Both are constant-initialised, so
// allocations made by static initialisers before main are already counted correctly.
std::atomic<size_t> live{0};
std::atomic<size_t> peak{0};

void Grew(size_t bytes) {
    const size_t now = live.fetch_add(bytes) + bytes;
    size_t seen = peak.load();
    // A failed exchange reloads seen, so the loop also ends when another thread has stored a
    // higher peak.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}
void* Counted(size_t bytes) {
    void* p = std::malloc(bytes);
    // The usable size, not the requested one: a plain delete passes no size, and Uncounted must
    // subtract exactly what was added here.
    if (p) Grew(malloc_usable_size(p));
    return p;
}
[[gnu::noinline]] void Uncounted(void* p) {
    if (!p) return;
    live.fetch_sub(malloc_usable_size(p));
    std::free(p);
}
void* GmpRealloc(void* p, size_t, size_t bytes) {
    // Read first, because p may no longer be valid after realloc.
    const size_t before = p ? malloc_usable_size(p) : 0;
    void* q = std::realloc(p, bytes);
    if (!q) return q;
    // Taking the old size off before adding the new one makes growth from 1000 to 2000 bytes raise
    // live by 1000, not pass through 3000. On failure the old block survives and stays counted.
    live.fetch_sub(before);
    Grew(malloc_usable_size(q));
    return q;
}
void GmpFree(void* p, size_t) { Uncounted(p); }

const bool kGmpCounted = [] {
    mp_set_memory_functions(Counted, GmpRealloc, GmpFree);
    return true;
}();

vt::BigInteger Amount(size_t digits) {
    std::string text(digits, '0');
    // The digits repeat 186429753 and are never zero, so the number has exactly the requested
    // length.
    for (size_t i = 0; i < digits; ++i) text[i] = static_cast<char>('1' + i * 7 % 9);
    return *vt::BigInteger::Parse(text);
}

// Peak live bytes above what was live before the first iteration, per decimal digit.
template <class F>
void Measure(benchmark::State& state, F call) {
    (void)kGmpCounted;
    const size_t digits = static_cast<size_t>(state.range(0));
    const vt::BigInteger amount = Amount(digits);
    vt::Statics::ResetAll();
    const size_t base = live.load();
    // Set after the amount is built, so its own memory lies in the base; peak only grows from
    // here, so the subtractions below cannot wrap.
    peak.store(base);
    for (auto _ : state) benchmark::DoNotOptimize(call(amount));
    state.counters["digits"] = static_cast<double>(digits);
    state.counters["peak_bytes"] = static_cast<double>(peak.load() - base);
    state.counters["peak_per_digit"] = static_cast<double>(peak.load() - base) / double(digits);
    state.SetComplexityN(state.range(0));
}

void BM_FormatWithSuffix(benchmark::State& state) {
    Measure(state,
            [](const vt::BigInteger& a) { return vt::BigIntegerFormatter::FormatWithSuffix(a); });
}
void BM_DecimalTextOnly(benchmark::State& state) {
    Measure(state, [](const vt::BigInteger& a) { return a.ToString(); });
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

}  // namespace

BENCHMARK(BM_FormatWithSuffix)
    ->RangeMultiplier(10)
    ->Range(1000, 10000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max)
    ->Complexity();
BENCHMARK(BM_DecimalTextOnly)
    ->RangeMultiplier(10)
    ->Range(1000, 10000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max)
    ->Complexity();

// The standard library's default new[] forwards here, so arrays are counted too.
void* operator new(size_t bytes) {
    if (void* p = Counted(bytes)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete(void* p, size_t) noexcept { Uncounted(p); }

BENCHMARK_MAIN();
