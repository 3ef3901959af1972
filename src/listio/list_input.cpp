#include "listio/list_input.h"

#include "files/error_text.h"
#include "files/posix_fd.h"
#include "listio/temporary_file.h"
#include "pricelist/text_encoding.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace tarvello {

namespace {

constexpr const char* standard_input_name = "(entrada estándar)";

// Why a file cannot be read, in the interface's language for the reasons a user meets.
std::string reason_for(int error)
{
    switch (error) {
    case ENOENT:
        return "no existe";
    case EACCES:
        return "no hay permiso para leerlo";
    case EISDIR:
        return "es una carpeta, no un fichero";
    default:
        return error_text(error);
    }
}

bool same_regular_file(const struct stat& a, const struct stat& b)
{
    return S_ISREG(a.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Copies everything from one descriptor to the other: read through QFile, which goes on
// after signals, and written with write_all; nothing when everything was copied, else why
// not.
std::optional<std::string> copy_all(int from, int to)
{
    QFile input;
    if (!input.open(from, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return error_text(errno);
    std::array<char, 1 << 16> block;
    for (;;) {
        const qint64 got = input.read(block.data(), block.size());
        if (got < 0)
            return error_text(errno);  // as QFile's read left it
        if (got == 0)
            return std::nullopt;
        if (!write_all(to, QByteArrayView(block.data(), got)))
            return error_text(errno);
    }
}

// Copies standard input to a file without a name, which the stream reads through its
// descriptor; the descriptor stays open in `spool` for a workbook's reader.
std::optional<std::string> spool_standard_input(std::ifstream& stream, Fd& spool, std::string& spool_path)
{
    spool = Fd(unnamed_temporary_file(temporary_directory()));
    if (!spool.is_open())
        return "no se puede crear un fichero temporal en " + temporary_directory() + ": "
               + error_text(errno);
    const std::optional<std::string> copy_problem = copy_all(STDIN_FILENO, spool.get());
    spool_path = "/proc/self/fd/" + std::to_string(spool.get());
    if (!copy_problem)
        stream.open(spool_path, std::ios::binary);
    if (copy_problem)
        return "no se puede copiar: " + *copy_problem;
    if (!stream.is_open())
        return "no se puede volver a leer la copia en " + temporary_directory();
    return std::nullopt;
}

std::optional<std::string> open_list_input_stream(const std::string& path, ListInput& input)
{
    if (path == "-") {
        input.display_name = standard_input_name;
        if (auto problem = spool_standard_input(input.stream, input.spool, input.workbook_path))
            return *problem;
        return std::nullopt;
    }
    input.display_name = path;
    input.workbook_path = path;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return reason_for(errno);
    if (S_ISDIR(status.st_mode))
        return reason_for(EISDIR);
    input.stream.open(path, std::ios::binary);
    if (!input.stream.is_open())
        return reason_for(errno);
    return std::nullopt;
}

// A zip (.xlsx, .ods) or an OLE compound file (a legacy .xls, a protected workbook).
bool looks_like_workbook(std::istream& stream)
{
    std::array<char, 4> start{};
    stream.read(start.data(), start.size());
    const std::string_view head(start.data(), static_cast<std::size_t>(stream.gcount()));
    stream.clear();
    stream.seekg(0);
    return head == std::string_view("PK\x03\x04", 4) || head == std::string_view("\xD0\xCF\x11\xE0", 4);
}

}  // namespace

std::optional<std::string> open_list_input(const std::string& path, ListInput& input)
{
    if (auto problem = open_list_input_stream(path, input))
        return problem;
    input.workbook = looks_like_workbook(input.stream);
    if (!input.workbook && pricelist::looks_binary(input.stream))
        return "no es un fichero de texto (CSV)";
    return std::nullopt;
}

bool same_file(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0
           && same_regular_file(first, second);
}

std::optional<std::string> output_overwrites_input(const std::string& input_path,
                                                   const std::optional<std::string>& output_path)
{
    struct stat input {};
    struct stat output {};
    const bool input_found = input_path == "-" ? ::fstat(STDIN_FILENO, &input) == 0
                                               : ::stat(input_path.c_str(), &input) == 0;
    const bool output_found = output_path ? ::stat(output_path->c_str(), &output) == 0
                                          : ::fstat(STDOUT_FILENO, &output) == 0;
    if (!input_found || !output_found || !same_regular_file(input, output))
        return std::nullopt;
    return output_path.value_or("salida estándar")
           + ": es la propia lista; la salida debe ser otro fichero";
}

}  // namespace tarvello
