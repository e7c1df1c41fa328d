#pragma once
// The log WriteRecorder writes, and the disk rebuilt from it as a power cut would leave it.
// A cut after any record can be rebuilt in two models:
//   Synced:  a file keeps what it held at its last sync, the folder the names it held at its
//            last sync;
//   Sectors: besides that, each 512-byte sector changed since the file's last sync holds its
//            new bytes or its old ones (zeros past the old end), and each later change of a
//            name happened or not, in order, at random from a seed.
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace vt::test {

enum class DiskOp : uint8_t {
    Initial,
    Create,
    Write,
    Truncate,
    Sync,
    SyncFolder,
    Rename,
    Unlink,
    Mark
};

#pragma pack(push, 1)
struct DiskRecordHead {
    uint8_t op;
    uint32_t file;
    uint64_t offset;  // a write's offset, a truncate's size
    uint64_t size;    // bytes of data after the name
    uint32_t nameSize;
};
#pragma pack(pop)

struct DiskRecord {
    DiskOp op;
    uint32_t file = 0;
    uint64_t offset = 0;
    std::string name, data;  // a rename's new name is its data; a mark's text too
};

// The records of a log; one cut short by a kill ends at its last whole record.
std::vector<DiskRecord> ReadDiskLog(const std::filesystem::path& log);

enum class CutModel { Synced, Sectors };

// The disk, replayed one record at a time.
class DiskReplay {
public:
    void Apply(const DiskRecord& r);
    // Name -> bytes, as a power cut now would leave the folder ("-shm" files, SQLite's
    // memory, left out); seed draws the Sectors model's luck.
    std::map<std::string, std::string> AfterCut(CutModel model, uint32_t seed) const;

private:
    struct File {
        std::string now, synced;
    };
    struct NameChange {
        std::string from, to;  // from "" : created; to "": removed
        uint32_t file = 0;
    };
    static std::map<std::string, uint32_t> Replay(std::map<std::string, uint32_t> names,
                                                  const std::vector<NameChange>& changes,
                                                  std::mt19937* luck);
    std::map<uint32_t, File> files_;
    std::map<std::string, uint32_t> names_, syncedNames_;
    std::vector<NameChange> sinceFolderSync_;
};

// Writes the files into the folder (made empty first).
void WriteFolder(const std::filesystem::path& folder,
                 const std::map<std::string, std::string>& files);

}  // namespace vt::test
