#pragma once

// Writing a priced list to its output, for the command line and the window alike: a file,
// replaced whole once complete through the crash-safe replace (files/file_replace.h), or
// standard output. The rows are priced and written by the one row loop, price_records, so
// the window saves the bytes the command writes. The output is CSV, or a workbook
// (workbook_output.h) whose writer keeps its temporary files in the output's folder (in
// the system's, TMPDIR or /tmp, when the folder refuses new files and the output is
// rewritten in place).

#include "pricelist/price_list.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarvello {

enum class OutputKind { csv, xlsx, ods };

// The kind an output's name asks for: ".xlsx" and ".ods" in any case, CSV for any other
// name and for standard output. output_kind_for("PRECIOS.ODS") == OutputKind::ods
OutputKind output_kind_for(const std::optional<std::string>& output_path);

// A fresh source of the list's records, from its first data record. The output may be
// written twice (a folder that refuses the new file makes the replace rewrite the file in
// place), so each writing takes a source of its own.
using RecordsFactory = std::function<std::unique_ptr<pricelist::RecordSource>()>;

struct PricedListJob {
    RecordsFactory records;
    const pricelist::ListLayout* layout = nullptr;
    pricelist::DefaultPercentages defaults;
    pricelist::CommercialOptions commercial;
    pricelist::OutputDialect dialect = pricelist::OutputDialect::spreadsheet;  // for CSV
    OutputKind kind = OutputKind::csv;
    // Row errors and flags come from the first writing only, so each is reported once. A stop is
    // honoured while a new file is written, never in place, where it would cut the file.
    pricelist::RowHandlers handlers;
};

// Prices the job's records into the file at output_path, or into standard output when
// there is none. Returns nothing when all of it went out, else why not, one line for the
// caller to put after the output's name: "no se puede crear el fichero nuevo: permiso denegado",
// "no se pudo escribir el libro: ..." (workbook_writer.h).
// Throws pricelist::Stopped when the job's handlers asked to stop; the target is then
// left as it was.
std::optional<std::string> write_priced_list(const std::optional<std::string>& output_path,
                                             const PricedListJob& job);

}  // namespace tarvello
