/*
 * Turns an errno value into a message through one switch that keeps no state; it takes the value
 * as an argument and never reads errno, so callers can pass one saved earlier, such as
 * FileReplaceError's error.
 */
#include "files/error_text.h"

#include <cerrno>
#include <cstring>

namespace tarvello {

std::string error_text(int error)
{
    switch (error) {
    case ENOENT:
        return "no existe el fichero o la carpeta";
    case EACCES:
        return "permiso denegado";
    case EPERM:
        return "operación no permitida";
    case EROFS:
        return "el disco es de solo lectura";
    case ENOSPC:
        return "no queda espacio en el disco";
    case EDQUOT:
        return "se ha superado la cuota de disco";
    case EFBIG:
        return "el fichero es demasiado grande";
    case EISDIR:
        return "es una carpeta";
    case ENOTDIR:
        return "una parte de la ruta no es una carpeta";
    case EBUSY:
        return "el fichero o el dispositivo está ocupado";
    case ETXTBSY:
        return "el fichero está en uso";
    // Also reached without a disk fault: write_all and FdOutputBuffer report EIO when write
    // returns 0.
    case EIO:
        return "error de entrada/salida del disco";
    case ENAMETOOLONG:
        return "el nombre es demasiado largo";
    case ELOOP:
        return "demasiados enlaces simbólicos";
    case EEXIST:
        return "el fichero ya existe";
    // The per-process and the system-wide limit on open files share one text.
    case EMFILE:
    case ENFILE:
        return "demasiados ficheros abiertos";
    // A FIFO without a reader gives this because write_in_place opens it with O_NONBLOCK.
    case ENXIO:
        return "no hay nadie al otro lado (una tubería sin lector)";
    case EPIPE:
        return "la salida se cerró antes de terminar";
    case EBADF:
        return "el fichero no está abierto para escribir";
    case ESPIPE:
        return "no es un fichero normal (una tubería no se puede recorrer)";
    case ENOMEM:
        return "no queda memoria";
    case EXDEV:
        return "el fichero está en otro disco";
    default:
        // The std::string copies strerror's text, so a later strerror call cannot change it.
        return std::strerror(error);
    }
}

} // namespace tarvello
