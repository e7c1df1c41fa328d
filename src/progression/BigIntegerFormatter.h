#pragma once
// Short on-screen form of large amounts: one to three leading digits, at most one decimal digit
// (cut, never rounded) and a magnitude suffix: k, M, B, Q, then generated letters a..z (no k),
// aa..zz, aaa..zzz, ... Suffixes are generated in whole batches on demand and cached for the
// whole process, up to kCachedBatches; larger ones are computed from their index alone, so a
// balance of millions of digits costs a suffix of its own length, not the list of all shorter ones.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Statics.h"
#include "platform/math/BigInteger.h"

namespace vt {

class BigIntegerFormatter {
public:
    BigIntegerFormatter() = delete;

    // Index i stands for 10^(3 i). Only ever grows.
    static inline std::vector<std::string> suffixes{};
    // Generated batches appended so far.
    static inline int32_t suffixesCounterForGeneration = 0;
    // The list stops growing after this many generated batches (up to index 263, ten z).
    static constexpr int32_t kCachedBatches = 10;

    // The suffix of index i as the list would hold it, without the list.
    static std::string SuffixAt(size_t suffixIndex);

    static std::string FormatWithSuffix(const BigInteger& number);
    // "d.ddde<exponent>", trailing zeros kept; amounts below 1000 in full.
    static std::string FormatScientific(const BigInteger& number);

private:
    // From the first four digits (all, when fewer) of an amount `length` digits long.
    static std::string FormatNumberWithSuffixString(std::string_view digits, size_t length);
    static std::string FormatNumberScientificString(std::string_view digits, size_t length);
    static std::string GetSuffixForNumber(size_t suffixIndex);
    static std::vector<std::string> CreateSuffixesList();
    static void FillSuffixesList(std::vector<std::string>& suffixesList, int suffixIndex);
    // Registered where declared: a relaunch puts each back, the dump prints each.
    [[maybe_unused]] static inline const bool registered_ =
        Statics::Register("BigIntegerFormatter", "suffixes", suffixes) &&
        Statics::Register("BigIntegerFormatter", "suffixesCounterForGeneration",
                          suffixesCounterForGeneration);
};

}  // namespace vt
