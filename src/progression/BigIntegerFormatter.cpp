#include "progression/BigIntegerFormatter.h"

#include "platform/core/Statics.h"

namespace vt {
// Both short forms need only the first four digits and the digit count, so a huge amount is
// never written out in full. Only a plain deduction can make the balance negative; its sign
// is kept apart so that the digits are grouped as for the amount itself (-1234 is -1.2k).
std::string BigIntegerFormatter::FormatWithSuffix(const BigInteger& number) {
    size_t length = 0;
    const std::string lead = number.LeadingDigits(4, &length);
    return (number.Sign() < 0 ? "-" : "") + FormatNumberWithSuffixString(lead, length);
}

std::string BigIntegerFormatter::FormatScientific(const BigInteger& number) {
    size_t length = 0;
    const std::string lead = number.LeadingDigits(4, &length);
    return (number.Sign() < 0 ? "-" : "") + FormatNumberScientificString(lead, length);
}

std::string BigIntegerFormatter::FormatNumberWithSuffixString(std::string_view digits,
                                                              size_t length) {
    if (length < 4) return std::string(digits);
    const size_t exponent = length - 1;
    const size_t group = exponent / 3;
    const size_t lead = exponent % 3 + 1;
    // The digits after the one decimal are cut, never carried: 1999 is 1.9k.
    std::string t = std::string(digits.substr(0, lead)) + "." + digits[lead];
    while (!t.empty() && t.back() == '0') t.pop_back();
    while (!t.empty() && t.back() == '.') t.pop_back();
    return t + GetSuffixForNumber(group);
}

std::string BigIntegerFormatter::FormatNumberScientificString(std::string_view digits,
                                                              size_t length) {
    if (length < 4) return std::string(digits);
    return std::string(digits.substr(0, 1)) + "." + std::string(digits.substr(1, 3)) + "e" +
           std::to_string(length - 1);
}

std::string BigIntegerFormatter::GetSuffixForNumber(size_t suffixIndex) {
    if (suffixes.empty()) suffixes = CreateSuffixesList();
    // Five fixed entries, 25 single letters, then 26 per batch.
    constexpr size_t kCachedEntries = 5 + 25 + 26 * size_t{kCachedBatches - 1};
    if (suffixIndex >= kCachedEntries) return SuffixAt(suffixIndex);
    if (suffixes.size() - 1 < suffixIndex)
        FillSuffixesList(suffixes, static_cast<int>(suffixIndex));
    return suffixes[suffixIndex];
}

std::string BigIntegerFormatter::SuffixAt(size_t suffixIndex) {
    static constexpr std::string_view kFixed[] = {"", "k", "M", "B", "Q"};
    if (suffixIndex < 5) return std::string(kFixed[suffixIndex]);
    if (suffixIndex < 30) {
        // a..z without k.
        const size_t n = suffixIndex - 5;
        return std::string(1, static_cast<char>('a' + n + (n >= 10 ? 1 : 0)));
    }
    const size_t n = suffixIndex - 30;
    return std::string(n / 26 + 2, static_cast<char>('a' + n % 26));
}

std::vector<std::string> BigIntegerFormatter::CreateSuffixesList() {
    // No "T": "Q" follows "B" directly.
    return {"", "k", "M", "B", "Q"};
}

void BigIntegerFormatter::FillSuffixesList(std::vector<std::string>& suffixesList,
                                           int suffixIndex) {
    while (static_cast<int>(suffixesList.size()) - 1 < suffixIndex) {
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            // A lone k already means thousands; kk and longer are generated.
            if (suffixesCounterForGeneration == 0 && letter == 'k') continue;
            suffixesList.emplace_back(static_cast<size_t>(suffixesCounterForGeneration + 1),
                                      letter);
        }
        ++suffixesCounterForGeneration;
    }
}

}  // namespace vt
