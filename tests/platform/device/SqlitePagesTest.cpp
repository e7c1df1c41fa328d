#include <gtest/gtest.h>

#include <cstring>

#include "DeviceTestSupport.h"
#include "platform/device/SqlitePages.h"

namespace vt {
namespace {

// SQLite's varint, for values below 2^56.
std::string Varint(uint64_t v) {
    std::string out(1, char(v & 0x7F));
    while (v >>= 7) out.insert(out.begin(), char(0x80 | (v & 0x7F)));
    return out;
}

std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

struct LengthCase {
    const char* name;
    std::string value;
    uint64_t claimedLength;  // the value's length as its record says; 0: its true length
    uint32_t overflowPage;   // where a long value goes on; page 3 holds it
    bool back;
};

// A file of 4 KB pages made by hand: the header page, a table leaf holding one row ("coin",
// value) at the end of page 2, and the value's overflow on page 3 when it is long.
std::string FileWith(const LengthCase& c) {
    const uint64_t length = c.claimedLength ? c.claimedLength : c.value.size();
    const std::string valueType = Varint(12 + 2 * length + 1);
    const std::string payload =
        char(2 + valueType.size()) + Varint(12 + 2 * 4 + 1) + valueType + "coin" + c.value;
    // A payload past 4061 bytes keeps SQLite's minimum on the leaf, 489 bytes here.
    const bool overflows = payload.size() > 4061;
    const size_t local = overflows ? 489 : payload.size();
    std::string cell = Varint(payload.size()) + Varint(1) + payload.substr(0, local);
    if (overflows) cell += Be32(c.overflowPage);

    std::string file(3 * 4096, '\0');
    std::memcpy(file.data(), "SQLite format 3", 16);
    file[16] = 0x10;  // 4096-byte pages
    const size_t page = 4096, at = 4096 - cell.size();
    file[page] = 13;  // a table leaf
    file[page + 4] = 1;
    file[page + 5] = char(at >> 8);
    file[page + 6] = char(at);
    file[page + 8] = char(at >> 8);
    file[page + 9] = char(at);
    file.replace(page + at, cell.size(), cell);
    if (overflows) file.replace(2 * 4096 + 4, payload.size() - local, payload.substr(local));
    return file;
}

// Every length and page number in a cell comes from the file: one that is out of range skips
// the cell, also where only its low 32 bits would be in range.
TEST(ReadRowsFromPages, ACellWhoseLengthsDoNotFitIsSkipped) {
    const std::string longValue(4200, 'v');
    const LengthCase cases[] = {
        {"a short value", "12345", 0, 0, true},
        {"a long value on its overflow page", longValue, 0, 3, true},
        {"a length past the record", "12345", 6, 0, false},
        {"a length whose low 32 bits fit", "12345", (uint64_t(1) << 32) + 5, 0, false},
        {"an overflow page past the file", longValue, 0, 4, false},
        {"an overflow page whose offset wraps 32 bits", longValue, 0, 0x100000, false},
        {"an overflow page whose offset wraps onto page 3", longValue, 0, 0x100003, false},
    };
    PageTable table;
    table.rootPage = 2;
    table.recordColumn = {0, 1};
    table.text = {true, true};
    table.notNull = {true, true};
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::WriteBytes(folder / "prefs.db", FileWith(c));
        const auto rows = ReadRowsFromPages(folder / "prefs.db", table);
        if (!c.back) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].size(), 2u);
        EXPECT_EQ(rows[0][0].bytes, "coin");
        EXPECT_EQ(rows[0][1].bytes, c.value);
    }
}

}  // namespace
}  // namespace vt
