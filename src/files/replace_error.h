#pragma once

// How a replace of a file's contents fails: the step that failed and the errno it met.
// Shared by the replace and the temporary file it writes through.

#include <QLatin1StringView>

namespace tarvello {

// The steps of replace_file_contents that can fail, as FileReplaceError names them.
namespace replace_step {
inline constexpr QLatin1StringView look_up{"cannot look up the file"};
inline constexpr QLatin1StringView write_protected{"the file is write-protected"};
// Replacing the file.
inline constexpr QLatin1StringView open_new{"cannot open a new file"};
inline constexpr QLatin1StringView write_new{"cannot write the new contents"};
inline constexpr QLatin1StringView replace{"cannot replace the file"};
inline constexpr QLatin1StringView sync_directory{"cannot sync the directory"};
// Writing in place.
inline constexpr QLatin1StringView open{"cannot open the file"};
inline constexpr QLatin1StringView write{"cannot write into the file"};
inline constexpr QLatin1StringView truncate{"cannot truncate the file"};
inline constexpr QLatin1StringView sync{"cannot sync the file"};
inline constexpr QLatin1StringView close{"cannot close the file"};
} // namespace replace_step

// Why replace_file_contents failed: the step and the errno value it met.
struct FileReplaceError {
    QLatin1StringView step;
    int error;
};

} // namespace tarvello
