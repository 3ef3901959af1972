/*
 * Opens a workbook's zip with libzip, from a path or from memory, and hands out its entries as
 * streams of inflated bytes. ZipArchive::open() checks what the archive declares about an entry;
 * Entry::inflate() then checks the bytes that really come out. An entry whose declared size
 * reaches inflate_ahead_from is read through a BytesAhead, which calls the same inflate(). libzip
 * failures become WorkbookErrors with a reason in Spanish.
 */
#include "workbook/zip_archive.h"

#include "workbook/workbook_error.h"

#include <zip.h>

namespace tarvello::workbook {

namespace {

// libzip's error codes as a user can act on them.
std::string zip_reason(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_EOF:
    case ZIP_ER_SEEK:
    case ZIP_ER_READ:
        return "el fichero está dañado o incompleto (no es un zip entero)";
    case ZIP_ER_CRC:
        return "el fichero está dañado (un dato comprimido no cuadra con su suma de control)";
    case ZIP_ER_COMPNOTSUPP:
        return "está comprimido con un método que no se puede leer";
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return "está cifrado: el libro está protegido con contraseña";
    case ZIP_ER_MEMORY:
        return "no hay memoria para leerlo";
    case ZIP_ER_OPEN:
        return "no se puede abrir";
    default:
        return "el fichero está dañado o incompleto";
    }
}

[[noreturn]] void fail(std::string_view label, const std::string& reason)
{
    throw WorkbookError(label.empty() ? reason : std::string(label) + ": " + reason);
}

} // namespace

void ZipArchive::Close::operator()(zip* archive) const
{
    // zip_discard frees the archive without trying to write anything back.
    zip_discard(archive);
}

// The entry's libzip file, its limits and what it has inflated so far.
struct ZipEntryStream::Entry {
    struct Close {
        void operator()(zip_file* file) const { zip_fclose(file); }
    };
    std::unique_ptr<zip_file, Close> file;
    std::uint64_t compressed_size;
    EntryLimits limits;
    std::string label;
    // Running total over all inflate() calls, compared with the limits after each one.
    std::uint64_t inflated = 0;

    std::size_t inflate(char* buffer, std::size_t capacity);
};

ZipArchive ZipArchive::open_file(const std::string& path)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        fail({}, zip_reason(error));
    return ZipArchive(archive);
}

ZipArchive ZipArchive::open_memory(std::span<const char> bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, and it makes no copy: the caller's bytes have to
    // outlive the archive and its streams.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &error);
    // Read before zip_error_fini, which releases the error's contents.
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        // zip_open_from_source takes over the source only when it succeeds, so on failure it is
        // freed here; a null source is ignored.
        zip_source_free(source);
        fail({}, zip_reason(code));
    }
    return ZipArchive(archive);
}

bool ZipArchive::has(std::string_view name, bool any_case) const
{
    return zip_name_locate(archive_.get(), std::string(name).c_str(), any_case ? ZIP_FL_NOCASE : 0) >= 0;
}

ZipEntryStream ZipArchive::open(std::string_view name, const EntryLimits& limits, std::string label,
                                bool any_case) const
{
    const std::string entry(name);
    const zip_int64_t index = zip_name_locate(archive_.get(), entry.c_str(), any_case ? ZIP_FL_NOCASE : 0);
    if (index < 0)
        fail(label, "falta " + entry + " en el libro");
    zip_stat_t stat;
    if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        fail(label, zip_reason(zip_error_code_zip(zip_get_error(archive_.get()))));
    // Tested before the entry is opened, so that the message speaks of the password. The valid
    // bits say which fields of stat libzip has filled in.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        fail(label, entry + " " + zip_reason(ZIP_ER_NOPASSWD));
    // Refuses early on the declared size alone; inflate() repeats the test on real bytes, as the
    // declared size may be absent or wrong. The shift turns bytes into MiB: 67108864 >> 20 is 64.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > limits.max_size)
        fail(label, entry + " ocupa más de " + std::to_string(limits.max_size >> 20) +
                        " MiB descomprimido");
    zip_file_t* file = zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr)
        fail(label, entry + ": " + zip_reason(zip_error_code_zip(zip_get_error(archive_.get()))));
    // An unknown compressed size counts as 0, so inflate() refuses such an entry once it is past
    // ratio_from and has given at least max_ratio bytes.
    const std::uint64_t compressed = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    ZipEntryStream stream(std::make_unique<ZipEntryStream::Entry>(ZipEntryStream::Entry{
        std::unique_ptr<zip_file, ZipEntryStream::Entry::Close>(file), compressed, limits,
        label.empty() ? entry : label + " (" + entry + ")"}));
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size >= inflate_ahead_from) {
        // The lambda keeps the address of the Entry on the heap, not of the stream, so moving the
        // stream leaves it valid. The Entry must live as long as ahead_ may call it.
        ZipEntryStream::Entry* inflated = stream.entry_.get();
        stream.ahead_ = std::make_unique<BytesAhead>(
            [inflated](char* buffer, std::size_t capacity) { return inflated->inflate(buffer, capacity); });
    }
    return stream;
}

ZipEntryStream::ZipEntryStream(std::unique_ptr<Entry> entry) : entry_(std::move(entry))
{
}

// Defaulted here, where Entry is a complete type, because unique_ptr needs that to destroy one.
ZipEntryStream::ZipEntryStream(ZipEntryStream&&) noexcept = default;
ZipEntryStream& ZipEntryStream::operator=(ZipEntryStream&&) noexcept = default;
ZipEntryStream::~ZipEntryStream() = default;

const std::string& ZipEntryStream::label() const
{
    return entry_->label;
}

std::size_t ZipEntryStream::read(char* buffer, std::size_t capacity)
{
    // With ahead_ present, only it may call inflate(): a direct call as well would take bytes out
    // of its sequence.
    return ahead_ ? ahead_->read(buffer, capacity) : entry_->inflate(buffer, capacity);
}

// Returns 0 at the end of the entry. The limits are tested after each read, so the total can pass
// them by at most one buffer before the throw.
std::size_t ZipEntryStream::Entry::inflate(char* buffer, std::size_t capacity)
{
    const zip_int64_t got = zip_fread(file.get(), buffer, capacity);
    if (got < 0)
        fail(label, zip_reason(zip_error_code_zip(zip_file_get_error(file.get()))));
    inflated += static_cast<std::uint64_t>(got);
    if (inflated > limits.max_size)
        fail(label, "ocupa más de " + std::to_string(limits.max_size >> 20) +
                        " MiB descomprimido; no se lee un libro tan grande");
    // Dividing avoids the overflow that compressed_size * max_ratio could give. With a ratio of
    // 100 and 1000 compressed bytes, 100099 inflated bytes still pass (1000 > 1000 is false) and
    // 100100 do not. Up to ratio_from the ratio is not tested, so small, very repetitive entries
    // are accepted.
    if (inflated > limits.ratio_from && inflated / limits.max_ratio > compressed_size)
        fail(label, "se descomprime a más de " + std::to_string(limits.max_ratio) +
                        " veces su tamaño (¿una bomba zip?); no se lee");
    return static_cast<std::size_t>(got);
}

} // namespace tarvello::workbook
