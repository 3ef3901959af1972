/*
 * Gives the writer tests a scratch folder, a way to write a list to a named file, and a look
 * inside the result through libzip. The zip functions open the archive anew at each call and
 * report one that does not open as a test failure plus an empty or false result, so the caller
 * goes on. open_files_in shows what the process still holds open.
 */
#include "workbook/written_sample.h"

#include <zip.h>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace tarvello::workbook::test {

ScratchFolder::ScratchFolder()
{
    // mkdtemp writes the name it chose over the six X in place, so the string has to be a
    // modifiable local.
    std::string name = (std::filesystem::temp_directory_path() / "tarvello-workbook-XXXXXX").string();
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = name;
}

ScratchFolder::~ScratchFolder()
{
    // With an error_code, remove_all reports file system errors without throwing, which a
    // destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::names() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    return names;
}

void write_sample_file(const MakeWriter& make, const std::filesystem::path& file, const SampleList& list)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A fatal assertion ends only this function; the caller goes on without the file.
    ASSERT_GE(fd, 0) << file;
    {
        // The inner block destroys the writer before the descriptor it was given is closed.
        const std::unique_ptr<WorkbookWriter> writer = make(fd, file.parent_path());
        write_sample(*writer, list);
    }
    ::close(fd);
}

namespace {

struct Close {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

std::unique_ptr<zip_t, Close> open_zip(const std::filesystem::path& file)
{
    int error = 0;
    // ZIP_CHECKCONS makes libzip run extra consistency checks and refuse an archive that fails
    // them.
    std::unique_ptr<zip_t, Close> archive(zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    EXPECT_TRUE(archive) << file << ": libzip error " << error;
    return archive;
}

} // namespace

std::vector<std::string> zip_entries(const std::filesystem::path& file)
{
    std::vector<std::string> names;
    const auto archive = open_zip(file);
    if (!archive)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive.get(), 0); ++i)
        names.emplace_back(zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0));
    return names;
}

std::string zip_entry(const std::filesystem::path& file, const std::string& name)
{
    const auto archive = open_zip(file);
    if (!archive)
        return {};
    zip_stat_t stat;
    if (zip_stat(archive.get(), name.c_str(), 0, &stat) != 0) {
        ADD_FAILURE() << file << " has no " << name;
        return {};
    }
    std::string bytes(stat.size, '\0');
    zip_file_t* entry = zip_fopen(archive.get(), name.c_str(), 0);
    const zip_int64_t got = entry ? zip_fread(entry, bytes.data(), bytes.size()) : -1;
    if (entry)
        zip_fclose(entry);
    EXPECT_EQ(got, static_cast<zip_int64_t>(bytes.size())) << file << ": " << name;
    return bytes;
}

bool zip_entry_stored(const std::filesystem::path& file, const std::string& name)
{
    const auto archive = open_zip(file);
    zip_stat_t stat;
    return archive && zip_stat(archive.get(), name.c_str(), 0, &stat) == 0 && stat.comp_method == ZIP_CM_STORE;
}

std::vector<std::string> open_files_in(const std::filesystem::path& folder)
{
    std::vector<std::string> open;
    // The links in /proc show resolved paths, so the folder is resolved too; the final slash keeps
    // /tmp/ab from counting as inside /tmp/a. A deleted file still open keeps its path there, with
    // a suffix, and is counted.
    const std::string prefix = std::filesystem::canonical(folder).string() + "/";
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code gone;
        const std::string target = std::filesystem::read_symlink(entry.path(), gone).string();
        if (!gone && target.starts_with(prefix))
            open.push_back(target);
    }
    return open;
}

} // namespace tarvello::workbook::test
