// Any bytes as the settings file. Reading it must not crash or hang (make fuzz runs with
// -timeout=2) and must give either all three values or a problem of one line that names
// the file.

#include "settings/settings.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& problem)
{
    std::fprintf(stderr, "load_settings: %s: \"%s\"\n", what, qPrintable(problem));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QTemporaryDir directory;
    static const QString path = directory.filePath(QString(tarvello::settings_file_name));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size))
                   != static_cast<qint64>(size))
            std::abort();
    }

    const tarvello::LoadedSettings loaded = tarvello::load_settings(path);
    if (loaded.file_missing)
        fail("an existing file is missing", loaded.problem);
    if (loaded.problem.isEmpty()) {
        if (!loaded.comision || !loaded.iva || !loaded.descuento)
            fail("a value is missing but no problem is told", loaded.problem);
    } else {
        if (!loaded.problem.startsWith(path + QStringLiteral(": ")))
            fail("the problem does not name the file", loaded.problem);
        if (loaded.problem.contains(u'\n') || loaded.problem.contains(u'\r'))
            fail("the problem is more than one line", loaded.problem);
    }
    return 0;
}
