#pragma once

// Where the price list comes from and the checks on its files before any row is read.
// The list is read twice (once to learn its columns and separators, once to price it),
// so standard input is first copied to a temporary file that can be read again.

#include <fstream>
#include <optional>
#include <string>

namespace tarvello {

// The list opened for reading, with the name its row errors are reported under.
struct ListInput {
    std::ifstream stream;
    std::string display_name;  // the path as given, or "(entrada estándar)" for "-"
};

// Opens path ("-" for standard input, copied to an unnamed temporary file). Returns the
// open list or one line saying what failed, in Spanish, after the file's name:
// "PRODUCTOS.csv: no existe".
std::optional<std::string> open_list_input(const std::string& path, ListInput& input);

// One line when the output is the list itself (the same file, through any link or path),
// which writing the priced list would destroy, or make grow while it is read (standard
// output appending to the list); nothing otherwise. No output_path: standard output.
std::optional<std::string> output_overwrites_input(const std::string& input_path,
                                                   const std::optional<std::string>& output_path);

}  // namespace tarvello
