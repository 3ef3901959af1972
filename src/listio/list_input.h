#pragma once

// Where a price list comes from, for the command line and the window alike, and the checks
// on its file before any row is read. The list is read twice (once to learn its columns
// and separators, once to price it), so standard input is first copied to a temporary file
// that can be read again. A workbook (.xlsx, .ods, or a legacy or protected one, which its
// reader refuses with its own message) is told by its first bytes, whatever its name.

#include "files/posix_fd.h"
#include "listio/record_spool.h"

#include <fstream>
#include <optional>
#include <string>

namespace tarvello {

// The list opened for reading, with the name the command reports it under.
struct ListInput {
    std::ifstream stream;
    std::string display_name;  // the path as given, or "(entrada estándar)" for "-"
    // A zip or OLE file, to be read by the workbook readers (list_records.h) from
    // workbook_path: the path, or the copy of standard input through /proc/self/fd.
    bool workbook = false;
    std::string workbook_path;
    std::string sheet;         // the sheet to read (workbook/sheet_choice.h); empty: the first
    Fd spool;                  // the copy of standard input, kept open for workbook_path
    // The records of the workbook's sheet as the last complete analyse_list read them, for
    // open_list_records to read back (list_records.h).
    std::optional<RecordSpool> sheet_records;
};

// Opens path ("-" for standard input, copied to an unnamed temporary file) and checks that
// it holds text or is a workbook. Returns nothing when the list is open, else why not, in
// Spanish, for the caller to put after the file's name: "no existe", "no hay permiso para
// leerlo", "es una carpeta, no un fichero", "no es un fichero de texto (CSV)".
std::optional<std::string> open_list_input(const std::string& path, ListInput& input);

// True when both paths name one existing file, through any link or path.
bool same_file(const std::string& a, const std::string& b);

// One line when the output is the list itself (the same file, through any link or path),
// which writing the priced list would destroy, or make grow while it is read (standard
// output appending to the list); nothing otherwise. No output_path: standard output.
std::optional<std::string> output_overwrites_input(const std::string& input_path,
                                                   const std::optional<std::string>& output_path);

}  // namespace tarvello
