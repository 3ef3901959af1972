// Once the new file is renamed into place, the save syncs the folder holding it, so a power
// cut can neither bring the old file back nor lose the new name; a folder sync that fails
// is reported. Watched for real: sync_calls, preloaded by tests/settings/CMakeLists.txt,
// logs the process's renames and folder syncs in order and fails a folder's sync on request.

#include "settings/settings.h"
#include "settings/settings_writer.h"

#include "settings/settings_fixture.h"
#include "support/qt_printers.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace tarvello {
namespace {

constexpr Percentages saved_values{30, 21, 0};

class DirectorySync : public SettingsFile {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qEnvironmentVariable("LD_PRELOAD").contains(QLatin1StringView("sync_calls")))
            << "runs with sync_calls preloaded, as ctest runs it";
        SettingsFile::SetUp();
        ASSERT_TRUE(log_directory.isValid());
        qputenv("TARVELLO_SYNC_LOG", QFile::encodeName(log_path()));
    }

    void TearDown() override
    {
        qunsetenv("TARVELLO_SYNC_LOG");
        qunsetenv("TARVELLO_FAIL_DIRECTORY_SYNC");
        SettingsFile::TearDown();
    }

    QString log_path() const { return log_directory.filePath(QStringLiteral("calls")); }

    // The calls logged so far, one a line.
    QStringList logged_calls() const
    {
        QFile log(log_path());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The new file renamed to file, then the folder holding it synced, by the names the
    // kernel gives them.
    static QStringList renamed_then_synced(const QString& file)
    {
        const QFileInfo written(file);
        return {QStringLiteral("rename ") + written.canonicalFilePath(),
                QStringLiteral("fsync-directory ") + written.canonicalPath()};
    }

    QTemporaryDir log_directory; // apart from the working directory, whose entries must stay
};

TEST_F(DirectorySync, FolderOfTheFileIsSyncedAfterTheRename)
{
    struct Row {
        const char* name;
        QString written; // where data.json leads
    };
    const Row rows[] = {
        {"file in the working directory", QStringLiteral("data.json")},
        {"link into a subfolder", QStringLiteral("kept/precios.json")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clear();
        if (row.written != settings_file_name) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(row.written).path()));
            ASSERT_TRUE(QFile::link(row.written, settings_file_name));
        }
        const qsizetype logged_before = logged_calls().size();

        save_settings(saved_values);
        EXPECT_EQ(logged_calls().sliced(logged_before), renamed_then_synced(row.written));
    }
}

// The window's saves report on standard error, through the settings writer.
TEST_F(DirectorySync, FailedFolderSyncIsReportedInOneLine)
{
    qputenv("TARVELLO_FAIL_DIRECTORY_SYNC", QByteArray::number(EIO));
    SettingsWriter writer;
    testing::internal::CaptureStderr();
    writer.hand_over(saved_values);
    writer.wait_until_written();

    const QString path = QDir::current().absoluteFilePath(settings_file_name);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              QDir::toNativeSeparators(path).toStdString()
                  + ": no se guardó, no se puede sincronizar la carpeta: error de entrada/salida del disco\n");
    EXPECT_EQ(logged_calls(), renamed_then_synced(settings_file_name));
}

} // namespace
} // namespace tarvello
