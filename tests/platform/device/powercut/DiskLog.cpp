/*
 * Rebuilds a folder as a power cut would leave it, from the log of what a process did to it.
 * ReadDiskLog splits the log into records, and a caller feeds them in log order to
 * DiskReplay::Apply, which keeps current and last-synced bytes for a file, and current names,
 * last-synced names and the name changes since for the folder. AfterCut derives a result from that
 * state without changing it, so one replay can be asked at many points and with many seeds.
 * WriteFolder then puts a result on disk.
 */
#include "DiskLog.h"

#include <algorithm>
#include <cstring>

#include "platform/device/DeviceTestSupport.h"

namespace vt::test {
namespace fs = std::filesystem;

namespace {
constexpr size_t kSector = 512;

bool IsMemoryFile(const std::string& name) {
    // The size test comes first because size() - 4 would wrap for a shorter name and compare would
    // throw.
    return name.size() > 4 && name.compare(name.size() - 4, 4, "-shm") == 0;
}
}  // namespace

std::vector<DiskRecord> ReadDiskLog(const fs::path& log) {
    const std::string bytes = ReadBytes(log);
    std::vector<DiskRecord> out;
    size_t at = 0;
    while (at + sizeof(DiskRecordHead) <= bytes.size()) {
        DiskRecordHead h;
        std::memcpy(&h, bytes.data() + at, sizeof h);
        // The packed head is 25 bytes, so a record with an 8-byte name and 100 bytes of data ends
        // 133 bytes after its start.
        const size_t end = at + sizeof h + h.nameSize + h.size;
        if (end > bytes.size()) break;
        DiskRecord r{.op = DiskOp(h.op),
                     .file = h.file,
                     .offset = h.offset,
                     .name = bytes.substr(at + sizeof h, h.nameSize),
                     .data = bytes.substr(at + sizeof h + h.nameSize, h.size)};
        out.push_back(std::move(r));
        at = end;
    }
    return out;
}

void DiskReplay::Apply(const DiskRecord& r) {
    switch (r.op) {
        case DiskOp::Initial:
            files_[r.file] = {r.data, r.data};
            names_[r.name] = syncedNames_[r.name] = r.file;
            break;
        case DiskOp::Create:
            files_[r.file] = {};
            names_[r.name] = r.file;
            sinceFolderSync_.push_back({"", r.name, r.file});
            break;
        case DiskOp::Write: {
            std::string& now = files_[r.file].now;
            // A write past the end leaves a gap of zeros: 2 bytes at offset 5 of a 3-byte file
            // make it 7 bytes long, with bytes 3 and 4 zero.
            if (now.size() < r.offset + r.data.size()) now.resize(r.offset + r.data.size(), '\0');
            now.replace(r.offset, r.data.size(), r.data);
            break;
        }
        case DiskOp::Truncate:
            files_[r.file].now.resize(r.offset, '\0');
            break;
        case DiskOp::Sync:
            files_[r.file].synced = files_[r.file].now;
            break;
        case DiskOp::SyncFolder:
            syncedNames_ = names_;
            sinceFolderSync_.clear();
            break;
        case DiskOp::Rename: {
            const auto it = names_.find(r.name);
            const uint32_t file = it == names_.end() ? 0 : it->second;
            if (it != names_.end()) names_.erase(it);
            if (!r.data.empty() && file) names_[r.data] = file;
            sinceFolderSync_.push_back({r.name, r.data, file});
            break;
        }
        case DiskOp::Unlink:
            // Just the name goes. The bytes stay in files_, because a synced name may still lead
            // to this id and AfterCut looks it up with at().
            names_.erase(r.name);
            sinceFolderSync_.push_back({r.name, "", 0});
            break;
        case DiskOp::Mark:
            break;
    }
}

std::map<std::string, uint32_t> DiskReplay::Replay(std::map<std::string, uint32_t> names,
                                                   const std::vector<NameChange>& changes,
                                                   std::mt19937* luck) {
    for (const NameChange& c : changes) {
        // Without luck no change since the folder's sync happens; with it, an even draw drops the
        // change.
        if (!luck || (*luck)() % 2 == 0) continue;
        if (c.from.empty()) {
            names[c.to] = c.file;
            continue;
        }
        const auto it = names.find(c.from);
        if (it == names.end()) continue;  // what it moves never reached the disk
        const uint32_t file = it->second;
        names.erase(it);
        // The id comes from names, not from the change, since a dropped earlier change may have
        // left another file under that name.
        if (!c.to.empty()) names[c.to] = file;
    }
    return names;
}

std::map<std::string, std::string> DiskReplay::AfterCut(CutModel model, uint32_t seed) const {
    std::mt19937 luck(seed);
    const bool sectors = model == CutModel::Sectors;
    std::map<std::string, std::string> out;
    for (const auto& [name, id] :
         Replay(syncedNames_, sinceFolderSync_, sectors ? &luck : nullptr)) {
        if (IsMemoryFile(name)) continue;
        const File& f = files_.at(id);
        if (!sectors || f.now == f.synced) {
            out[name] = f.synced;
            continue;
        }
        // The length is the old one or the new one; each differing sector old or new.
        std::string bytes = f.synced;
        const size_t size = luck() % 2 ? f.now.size() : f.synced.size();
        bytes.resize(size, '\0');
        for (size_t at = 0; at < size; at += kSector) {
            const size_t n = std::min(kSector, size - at);
            const std::string was = at < f.synced.size() ? f.synced.substr(at, n) : std::string();
            const std::string now = at < f.now.size() ? f.now.substr(at, n) : std::string();
            // Equal sectors draw nothing. With 1000 synced bytes, 1300 current ones and the new
            // length, the sectors start at 0, 512 and 1024, the last 276 bytes long.
            if (was == now || luck() % 2) continue;
            std::string fresh = now;
            fresh.resize(n, '\0');
            bytes.replace(at, n, fresh);
        }
        out[name] = std::move(bytes);
    }
    return out;
}

void WriteFolder(const fs::path& folder, const std::map<std::string, std::string>& files) {
    std::error_code ec;
    // Whatever the folder held is deleted; an error here is ignored, while create_directories
    // throws if it fails.
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, ec);
    for (const auto& [name, bytes] : files) WriteBytes(folder / name, bytes);
}

}  // namespace vt::test
