#include "progression/BigIntegerFormatter.h"

#include "platform/core/Statics.h"

namespace vt {
namespace {
[[maybe_unused]] const bool registered =
    Statics::Register("BigIntegerFormatter", "suffixes", BigIntegerFormatter::suffixes) &&
    Statics::Register("BigIntegerFormatter", "suffixesCounterForGeneration",
                      BigIntegerFormatter::suffixesCounterForGeneration);
}  // namespace

// Only a plain deduction can make the balance negative; its sign is kept apart so that the
// digits are grouped as for the amount itself (-1234 is -1.2k).
std::string BigIntegerFormatter::FormatWithSuffix(const BigInteger& number) {
    const std::string text = number.ToString();
    if (number.Sign() < 0) return "-" + FormatNumberWithSuffixString(text.substr(1));
    return FormatNumberWithSuffixString(text);
}

std::string BigIntegerFormatter::FormatScientific(const BigInteger& number) {
    const std::string text = number.ToString();
    if (number.Sign() < 0) return "-" + FormatNumberScientificString(text.substr(1));
    return FormatNumberScientificString(text);
}

std::string BigIntegerFormatter::FormatNumberWithSuffixString(const std::string& numberAsString) {
    const size_t length = numberAsString.size();
    if (length < 4) return numberAsString;
    const size_t exponent = length - 1;
    const int group = static_cast<int>(exponent / 3);
    const size_t lead = exponent % 3 + 1;
    // The digits after the one decimal are cut, never carried: 1999 is 1.9k.
    std::string t = numberAsString.substr(0, lead) + "." + numberAsString[lead];
    while (!t.empty() && t.back() == '0') t.pop_back();
    while (!t.empty() && t.back() == '.') t.pop_back();
    return t + GetSuffixForNumber(group);
}

std::string BigIntegerFormatter::FormatNumberScientificString(const std::string& numberString) {
    const size_t length = numberString.size();
    if (length < 4) return numberString;
    return numberString.substr(0, 1) + "." + numberString.substr(1, 3) + "e" +
           std::to_string(length - 1);
}

std::string BigIntegerFormatter::GetSuffixForNumber(int suffixIndex) {
    if (suffixes.empty()) suffixes = CreateSuffixesList();
    if (static_cast<int>(suffixes.size()) - 1 < suffixIndex)
        FillSuffixesList(suffixes, suffixIndex);
    return suffixes[static_cast<size_t>(suffixIndex)];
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
