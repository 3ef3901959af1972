#pragma once

// Qt's own words in Spanish: the file dialog, the buttons of message boxes ("Sí", "No",
// "Cancelar"), the context menus of fields. The program's interface is Spanish by design,
// so Qt's Spanish catalogue (qtbase_es.qm, from the Debian package qt6-translations-l10n)
// is loaded whatever the user's locale says.

class QCoreApplication;

namespace tarvello {

// Installs Qt's Spanish catalogue from Qt's translations folder on app; false, and Qt's
// English left in place, when the catalogue is not there. Call once, after the
// application object is made and before the first window.
bool install_qt_spanish(QCoreApplication& app);

} // namespace tarvello
