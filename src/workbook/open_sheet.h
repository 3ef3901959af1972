#pragma once

// Opening a workbook's sheet, the reader picked by the file's content, not its name.

#include "workbook/sheet_reader.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tarvello::workbook {

// Opens the sheet `sheet` names (sheet_choice.h) of the workbook at `path`: a zip holding
// xl/workbook.xml is .xlsx, one whose mimetype is application/vnd.oasis.opendocument.spreadsheet
// is .ods (unless its manifest says its parts are encrypted: protected by a password). Anything
// else is refused: an OLE compound file (D0 CF 11 E0) holding an
// EncryptedPackage as a workbook protected by a password, another one as a legacy .xls to be
// saved as .xlsx or .ods, any other file as not a workbook.
std::unique_ptr<SheetReader> open_sheet(const std::string& path, std::string_view sheet = {});
// The same over a workbook's bytes in memory, which must outlive the reader.
std::unique_ptr<SheetReader> open_sheet_in_memory(std::span<const char> bytes, std::string_view sheet = {});

} // namespace tarvello::workbook
