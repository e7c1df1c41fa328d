// vantoola_store_check DATA_DIR: is the preference store in DATA_DIR whole, and what balance
// does it hold? Prints "integrity ok" and "coin <text>"; exits 1 when the file does not pass
// SQLite's integrity check or the balance is not a whole number. Used after killing the game.
#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace {

bool WholeNumber(const std::string& s) {
    size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantoola_store_check DATA_DIR\n");
        return 2;
    }
    const std::string file = std::string(argv[1]) + "/prefs.db";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s: %s\n", file.c_str(), db ? sqlite3_errmsg(db) : "?");
        return 1;
    }
    int status = 0;
    sqlite3_stmt* st = nullptr;
    std::string verdict;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(st, 0);
            if (!verdict.empty()) verdict += "; ";
            verdict += text ? reinterpret_cast<const char*>(text) : "";
        }
    } else {
        verdict = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    if (verdict == "ok") {
        std::printf("integrity ok\n");
    } else {
        std::printf("integrity FAILED: %s\n", verdict.c_str());
        status = 1;
    }
    if (sqlite3_prepare_v2(db, "SELECT value, typeof(value) FROM prefs WHERE key = 'coin'", -1, &st,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const unsigned char* text = sqlite3_column_text(st, 0);
        std::string coin = text ? reinterpret_cast<const char*>(text) : "";
        std::printf("coin %s\n", coin.c_str());
        if (type != "text" || !WholeNumber(coin)) {
            std::fprintf(stderr, "the balance is not a whole number in text: %s %s\n", type.c_str(),
                         coin.c_str());
            status = 1;
        }
    } else {
        std::printf("coin absent\n");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return status;
}
