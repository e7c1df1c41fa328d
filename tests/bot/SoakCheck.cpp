// vantoola_soak_check DUMP RUNS BASELINE TOLERANCE: judges the state dump of an autoplay soak.
// Every one of RUNS runs must have ended, and the heap measured after the last
// restart must be within TOLERANCE (a fraction, 0.1 for 10 %) of the heap after run BASELINE.
// Prints the figures it judged.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

// Reads the dump, refuses it if it is unusable or has the wrong number of runs, then prints the
// figures and compares two heap readings. The exit code tells a calling script the outcome: 2 for
// wrong usage, 1 for a bad dump, a wrong run count or too much heap change, 0 for a pass.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: vantoola_soak_check DUMP RUNS BASELINE TOLERANCE\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    // With exceptions turned off, text that is not JSON, or a file that could not be opened, gives
    // a discarded value, which is tested next.
    nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    if (dump.is_discarded() || !dump.contains("autoplay")) {
        std::fprintf(stderr, "soak: %s is not a state dump with autoplay figures\n", argv[1]);
        return 1;
    }
    const int runs = std::atoi(argv[2]), baseline = std::atoi(argv[3]);
    const double tolerance = std::atof(argv[4]);
    const nlohmann::json& a = dump["autoplay"];
    const nlohmann::json& list = a["runs"];
    int status = 0;
    // Comes before the lookups below, which index the list by run number.
    if (int(list.size()) != runs) {
        std::printf("soak: %zu of %d runs ended\n", list.size(), runs);
        return 1;
    }
    // Runs are numbered from 1 but the list from 0, so run 10 is list[9].
    auto heap = [&](int run) { return list[run - 1]["memory"]["heapBytes"].get<double>(); };
    auto resident = [&](int run) { return list[run - 1]["memory"]["residentBytes"].get<double>(); };
    const double base = heap(baseline), last = heap(runs);
    const double change = (last - base) / base;
    std::printf("soak: %d runs, average %.1f m and %.0f coins a run\n", runs,
                a["summary"]["averageDistance"].get<double>(),
                a["summary"]["averageCoins"].get<double>());
    std::printf("soak: heap (%s) after run %d %.2f MB, after run %d %.2f MB (%+.2f %%)\n",
                a["summary"]["heapSource"].get<std::string>().c_str(), baseline, base / 1e6, runs,
                last / 1e6, change * 100);
    // Resident memory is printed for the reader only; the verdict rests on the heap.
    std::printf("soak: resident after run %d %.1f MB, after run %d %.1f MB, peak %.1f MB\n",
                baseline, resident(baseline) / 1e6, runs, resident(runs) / 1e6,
                a["peakResidentBytes"].get<double>() / 1e6);
    std::printf(
        "soak: frames %llu, mean %.3f ms, p99 %.2f ms; restarts mean %.2f ms, max %.2f ms\n",
        (unsigned long long)a["frames"]["count"].get<uint64_t>(),
        a["frames"]["meanMs"].get<double>(), a["frames"]["p99Ms"].get<double>(),
        a["sceneLoadFrames"]["meanMs"].get<double>(), a["sceneLoadFrames"]["maxMs"].get<double>());
    // The sign is dropped, so shrinking counts as well: from 50 MB to 44 MB is -0.12 and fails a
    // tolerance of 0.1, while 54 MB is +0.08 and passes.
    if (std::abs(change) > tolerance) {
        std::printf("soak: FAILED: the heap moved by more than %.0f %%\n", tolerance * 100);
        status = 1;
    }
    return status;
}
