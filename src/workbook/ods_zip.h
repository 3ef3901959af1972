#pragma once

// The zip of an OpenDocument file, written by libzip into the file open on fd: "mimetype"
// first and stored, as OpenDocument asks, then the small parts deflated by libzip, then
// the big part already deflated (DeflatedSpool), copied as it is.
//
// fd must be a regular file open for writing, with room from its current offset; the
// zip is written there (libzip seeks back to finish each entry's header) and fd's offset
// is left at its end. Throws WorkbookWriteError with libzip's or the system's reason.

#include "workbook/deflated_spool.h"

#include <span>
#include <string>
#include <string_view>

namespace tarvello::workbook {

struct ZipPart {
    std::string name;
    std::string data;
};

void write_ods_zip(int fd, std::string_view mimetype, std::span<const ZipPart> parts,
                   std::string_view big_part_name, const DeflatedSpool& big_part);

} // namespace tarvello::workbook
