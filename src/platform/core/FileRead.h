#pragma once
// Reading a whole file of ours from a folder others may have tampered with: a link at its name
// is not followed, a FIFO or a device is never waited on or read, and a file above a size
// limit is not read at all.
#include <cstddef>
#include <filesystem>
#include <string>

namespace vt {

enum class FileRead { Done, Missing, Refused };

// Done with the bytes in *text; Missing when nothing is at `path`; Refused with a one-line
// *error ("cannot read PATH: reason") for a link, anything but a regular file, a file of more
// than maxBytes, or a read that failed.
[[nodiscard]] FileRead ReadRegularFile(const std::filesystem::path& path, size_t maxBytes,
                                       std::string* text, std::string* error);

}  // namespace vt
