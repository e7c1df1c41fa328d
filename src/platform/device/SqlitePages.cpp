#include "platform/device/SqlitePages.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace vt {
namespace fs = std::filesystem;

namespace {

// Page types.
constexpr uint8_t kInteriorIndex = 2, kInteriorTable = 5, kLeafIndex = 10, kLeafTable = 13;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Be32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
           uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}
uint32_t Be16(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 8 | uint32_t(uint8_t(s[at + 1]));
}

// The file's pages as SQLite would see them: the main file, then the WAL's frames up to its
// last valid commit over it.
class Pages {
public:
    explicit Pages(const fs::path& file) : main_(ReadAll(file)) {
        if (main_.size() >= 100 && std::memcmp(main_.data(), "SQLite format 3", 16) == 0) {
            const uint32_t size = Be16(main_, 16);
            pageSize_ = size == 1 ? 65536 : size;
            usable_ = pageSize_ - uint8_t(main_[20]);
        }
        if (pageSize_ < 512 || pageSize_ > 65536 || (pageSize_ & (pageSize_ - 1))) {
            pageSize_ = usable_ = 4096;
        }
        ReadWal(ReadAll(file.string() + "-wal"));
    }
    uint32_t usable() const { return usable_; }
    // Empty when the page is not there.
    std::string Get(uint32_t number) const {
        if (number == 0) return {};
        if (auto it = wal_.find(number); it != wal_.end()) return it->second;
        // In 64 bits: a damaged page number times the page size wraps a 32-bit size_t.
        const uint64_t at = uint64_t(number - 1) * pageSize_;
        if (at + pageSize_ > main_.size()) return {};
        return main_.substr(size_t(at), pageSize_);
    }

private:
    void ReadWal(const std::string& wal) {
        if (wal.size() < 32) return;
        const uint32_t magic = Be32(wal, 0);
        if ((magic & 0xFFFFFFFE) != 0x377F0682 || Be32(wal, 8) != pageSize_) return;
        const bool bigEndian = magic & 1;
        auto word = [&](size_t at) {
            uint32_t w;
            std::memcpy(&w, wal.data() + at, 4);
            return bigEndian ? Be32(wal, at) : w;
        };
        uint32_t s0 = 0, s1 = 0;
        auto sum = [&](size_t at, size_t n) {
            for (size_t k = at; k < at + n; k += 8) {
                s0 += word(k) + s1;
                s1 += word(k + 4) + s0;
            }
        };
        sum(0, 24);
        if (s0 != Be32(wal, 24) || s1 != Be32(wal, 28)) return;
        std::map<uint32_t, std::string> pending;
        for (size_t at = 32; at + 24 + pageSize_ <= wal.size(); at += 24 + pageSize_) {
            if (Be32(wal, at + 8) != Be32(wal, 16) || Be32(wal, at + 12) != Be32(wal, 20)) break;
            sum(at, 8);
            sum(at + 24, pageSize_);
            if (s0 != Be32(wal, at + 16) || s1 != Be32(wal, at + 20)) break;
            pending[Be32(wal, at)] = wal.substr(at + 24, pageSize_);
            if (Be32(wal, at + 4) != 0) {  // a commit
                for (auto& [n, page] : pending) wal_[n] = std::move(page);
                pending.clear();
            }
        }
    }

    std::string main_;
    uint32_t pageSize_ = 0, usable_ = 0;
    std::map<uint32_t, std::string> wal_;
};

