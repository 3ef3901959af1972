// The main of every GUI test: one QApplication on the offscreen platform (unless the
// environment names another), run inside a fresh temporary working directory so that no
// data.json lands in the source or build tree.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);

    QTemporaryDir working_directory;
    if (!working_directory.isValid() || !QDir::setCurrent(working_directory.path())) {
        std::fprintf(stderr, "cannot enter a temporary working directory: %s\n",
                     qPrintable(working_directory.errorString()));
        return 1;
    }
    return RUN_ALL_TESTS();
}
