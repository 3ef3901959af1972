// How a save writes the settings file: atomically in the ordinary case, in place where the
// folder refuses the new file or the rename, into devices and FIFOs without replacing them,
// and always reporting a failure in one line that leaves the old file alone. Folder
// permissions do not bind root, so those cases run in a child process as nobody.

#include "settings/settings.h"

#include "settings/file_size_limit.h"
#include "settings/settings_fixture.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvello {
namespace {

constexpr Percentages saved_values{30, 21, 0};
constexpr uid_t nobody = 65534;

// Longer than the saved file, so a rewrite in place that forgets to cut it shows.
const QByteArray old_contents = "{\"nota\": \"" + QByteArray(200, 'x')
                                + "\", \"comision\": 1, \"iva\": 2, \"descuento\": 3}";

struct stat status_of(const QString& name)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(name).constData(), &status) != 0)
        throw std::runtime_error("cannot look up " + name.toStdString());
    return status;
}

// Saves saved_values in a child process that permissions bind: as nobody when this process
// is root, else as this user. A failure comes back as the SettingsWriteError the child met.
// A user change, not the capability drop of tests/support/without_root_file_access.sh: a
// refused rename needs a file of another user in a sticky folder, which root stripped of
// its powers still owns.
void save_unprivileged()
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        if (::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0
                || ::setresuid(nobody, nobody, nobody) != 0))
            _exit(2);
        std::string message;
        try {
            save_settings(saved_values);
        } catch (const SettingsWriteError& error) {
            message = error.what();
        }
        const bool sent = ::write(pipe_ends[1], message.data(), message.size())
                          == static_cast<ssize_t>(message.size());
        _exit(sent ? 0 : 3);
    }
    ::close(pipe_ends[1]);
    std::string message;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe_ends[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the unprivileged save did not run to its end");
    if (!message.empty())
        throw SettingsWriteError(message);
}

class SettingsSave : public SettingsFile {
protected:
    // Sets the working directory's permissions for one case; TearDown gives them back so
    // the directory can be removed.
    void set_directory_mode(mode_t mode)
    {
        ASSERT_EQ(::chmod(QFile::encodeName(directory.path()).constData(), mode), 0);
    }

    void TearDown() override
    {
        set_directory_mode(0700);
        SettingsFile::TearDown();
    }
};

// The save tests run once more with no_unnamed_files preloaded; there it must refuse
// unnamed files, or that run would test the ordinary case twice.
TEST(NoUnnamedFiles, RefusesUnnamedFilesWhenPreloaded)
{
    if (!qEnvironmentVariable("LD_PRELOAD").contains(QLatin1StringView("no_unnamed_files")))
        GTEST_SKIP() << "runs with no_unnamed_files preloaded";
    errno = 0;
    const int fd = ::open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(errno, EOPNOTSUPP);
}

TEST_F(SettingsSave, OrdinarySaveReplacesTheFileWithItsPermissions)
{
    write_file(settings_file_name, old_contents);
    ASSERT_EQ(::chmod("data.json", 0640), 0);
    const struct stat before = status_of(settings_file_name);

    save_settings(saved_values);
    const struct stat after = status_of(settings_file_name);
    EXPECT_NE(after.st_ino, before.st_ino); // a new file, renamed over the old one
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(read_file(settings_file_name), settings_file_text(saved_values));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("data.json")});
}