// A varint at *at within [.., end); false when it runs past the end.
bool Varint(const std::string& s, size_t* at, size_t end, uint64_t* v) {
    *v = 0;
    for (int k = 0; k < 9; ++k) {
        if (*at >= end) return false;
        const uint8_t b = uint8_t(s[(*at)++]);
        if (k == 8) {
            *v = (*v << 8) | b;
            return true;
        }
        *v = (*v << 7) | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return true;
}

bool ValidUtf8(const std::string& s) {
    for (size_t k = 0; k < s.size();) {
        const uint8_t c = uint8_t(s[k]);
        const int n = c < 0x80         ? 0
                      : (c >> 5) == 6  ? 1
                      : (c >> 4) == 14 ? 2
                      : (c >> 3) == 30 ? 3
                                       : -1;
        if (n < 0 || k + size_t(n) >= s.size()) return false;
        for (int j = 1; j <= n; ++j)
            if ((uint8_t(s[k + size_t(j)]) & 0xC0) != 0x80) return false;
        k += size_t(n) + 1;
    }
    return true;
}

// A record's values; false when it does not hold together.
bool ParseRecord(const std::string& rec, std::vector<StoredCell>* out) {
    size_t at = 0;
    uint64_t headerSize;
    if (!Varint(rec, &at, rec.size(), &headerSize) || headerSize > rec.size() || headerSize < at)
        return false;
    std::vector<uint64_t> types;
    while (at < headerSize) {
        uint64_t t;
        if (!Varint(rec, &at, size_t(headerSize), &t)) return false;
        types.push_back(t);
    }
    size_t body = size_t(headerSize);
    // A length read from the record, compared before any cast: a 32-bit size_t would keep only
    // its low bits.
    auto fits = [&](uint64_t n) { return n <= rec.size() - body; };
    for (const uint64_t t : types) {
        StoredCell c;
        static const size_t kIntSize[] = {0, 1, 2, 3, 4, 6, 8};
        if (t == 10 || t == 11) return false;
        if (t == 0) {
            c.type = SQLITE_NULL;
        } else if (t <= 6 || t == 8 || t == 9) {
            c.type = SQLITE_INTEGER;
            const size_t n = t <= 6 ? kIntSize[t] : 0;
            if (!fits(n)) return false;
            int64_t v = n ? int8_t(rec[body]) : (t == 9 ? 1 : 0);
            for (size_t k = 1; k < n; ++k) v = v * 256 + uint8_t(rec[body + k]);
            c.i = v;
            body += n;
        } else if (t == 7) {
            if (!fits(8)) return false;
            uint64_t bits = 0;
            for (size_t k = 0; k < 8; ++k) bits = bits << 8 | uint8_t(rec[body + k]);
            c.type = SQLITE_FLOAT;
            std::memcpy(&c.d, &bits, 8);
            body += 8;
        } else {
            if (!fits((t - 12) / 2)) return false;
            const size_t n = size_t((t - 12) / 2);
            c.type = t % 2 ? SQLITE_TEXT : SQLITE_BLOB;
            c.bytes = rec.substr(body, n);
            if (c.type == SQLITE_TEXT && !ValidUtf8(c.bytes)) return false;
            body += n;
        }
        out->push_back(std::move(c));
    }
    return body == rec.size();
}

struct Reader {
    const Pages& pages;
    const PageTable& table;
    std::vector<StoredRow> rows;
    std::set<uint32_t> visited;

    // The cell's whole payload at offset `at` of the page, following overflow pages; false
    // when it does not hold together. *rowid for a table leaf.
    bool Cell(const std::string& page, size_t at, uint8_t type, uint64_t* rowid, std::string* out,
              size_t* end) {
        const size_t u = pages.usable();
        uint64_t size;
        if (!Varint(page, &at, u, &size)) return false;
        if (type == kLeafTable && !Varint(page, &at, u, rowid)) return false;
        const bool tableLeaf = type == kLeafTable;
        const uint64_t x = tableLeaf ? u - 35 : (u - 12) * 64 / 255 - 23;
        const uint64_t m = (u - 12) * 32 / 255 - 23;
        uint64_t local = size;
        if (size > x) {
            const uint64_t k = m + (size - m) % (u - 4);
            local = k <= x ? k : m;
        }
        if (at + local + (local < size ? 4 : 0) > u) return false;
        *out = page.substr(at, size_t(local));
        *end = at + size_t(local);
        if (local == size) return true;
        uint32_t next = Be32(page, at + size_t(local));
        *end += 4;
        std::set<uint32_t> seen;
        while (out->size() < size) {
            const std::string over = pages.Get(next);
            if (over.empty() || !seen.insert(next).second) return false;
            const size_t n = size_t(std::min<uint64_t>(u - 4, size - out->size()));
            out->append(over, 4, n);
            next = Be32(over, 0);
        }
        return true;
    }

    // The wanted columns of a record; false when it could not have been stored in this table
    // (a number in a TEXT column, which SQLite would have stored as text; NULL in NOT NULL).
    bool MakeRow(const std::string& payload, uint64_t rowid, StoredRow* row) const {
        std::vector<StoredCell> values;
        if (!ParseRecord(payload, &values)) return false;
        row->clear();
        for (size_t k = 0; k < table.recordColumn.size(); ++k) {
            const int col = table.recordColumn[k];
            StoredCell c;
            if (col < 0) {
                c = {.type = SQLITE_INTEGER, .i = int64_t(rowid), .d = 0, .bytes = {}};
            } else if (size_t(col) < values.size()) {
                c = values[size_t(col)];
            }  // else added to the table after the row was written: NULL
            if (k < table.text.size() && table.text[k] &&
                (c.type == SQLITE_INTEGER || c.type == SQLITE_FLOAT))
                return false;
            if (k < table.notNull.size() && table.notNull[k] && c.type == SQLITE_NULL) return false;
            row->push_back(std::move(c));
        }
        return true;
    }

    void Walk(uint32_t number) {
        if (!visited.insert(number).second) return;
        const std::string page = pages.Get(number);
        if (page.empty()) return;
        const size_t head = number == 1 ? 100 : 0;
        const uint8_t type = uint8_t(page[head]);
        const uint8_t leaf = table.withoutRowid ? kLeafIndex : kLeafTable;
        const uint8_t interior = table.withoutRowid ? kInteriorIndex : kInteriorTable;
        if (type != leaf && type != interior) return Leaf(page, head, {});
        const size_t pointers = head + (type == leaf ? 8 : 12);
        const uint32_t count = Be16(page, head + 3);
        std::set<size_t> pointed;
        for (uint32_t k = 0; k < count && pointers + 2 * k + 2 <= page.size(); ++k) {
            size_t at = Be16(page, pointers + 2 * k);
            if (at < pointers || at >= pages.usable()) continue;
            if (type == leaf) {
                pointed.insert(at);
                continue;
            }
            if (at + 4 > page.size()) continue;
            Walk(Be32(page, at));
            if (type == kInteriorTable) continue;
            // An index's interior cell holds a row as well.
            uint64_t rowid = 0;
            std::string payload;
            size_t end;
            StoredRow row;
            if (Cell(page, at + 4, leaf, &rowid, &payload, &end) && MakeRow(payload, rowid, &row))
                rows.push_back(std::move(row));
        }
        if (type == interior) return Walk(Be32(page, head + 8));
        Leaf(page, pointers + 2 * count, pointed);
    }

    // A leaf's rows: every whole cell in its content area. A cell found where no pointer says
    // one starts (the pointers or the header were damaged) is taken only where it fits between
    // others: SQLite packs cells end to end, and the space it frees is zeros. Where two overlap,
    // the one a pointer names, then the one that fits, wins.
    void Leaf(const std::string& page, size_t from, const std::set<size_t>& pointed) {
        struct Found {
            size_t start, end;
            StoredRow row;
            int score = 0;
        };
        const uint8_t leaf = table.withoutRowid ? kLeafIndex : kLeafTable;
        const size_t usable = pages.usable();
        std::vector<Found> found;
        std::set<size_t> starts, ends;
        for (size_t at = from; at < usable; ++at) {
            uint64_t rowid = 0;
            std::string payload;
            size_t end;
            StoredRow row;
            if (!Cell(page, at, leaf, &rowid, &payload, &end) || !MakeRow(payload, rowid, &row))
                continue;
            found.push_back({at, end, std::move(row)});
            starts.insert(at);
            ends.insert(end);
        }
        for (Found& f : found) {
            const bool before = ends.count(f.start) > 0;
            const bool after = f.end >= usable || starts.count(f.end) > 0 || page[f.end] == 0;
            f.score = (pointed.count(f.start) ? 4 : 0) + (before ? 1 : 0) + (after ? 1 : 0);
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const Found& a, const Found& b) { return a.score > b.score; });
        std::vector<std::pair<size_t, size_t>> taken;
        for (Found& f : found) {
            if (f.score == 0) break;
            bool overlaps = false;
            for (const auto& [b, e] : taken) overlaps = overlaps || (f.start < e && b < f.end);
            if (overlaps) continue;
            taken.push_back({f.start, f.end});
            rows.push_back(std::move(f.row));
        }
    }
};

}  // namespace

std::vector<StoredRow> ReadRowsFromPages(const fs::path& file, const PageTable& table) {
    const Pages pages(file);
    Reader r{pages, table, {}, {}};
    r.Walk(table.rootPage);
    return std::move(r.rows);
}

}  // namespace vt
