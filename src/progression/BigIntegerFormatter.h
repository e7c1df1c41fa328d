#pragma once
// Short on-screen form of large amounts: one to three leading digits, at most one decimal digit
// (cut, never rounded) and a magnitude suffix: k, M, B, Q, then generated letters a..z (no k),
// aa..zz, aaa..zzz, ... Suffixes are generated in whole batches on demand and cached for the
// whole process.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/BigInteger.h"

namespace vt {

class BigIntegerFormatter {
public:
    BigIntegerFormatter() = delete;

    // Index i stands for 10^(3 i). Only ever grows.
    static inline std::vector<std::string> suffixes{};
    // Generated batches appended so far.
    static inline int32_t suffixesCounterForGeneration = 0;

    static std::string FormatWithSuffix(const BigInteger& number);
    // "d.ddde<exponent>", trailing zeros kept; amounts below 1000 in full.
    static std::string FormatScientific(const BigInteger& number);

private:
    static std::string FormatNumberWithSuffixString(const std::string& numberAsString);
    static std::string FormatNumberScientificString(const std::string& numberString);
    static std::string GetSuffixForNumber(int suffixIndex);
    static std::vector<std::string> CreateSuffixesList();
    static void FillSuffixesList(std::vector<std::string>& suffixesList, int suffixIndex);
};

}  // namespace vt