TEST_F(SettingsSave, SaveThroughALinkReplacesWhatItPointsTo)
{
    struct Row {
        const char* name;
        bool target_exists;
    };
    for (const Row row : {Row{"existing target", true}, Row{"dangling link", false}}) {
        SCOPED_TRACE(row.name);
        clear();
        ASSERT_TRUE(QDir().mkpath(QStringLiteral("kept")));
        const QString target = QStringLiteral("kept/precios.json");
        if (row.target_exists)
            write_file(target, "{}");
        ASSERT_TRUE(QFile::link(target, settings_file_name));

        save_settings(saved_values);
        const QFileInfo link(settings_file_name);
        EXPECT_TRUE(link.isSymLink());
        EXPECT_EQ(link.symLinkTarget(), QFileInfo(target).absoluteFilePath());
        EXPECT_EQ(read_file(target), settings_file_text(saved_values));
        EXPECT_EQ(entries(), QStringList({QStringLiteral("data.json"), QStringLiteral("kept")}));
        EXPECT_EQ(QDir(QStringLiteral("kept")).entryList(QDir::AllEntries | QDir::Hidden
                                                         | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("precios.json")});
    }
}

// A relative link means a place relative to its own folder, whatever the working directory:
// the save writes there and nowhere else.
TEST_F(SettingsSave, RelativeLinkIsFollowedFromItsOwnFolder)
{
    struct Row {
        const char* name;
        QString link;              // paths from the test's folder, but for saved_as
        QString link_target;       // as the link holds it
        QString working_directory;
        QString saved_as;          // from the working directory; empty: by the full path, as
                                   // the settings writer passes it
        QString target;            // what the link means
        bool target_exists;
    };
    const Row rows[] = {
        {"full path from another working directory", QStringLiteral("app/data.json"),
         QStringLiteral("../shared/settings.json"), QStringLiteral("app/otra"), QString(),
         QStringLiteral("shared/settings.json"), true},
        {"link in a subfolder, dangling", QStringLiteral("app/sub/data.json"),
         QStringLiteral("../shared/settings.json"), QStringLiteral("app"),
         QStringLiteral("sub/data.json"), QStringLiteral("app/shared/settings.json"), false},
    };
    const QDir top(directory.path());
    // Everything under the test's folder, so a file written in the wrong place shows.
    const auto tree = [&top] {
        QStringList found;
        // A dangling link counts as a system entry.
        QDirIterator it(top.path(),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found += top.relativeFilePath(it.next());
        found.sort();
        return found;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(QDir::setCurrent(top.path()));
        clear();
        // Both folders "../shared" could be taken to mean exist, so a save that follows the
        // link from the wrong one quietly writes a file there.
        for (const QString& folder : {QFileInfo(row.link).path(), row.working_directory,
                                      QStringLiteral("shared"), QStringLiteral("app/shared")})
            ASSERT_TRUE(top.mkpath(folder));
        if (row.target_exists)
            write_file(row.target, old_contents);
        ASSERT_TRUE(QFile::link(row.link_target, row.link));
        QStringList expected = tree();
        if (!row.target_exists) {
            expected += row.target;
            expected.sort();
        }

        ASSERT_TRUE(QDir::setCurrent(row.working_directory));
        EXPECT_NO_THROW(save_settings(saved_values, row.saved_as.isEmpty()
                                                        ? top.absoluteFilePath(row.link)
                                                        : row.saved_as));

        ASSERT_TRUE(QDir::setCurrent(top.path()));
        EXPECT_EQ(read_file(row.target), settings_file_text(saved_values));
        EXPECT_EQ(std::filesystem::read_symlink(QFile::encodeName(row.link).toStdString()),
                  QFile::encodeName(row.link_target).toStdString());
        EXPECT_EQ(tree(), expected);
    }
}

// Where the folder takes no new file, the file is rewritten in place if it can be; the
// same inode then holds exactly the new contents.
TEST_F(SettingsSave, FolderThatRefusesNewFilesGetsTheFileRewrittenInPlace)
{
    struct Row {
        const char* name;
        std::optional<mode_t> file_mode; // none: there is no data.json
        const char* failed_step;         // null: saved
        bool no_room = false;            // no byte may be written, as on a full disk
    };
    const Row rows[] = {
        {"writable file", 0666, nullptr},
        {"read-only file", 0444, "el fichero es de solo lectura"},
        {"no file", std::nullopt, "no se puede crear el fichero nuevo"},
        {"writable file, full disk", 0666, "no se puede escribir en el fichero", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        set_directory_mode(0755);
        clear();
        if (row.file_mode) {
            write_file(settings_file_name, old_contents);
            ASSERT_EQ(::chmod("data.json", *row.file_mode), 0);
        }
        set_directory_mode(0555);

        if (row.failed_step) {
            expect_save_fails(row.failed_step, [&row] {
                const std::optional<FileSizeLimit> limit =
                    row.no_room ? std::make_optional<FileSizeLimit>(0) : std::nullopt;
                save_unprivileged();
            });
            continue;
        }
        const struct stat before = status_of(settings_file_name);
        EXPECT_NO_THROW(save_unprivileged());
        const struct stat after = status_of(settings_file_name);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(read_file(settings_file_name), settings_file_text(saved_values));
        EXPECT_EQ(entries(), QStringList{QStringLiteral("data.json")});
    }
}

// A data.json made read-only in the user's own folder, or the file a link names: the
// folder would take a new file in its place, but no save replaces or rewrites it, the
// first or any later one.
TEST_F(SettingsSave, WriteProtectedFileIsNeverReplaced)
{
    struct Row {
        const char* name;
        QString protected_file;  // data.json, or the file data.json links to
    };
    const Row rows[] = {
        {"file", QStringLiteral("data.json")},
        {"file a link names", QStringLiteral("kept/precios.json")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clear();
        ASSERT_TRUE(QDir().mkpath(QStringLiteral("kept")));
        write_file(row.protected_file, old_contents);
        if (row.protected_file != settings_file_name) {
            ASSERT_TRUE(QFile::link(row.protected_file, settings_file_name));
        }
        const QByteArray protected_path = QFile::encodeName(row.protected_file);
        ASSERT_EQ(::chmod(protected_path.constData(), 0444), 0);
        // The user owns the file and both folders; as root, the user is nobody.
        if (::geteuid() == 0) {
            for (const QByteArray& owned : {protected_path, QByteArray("kept"),
                                            QFile::encodeName(directory.path())}) {
                ASSERT_EQ(::chown(owned.constData(), nobody, nobody), 0) << owned.constData();
            }
        }
        const struct stat before = status_of(row.protected_file);
        const QDir kept(QStringLiteral("kept"));
        const QStringList kept_before = kept.entryList(QDir::AllEntries | QDir::Hidden
                                                       | QDir::NoDotAndDotDot);

        for (const char* save : {"first save", "next save"}) {
            SCOPED_TRACE(save);
            expect_save_fails("el fichero es de solo lectura", save_unprivileged);
            const struct stat after = status_of(row.protected_file);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(read_file(row.protected_file), old_contents);
            EXPECT_EQ(kept.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      kept_before);
        }
    }
}

// Root may write any file, so the mode of data.json does not stop its save.
TEST_F(SettingsSave, RootSavesOverAReadOnlyFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs as root";
    write_file(settings_file_name, old_contents);
    ASSERT_EQ(::chmod("data.json", 0444), 0);

    EXPECT_NO_THROW(save_settings(saved_values));
    EXPECT_EQ(read_file(settings_file_name), settings_file_text(saved_values));
    EXPECT_EQ(status_of(settings_file_name).st_mode & 07777, 0444U);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("data.json")});
}

// In a sticky folder such as /tmp, only the owner may rename over a file; another user who
// may write it gets it rewritten in place.
TEST_F(SettingsSave, RefusedRenameGetsTheFileRewrittenInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a file of another user, which only root can make";
    write_file(settings_file_name, old_contents);
    ASSERT_EQ(::chmod("data.json", 0666), 0);
    set_directory_mode(01777);
    const struct stat before = status_of(settings_file_name);

    EXPECT_NO_THROW(save_unprivileged());
    const struct stat after = status_of(settings_file_name);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0U);
    EXPECT_EQ(read_file(settings_file_name), settings_file_text(saved_values));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("data.json")}); // no temporary name left
}

