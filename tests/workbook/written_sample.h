#pragma once

// The sample list written by a writer into a fresh folder, and the parts of the file read
// back with libzip, for tests that look inside what the writers wrote.

#include "workbook/sample_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvello::workbook::test {

using MakeWriter = std::function<std::unique_ptr<WorkbookWriter>(int fd, const std::filesystem::path& temp_dir)>;

// A fresh folder under the system's temporary folder, removed with what it holds.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& path() const { return path_; }
    // The names in the folder.
    std::vector<std::string> names() const;

private:
    std::filesystem::path path_;
};

// Writes the list into `file` in `folder` (also its writers' temporary folder).
void write_sample_file(const MakeWriter& make, const std::filesystem::path& file, const SampleList& list);

// The entries of a zip in their order, and one entry's bytes (failing the test if absent).
std::vector<std::string> zip_entries(const std::filesystem::path& file);
std::string zip_entry(const std::filesystem::path& file, const std::string& name);
bool zip_entry_stored(const std::filesystem::path& file, const std::string& name);

// The descriptors this process holds on files in folder, as /proc/self/fd shows them.
std::vector<std::string> open_files_in(const std::filesystem::path& folder);

} // namespace tarvello::workbook::test
