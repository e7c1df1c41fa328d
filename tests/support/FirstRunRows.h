#pragma once
// The first-run row of every kind, in shop order, written out by hand: tests compare the
// store and the records with this, never with the code's own table, so that a slip in that
// table fails here.
#include <array>
#include <string_view>

namespace vt::test {

struct FirstRunRow {
    std::string_view prefix;  // the kind's store and field prefix
    bool owned;
    std::string_view value;  // coins per dismount, decimal text
    std::string_view upgradeCost;
};

inline constexpr std::array<FirstRunRow, 20> kFirstRunRows{{
    {"buffalo", true, "1", "7"},
    {"zebra", false, "10", "25"},
    {"giraffe", false, "50", "250"},
    {"elephant", false, "250", "1400"},
    {"bubalus", false, "1300", "7000"},
    {"gratiszeb", false, "6300", "175000"},
    {"ganasraffe", false, "31300", "750000"},
    {"amableleph", false, "156300", "3000000"},
    {"bison", false, "781300", "12500000"},
    {"zinata", false, "3900000", "62500000"},
    {"gipuffy", false, "19500000", "625000000"},
    {"elendia", false, "97700000", "3100000000"},
    {"bupouli", false, "488300000", "85600000000"},
    {"zepouli", false, "2400000000", "156300000000"},
    {"gipouli", false, "12200000000", "781300000000"},
    {"elepouli", false, "61000000000", "3900000000000"},
    {"buzetraites", false, "300000000000", "40000000000000"},
    {"zepriscus", false, "1500000000000", "500000000000000"},
    {"gispiculus", false, "65000000000000", "3500000000000000"},
    {"eflamma", false, "350000000000000", "20000000000000000"},
}};

// The seven keys besides the four of each kind.
inline constexpr std::array<std::string_view, 7> kGeneralKeys{
    "coin", "gameRunCounter", "GamePlayedCounter", "bestDistanse", "Sound", "SoundRun", "Vibrate"};

inline constexpr std::array<std::string_view, 4> kKindKeyEndings{"Bought", "Value", "UpgradeCost",
                                                                 "LVL"};

}  // namespace vt::test