// A device or FIFO is written into, never replaced by a regular file.
TEST_F(SettingsSave, DeviceAndFifoAreWrittenIntoAndKept)
{
    // A null device of this test's own, so a fault cannot replace the system's /dev/null.
    QString device = QStringLiteral("null-device");
    if (::mknod("null-device", S_IFCHR | 0666, makedev(1, 3)) != 0) {
        ASSERT_NE(::geteuid(), 0U) << "root cannot make a device node: " << errno;
        device = QStringLiteral("/dev/null"); // and this user cannot replace it
    }
    ASSERT_TRUE(QFile::link(device, settings_file_name));
    EXPECT_NO_THROW(save_settings(saved_values));
    EXPECT_TRUE(S_ISLNK(status_of(settings_file_name).st_mode));
    EXPECT_TRUE(S_ISCHR(status_of(device).st_mode));

    clear();
    ASSERT_EQ(::mkfifo("data.json", 0666), 0);
    {
        const int reader = ::open("data.json", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        const auto close_reader = qScopeGuard([reader] { ::close(reader); });
        EXPECT_NO_THROW(save_settings(saved_values));
        char buffer[256];
        const ssize_t got = ::read(reader, buffer, sizeof buffer);
        EXPECT_EQ(QByteArray(buffer, got > 0 ? got : 0), settings_file_text(saved_values));
    }
    // Without a reader the save fails at once instead of waiting for one.
    expect_save_fails("no se puede abrir el fichero");
    EXPECT_TRUE(S_ISFIFO(status_of(settings_file_name).st_mode));
}

TEST_F(SettingsSave, RemovesOnlyTheTemporaryFilesKilledSavesLeft)
{
    const QString stale = QStringLiteral("data.json.tarvello-Ab3xY9");
    const QString in_use = QStringLiteral("data.json.tarvello-Zz0000");
    const QStringList kept = {
        QStringLiteral("data.json"),
        in_use,
        QStringLiteral("data.json.tarvello-Ab3xY"),   // one character short
        QStringLiteral("data.json.tarvello-Ab3xY9a"), // one too many
        QStringLiteral("data.json.tarvello-Ab3-Y9"),  // not a letter or digit
        QStringLiteral("data.json.backup"),
        QStringLiteral("otro.json.tarvello-Ab3xY9"),
        QStringLiteral("data.json.tarvello-Dir000"),  // a directory
        QStringLiteral("data.json.tarvello-Lnk000"),  // a link
        QStringLiteral("linked"),
    };
    for (const QString& name : {stale, in_use, kept[2], kept[3], kept[4], kept[5], kept[6],
                                kept[9]})
        write_file(name, "x");
    ASSERT_TRUE(QDir().mkdir(kept[7]));
    ASSERT_TRUE(QFile::link(kept[9], kept[8]));
    // A save in progress holds its file locked.
    const int lock_holder = ::open(QFile::encodeName(in_use).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock_holder, 0);
    const auto release = qScopeGuard([lock_holder] { ::close(lock_holder); });
    ASSERT_EQ(::flock(lock_holder, LOCK_EX), 0);

    save_settings(saved_values);
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(read_file(settings_file_name), settings_file_text(saved_values));
}

TEST_F(SettingsSave, SaveOverADirectoryFails)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("data.json/inside")));
    expect_save_fails("no se puede crear el fichero nuevo");
    EXPECT_TRUE(QFileInfo(QStringLiteral("data.json/inside")).isDir());
}

// A file size limit makes the final write of the new file fail the way a full disk does.
TEST_F(SettingsSave, SaveThatCannotWriteEverythingFails)
{
    write_file(settings_file_name, settings_file_text({1, 2, 3}));
    expect_save_fails("no se puede escribir el contenido nuevo", [] {
        const FileSizeLimit limit(16);
        save_settings(saved_values);
    });
}

} // namespace
} // namespace tarvello
