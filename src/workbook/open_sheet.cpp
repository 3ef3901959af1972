/*
 * Chooses a sheet reader from the leading bytes of a file or buffer. An OLE signature always ends
 * in an exception, whose message depends on whether the directory names an encrypted package. Zip
 * data goes to open_zip, which looks inside the archive to tell .xlsx from .ods and turns away
 * encrypted .ods files before making a reader. Both public functions differ only in how they
 * supply bytes.
 */
#include "workbook/open_sheet.h"

#include "files/error_text.h"
#include "workbook/ods_sheet_reader.h"
#include "workbook/ole_file.h"
#include "workbook/workbook_error.h"
#include "workbook/xlsx_sheet_reader.h"
#include "workbook/xml_parser.h"

#include <cstring>
#include <fstream>

namespace tarvello::workbook {

namespace {

constexpr std::string_view ods_mimetype = "application/vnd.oasis.opendocument.spreadsheet";
constexpr std::string_view protected_workbook =
    "el libro está protegido con contraseña: ábralo en la hoja de cálculo, quítele la contraseña y guárdelo de nuevo";

// Whether an .ods manifest says its parts are encrypted, as a password makes them.
class ManifestHandler final : public XmlHandler {
public:
    bool encrypted = false;
    void start_element(const XmlName& name, const XmlAttributes&) override
    {
        // Once true it stays true, so later elements cannot clear what an earlier one set.
        encrypted = encrypted || name.is("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0", "encryption-data");
    }
    void end_element(const XmlName&) override {}
    void characters(std::string_view) override {}
};

void refuse_encrypted_ods(const ZipArchive& archive)
{
    if (!archive.has("META-INF/manifest.xml"))
        return;
    ManifestHandler manifest;
    XmlParser parser(manifest, archive.open("META-INF/manifest.xml", part_limits, {}));
    // The handler is filled as a side effect of parse(), so the loop has no body and the flag is
    // read only after the whole manifest has been parsed.
    while (parser.parse()) {
    }
    if (manifest.encrypted)
        throw WorkbookError(std::string(protected_workbook));
}

bool is_ods(const ZipArchive& archive)
{
    if (!archive.has("mimetype"))
        return false;
    ZipEntryStream stream = archive.open("mimetype", {256}, {});
    char text[128];
    std::size_t size = 0;
    // Reads may come in parts, so they are gathered until one returns 0. A text filling all 128
    // bytes matches neither accepted form, which are 46 and 55 characters long. The comparison is
    // exact: a trailing newline is enough to fail it.
    while (const std::size_t got = stream.read(text + size, sizeof text - size))
        size += got;
    const std::string_view mimetype(text, size);
    return mimetype == ods_mimetype || mimetype == std::string(ods_mimetype) + "-template";
}

std::unique_ptr<SheetReader> open_zip(ZipArchive archive, std::string_view sheet)
{
    // Checked first, so an archive that also has an .ods mimetype opens as .xlsx. The archive is
    // moved only in a return, which leaves it usable for the checks below.
    if (archive.has("xl/workbook.xml", true))
        return std::make_unique<XlsxSheetReader>(std::move(archive), sheet);
    if (is_ods(archive)) {
        refuse_encrypted_ods(archive);
        return std::make_unique<OdsSheetReader>(std::move(archive), sheet);
    }
    throw WorkbookError("es un zip, pero no un libro .xlsx ni .ods");
}

[[noreturn]] void refuse_ole(const ReadAt& read_at)
{
    if (ole_has_encrypted_package(read_at))
        throw WorkbookError(std::string(protected_workbook));
    throw WorkbookError("es un libro .xls antiguo: ábralo en la hoja de cálculo y guárdelo como .xlsx u .ods");
}

bool is_zip(std::string_view head)
{
    // The second signature is the end record that begins a zip without entries.
    return head.starts_with("PK\x03\x04") || head.starts_with("PK\x05\x06");
}

constexpr std::string_view not_a_workbook = "no es un libro .xlsx ni .ods";

} // namespace

std::unique_ptr<SheetReader> open_sheet(const std::string& path, std::string_view sheet)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw WorkbookError("no se puede abrir: " + error_text(errno));
    char head[8] = {};
    file.read(head, sizeof head);
    // Only the bytes really read are compared, so a file shorter than 8 bytes cannot match on the
    // zero padding.
    const std::string_view start(head, static_cast<std::size_t>(file.gcount()));
    if (start == ole_signature) {
        refuse_ole([&file](std::uint64_t offset, char* out, std::size_t n) -> std::size_t {
            // A read that ran past the end leaves the stream in a failed state, and later seeks
            // and reads would fail too unless it is cleared.
            file.clear();
            file.seekg(static_cast<std::streamoff>(offset));
            file.read(out, static_cast<std::streamsize>(n));
            return static_cast<std::size_t>(file.gcount());
        });
    }
    // Reached only without an OLE signature, because refuse_ole never returns.
    if (!is_zip(start))
        throw WorkbookError(std::string(not_a_workbook));
    file.close();
    return open_zip(ZipArchive::open_file(path), sheet);
}

std::unique_ptr<SheetReader> open_sheet_in_memory(std::span<const char> bytes, std::string_view sheet)
{
    const std::string_view all(bytes.data(), bytes.size());
    if (all.starts_with(ole_signature)) {
        refuse_ole([all](std::uint64_t offset, char* out, std::size_t n) -> std::size_t {
            // string_view::copy throws when the position is past the end, whereas ReadAt promises
            // 0.
            if (offset >= all.size())
                return 0;
            return all.copy(out, n, static_cast<std::size_t>(offset));
        });
    }
    if (!is_zip(all))
        throw WorkbookError(std::string(not_a_workbook));
    return open_zip(ZipArchive::open_memory(bytes), sheet);
}

} // namespace tarvello::workbook
