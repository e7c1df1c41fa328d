#pragma once
// Writing a whole file so that it is either there complete or not changed at all: a fresh
// temporary file beside the target, written, flushed to disk, then renamed over the target.
#include <filesystem>
#include <string>
#include <string_view>

namespace vt {

// False with a one-line *error ("cannot write PATH: reason") when any step fails; the
// temporary file is removed then and the target is left as it was. Only a regular file or a
// symbolic link (replaced, not followed) is written over. The file gets the mode a
// new file would (0666 less the umask), or `mode` when given.
[[nodiscard]] bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                       std::string* error, int mode = 0666);

}  // namespace vt
