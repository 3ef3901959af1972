/*
 * Loads the qtbase_es catalogue and installs it application-wide.
 */
#include "gui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tarvello {

bool install_qt_spanish(QCoreApplication& app)
{
    // Parented to app because installTranslator takes no ownership and the translator must outlive
    // this call.
    auto* catalogue = new QTranslator(&app);
    if (!catalogue->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete catalogue;
        return false;
    }
    return QCoreApplication::installTranslator(catalogue);
}

} // namespace tarvello
