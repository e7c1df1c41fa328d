// Which font the UI draws with: DejaVu Sans first, then any sans font, a regular face drawn
// emboldened before no bold text at all, and an error naming every try when nothing is found.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/backend/FontLookup.h"
#include "platform/render/backend/TextFit.h"

namespace vt::gl {
namespace {

struct Installed {
    std::string file, family;
    bool bold, sans;
};

// Answers as fontconfig does: the family at the weight, else the family at another weight,
// else a sans font (for "sans-serif", and as the last resort for any family), else anything.
FontMatcher FakeFontconfig(std::vector<Installed> fonts, std::vector<FontRequest>* asked) {
    return [fonts, asked](const FontRequest& r) -> std::optional<FontMatch> {
        asked->push_back(r);
        auto pick = [&](auto&& ok) -> std::optional<FontMatch> {
            for (bool sameWeight : {true, false})
                for (const Installed& f : fonts)
                    if (ok(f) && (!sameWeight || f.bold == r.bold))
                        return FontMatch{f.file, f.family, f.bold};
            return std::nullopt;
        };
        if (auto m = pick([&](const Installed& f) { return f.family == r.family; })) return m;
        if (auto m = pick([](const Installed& f) { return f.sans; })) return m;
        return pick([](const Installed&) { return true; });
    };
}

const Installed kDejaVu{"/f/DejaVuSans.ttf", "DejaVu Sans", false, true};
const Installed kDejaVuBold{"/f/DejaVuSans-Bold.ttf", "DejaVu Sans", true, true};
const Installed kLiberation{"/f/LiberationSans-Regular.ttf", "Liberation Sans", false, true};
const Installed kLiberationBold{"/f/LiberationSans-Bold.ttf", "Liberation Sans", true, true};
const Installed kSerif{"/f/Serif.ttf", "Some Serif", false, false};

struct LookupCase {
    const char* name;
    std::vector<Installed> fonts;
    bool bold;
    const char* file;  // "" when none is found
    bool embolden;
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class UiFontLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(UiFontLookup, PicksTheFirstFontInOrder) {
    const LookupCase& c = GetParam();
    std::vector<FontRequest> asked;
    const FontChoice got = FindUiFont(c.bold, FakeFontconfig(c.fonts, &asked));
    EXPECT_EQ(got.file, c.file);
    EXPECT_EQ(got.emboldenRegular, c.embolden);
    EXPECT_EQ(got.error.empty(), !got.file.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, UiFontLookup,
    testing::Values(
        LookupCase{"DejaVuRegular",
                   {kLiberation, kDejaVu, kDejaVuBold},
                   false,
                   "/f/DejaVuSans.ttf",
                   false},
        LookupCase{"DejaVuBold",
                   {kLiberationBold, kDejaVu, kDejaVuBold},
                   true,
                   "/f/DejaVuSans-Bold.ttf",
                   false},
        // fontconfig answers "DejaVu Sans" with its nearest font: another family is not taken as
        // it.
        LookupCase{"OtherSansWithoutDejaVu",
                   {kSerif, kLiberation, kLiberationBold},
                   true,
                   "/f/LiberationSans-Bold.ttf",
                   false},
        // DejaVu's regular face alone: bold text is that face emboldened, before another family.
        LookupCase{"DejaVuRegularStandsInForBold",
                   {kDejaVu, kLiberation},
                   true,
                   "/f/DejaVuSans.ttf",
                   true},
        // Not a bold DejaVu in name only: a regular face answering the bold request is refused.
        LookupCase{"RegularAnswerToBoldIsNotBold",
                   {kDejaVu, kLiberationBold},
                   true,
                   "/f/LiberationSans-Bold.ttf",
                   false},
        LookupCase{"AnyFontAtAll", {kSerif}, false, "/f/Serif.ttf", false},
        LookupCase{"NoFonts", {}, true, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiFontLookup, NothingFoundNamesEveryTryInOrder) {
    std::vector<FontRequest> asked;
    const FontChoice got = FindUiFont(true, FakeFontconfig({}, &asked));
    ASSERT_EQ(asked.size(), UiFontRequests(true).size());
    const std::vector<std::pair<std::string, bool>> order{
        {"DejaVu Sans", true}, {"sans-serif", true}, {"DejaVu Sans", false}, {"sans-serif", false}};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(asked[i].family, order[i].first) << i;
        EXPECT_EQ(asked[i].bold, order[i].second) << i;
    }
    EXPECT_NE(got.error.find(
                  "tried DejaVu Sans (bold), any sans font (bold), DejaVu Sans, any sans font"),
              std::string::npos)
        << got.error;
}

TEST(UiFontLookup, FontBookWithoutFontsReportsOnceAndMeasuresNothing) {
    Log::SetEcho(false);
    Log::Clear();
    FontBook fonts([](const FontRequest&) { return std::nullopt; });
    EXPECT_EQ(fonts.Measure("SHOP", 20, true).x, 0);
    EXPECT_EQ(fonts.Measure("SHOP", 30, true).x, 0);
    EXPECT_EQ(fonts.Font(20, false), nullptr);
    int errors = 0;
    for (const LogEntry& e : Log::Entries())
        if (e.level == LogLevel::Error && e.text.find("DejaVu Sans") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 2) << "one error per face (regular, bold)";
    Log::SetEcho(true);
}

// The packages this game depends on install DejaVu: fontconfig must lead to its two faces.
TEST(UiFontLookup, SystemFindsDejaVuThroughFontconfig) {
    for (bool bold : {false, true}) {
        const FontChoice got = FindUiFont(bold, SystemFontMatcher());
        ASSERT_TRUE(got.error.empty()) << got.error;
        EXPECT_EQ(std::filesystem::path(got.file).filename(),
                  bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
        EXPECT_FALSE(got.emboldenRegular);
    }
}

}  // namespace
}  // namespace vt::gl
