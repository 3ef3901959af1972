#pragma once

// The fixture of the settings file tests: a fresh working directory per test, where
// "data.json" resolves, and the checks a failed save must pass.

#include "settings/settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace tarvello {

// Every test runs in its own empty working directory, where "data.json" resolves.
class SettingsFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid()) << directory.errorString().toStdString();
        ASSERT_TRUE(QDir::setCurrent(directory.path()));
    }

    void TearDown() override { QDir::setCurrent(previous_directory); }

    static void write_file(const QString& name, const QByteArray& contents)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
        ASSERT_EQ(file.write(contents), contents.size());
    }

    static QByteArray read_file(const QString& name)
    {
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.errorString().toStdString();
        return file.readAll();
    }

    // Empties the working directory between the rows of a table.
    static void clear()
    {
        for (const QFileInfo& entry : QDir::current().entryInfoList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink())
                ASSERT_TRUE(QDir(entry.filePath()).removeRecursively());
            else
                ASSERT_TRUE(QFile::remove(entry.filePath()));
        }
    }

    // Everything in the working directory, so a temporary file left behind shows.
    static QStringList entries()
    {
        return QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                         | QDir::NoDotAndDotDot);
    }

    // The bytes of data.json, none when it is not a file.
    static std::optional<QByteArray> saved_contents()
    {
        if (!QFileInfo(QString(settings_file_name)).isFile())
            return std::nullopt;
        return read_file(settings_file_name);
    }

    // A save that must fail at the given step: it throws one line naming the file and the
    // step, and changes nothing. The checks run after save has returned.
    static void expect_save_fails(const std::string& step,
                                  const std::function<void()>& save = [] {
                                      save_settings({30, 21, 0});
                                  })
    {
        const QStringList entries_before = entries();
        const std::optional<QByteArray> before = saved_contents();

        std::string message;
        try {
            save();
        } catch (const SettingsWriteError& error) {
            message = error.what();
        }

        const std::string start = "data.json: no se guardó, " + step + ": ";
        EXPECT_TRUE(message.starts_with(start) && message.size() > start.size())
            << (message.empty() ? "no SettingsWriteError" : message);
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_EQ(entries(), entries_before);
        EXPECT_EQ(saved_contents(), before);
    }

    QTemporaryDir directory;
    const QString previous_directory = QDir::currentPath();
};

} // namespace tarvello
