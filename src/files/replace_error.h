#pragma once

// How a replace of a file's contents fails: the step that failed and the errno it met.
// Shared by the replace and the temporary file it writes through.

#include <QLatin1StringView>

namespace tarvello {

// The steps of replace_file_contents that can fail, as FileReplaceError names them, in the
// interface's language (ASCII, as the view's Latin-1 holds it); error_text says the errno.
namespace replace_step {
inline constexpr QLatin1StringView look_up{"no se puede consultar el fichero"};
inline constexpr QLatin1StringView write_protected{"el fichero es de solo lectura"};
// Replacing the file.
inline constexpr QLatin1StringView open_new{"no se puede crear el fichero nuevo"};
inline constexpr QLatin1StringView write_new{"no se puede escribir el contenido nuevo"};
inline constexpr QLatin1StringView replace{"no se puede sustituir el fichero"};
inline constexpr QLatin1StringView sync_directory{"no se puede sincronizar la carpeta"};
// Writing in place.
inline constexpr QLatin1StringView open{"no se puede abrir el fichero"};
inline constexpr QLatin1StringView write{"no se puede escribir en el fichero"};
inline constexpr QLatin1StringView truncate{"no se puede recortar el fichero"};
inline constexpr QLatin1StringView sync{"no se puede sincronizar el fichero"};
inline constexpr QLatin1StringView close{"no se puede cerrar el fichero"};
} // namespace replace_step

// Why replace_file_contents failed: the step and the errno value it met.
struct FileReplaceError {
    QLatin1StringView step;
    int error;
};

} // namespace tarvello
