#pragma once
// One cell of a workbook as a reader hands it over and a writer takes it.
#include <string>
namespace tarvello::workbook {
struct Cell {
    enum class Kind { empty, number, text, boolean, date_time, error };
    Kind kind = Kind::empty;
    double number = 0;  // number; boolean as 0 or 1; date_time as the serial day number
    std::string text;   // text (UTF-8); an error cell's code, such as "#DIV/0!"
    bool percent = false;  // a number shown as a percentage: 0.21 shown as 21 %
};
} // namespace tarvello::workbook
