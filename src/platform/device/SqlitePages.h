#pragma once
// A damaged store's rows read straight from its pages, cell by cell: SQLite stops a table's
// scan at the first bad cell, so one damaged sector would lose every row after it on the page.
// Engine-internal.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vt {

// One value as SQLite keeps it, whatever its type (SQLITE_INTEGER ... SQLITE_NULL).
struct StoredCell {
    int type = 5;  // SQLITE_NULL
    int64_t i = 0;
    double d = 0;
    std::string bytes;
};
using StoredRow = std::vector<StoredCell>;

// Where a table lives and how its records are laid out, as SQLite's schema says.
struct PageTable {
    uint32_t rootPage = 0;
    bool withoutRowid = false;
    // For each column wanted, its place in a stored record; -1 for the rowid itself (an
    // INTEGER PRIMARY KEY).
    std::vector<int> recordColumn;
    // For each column wanted: declared TEXT (a number there is damage), NOT NULL.
    std::vector<bool> text, notNull;
};

// Every row of the table whose cell is whole, from the main file with the WAL's committed
// pages over it. A page whose header is damaged is searched for whole cells; stale bytes
// never come back, as our files clear what they free (secure_delete).
std::vector<StoredRow> ReadRowsFromPages(const std::filesystem::path& file, const PageTable& table);

}  // namespace vt
