/*
 * Turns the argument words into an AppOptions in one walk from left to right, with a single index
 * that options taking a value move past that value. The first bad word ends the walk with a
 * one-line error and nullopt, so the caller never gets half-filled options. Words that match no
 * built-in option are offered to the claim callback before they are refused. A rule that joins two
 * options is checked after the loop, since they may come in either order.
 */
#include "platform/app/AppOptions.h"

#include <cmath>
#include <type_traits>

#include "platform/core/NumberText.h"

namespace vt {
namespace {

// The target type picks the parser: a floating type is read as a double and converted, others go
// straight to ParseWhole. With if constexpr the branch not chosen is never instantiated for T.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        double d = 0;
        if (!ParseDouble(s, d)) return false;
        out = T(d);
        return true;
    } else {
        return ParseWhole(s, out);
    }
}

}  // namespace

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error,
                                          const OptionClaim& claim) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own ++i then steps past it: for "--frames 10" at i
        // = 2 it reads args[3] and the walk goes on at 4. The next word is taken whatever it looks
        // like, even if it starts with "--".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // An unset shell variable ("--input $FILE") is refused, not taken as no option.
            if (args[i + 1].empty()) {
                error = a + " needs a value, not an empty one";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--verbose") {
            o.verbose = 1;
        } else if (a.rfind("--verbose=", 0) == 0) {
            int n;
            // The prefix is 10 characters long, so "--verbose=2" leaves "2". The comma sets error
            // first and then returns nullopt, as in the checks below.
            if (!ParseNumber(a.substr(10), n) || n < 0)
                return error = "--verbose= needs a whole number >= 0", std::nullopt;
            o.verbose = n;
        } else if (a == "--camera-trace") {
            if (!value(o.cameraTrace)) return std::nullopt;
        } else if (a == "--frame-times") {
            if (!value(o.frameTimes)) return std::nullopt;
        } else if (a == "--frames") {
            int n;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, n) || n < 0)
                return error = "--frames needs a whole number >= 0", std::nullopt;
            o.frames = n;
        } else if (a == "--seconds") {
            double s;
            if (!value(v)) return std::nullopt;
            // Written as !(s >= 0) so that NaN fails too: each comparison with it is false.
            if (!ParseNumber(v, s) || !(s >= 0) || !std::isfinite(s))
                return error = "--seconds needs a number >= 0", std::nullopt;
            o.seconds = s;
        } else if (a == "--seed") {
            uint64_t s;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, s)) return error = "--seed needs a whole number >= 0", std::nullopt;
            o.seed = s;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            // "540x960" splits at the first x into 540 and 960. The npos test must come first,
            // because npos + 1 wraps to 0 and the whole word would be read as the height.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.width) ||
                !ParseNumber(v.substr(x + 1), o.height) || o.width < 1 || o.height < 1 ||
                o.width > 16384 || o.height > 16384)
                return error = "--size needs WIDTHxHEIGHT", std::nullopt;
            o.sizeGiven = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--input") {
            if (!value(o.input)) return std::nullopt;
        } else if (a == "--dump-state") {
            if (!value(o.dumpState)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(o.record)) return std::nullopt;
        } else if (int taken = claim ? claim(args, i, error) : 0; taken != 0) {
            if (taken < 0) return std::nullopt;
            // The count includes the option word itself: 2 for an option with one value moves i by
            // 1 here and by 1 more in the loop.
            i += size_t(taken) - 1;
        } else {
            error = "unknown option " + a + " (see --help)";
            return std::nullopt;
        }
    }
    if (o.headless && !o.record.empty()) {
        error = "--record needs a window (leave out --headless)";
        return std::nullopt;
    }
    return o;
}

}  // namespace vt
