// Writes the sample list as lista.xlsx and lista.ods into a folder, and what every cell
// holds as expected.json, for calc_workbook_check.py to compare with what Calc reads.
// Usage: workbook_sample DIR

#include "workbook/ods_writer.h"
#include "workbook/xlsx_writer.h"
#include "workbook/sample_list.h"

#include <charconv>
#include <fstream>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace tarvello::workbook;

std::string json_string(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// to_chars gives the shortest digits that read back as the same double, so 0.1 + 0.2 is written as
// 0.30000000000000004 and can be compared exactly. The value must be finite, since JSON has no
// infinity or NaN.
std::string json_number(double value)
{
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string json_cell(const Cell& cell)
{
    // Indexed by the enum's value, so the order must follow Cell::Kind; a kind added there needs
    // its name here. The same holds for the two tables in expected_json.
    static constexpr const char* kinds[] = {"empty", "number", "text", "boolean", "date_time", "error"};
    return std::string("{\"kind\": \"") + kinds[static_cast<int>(cell.kind)] + "\", \"number\": "
           + json_number(cell.number) + ", \"text\": " + json_string(cell.text) + "}";
}

std::string expected_json(const test::SampleList& list)
{
    static constexpr const char* styles[] = {"plain", "loss", "not_priced", "below_minimum"};
    static constexpr const char* shown[] = {"general", "two_decimals", "one_decimal"};
    // The name goes through sheet_name because the list's own title, "Tarifa 2024/25", has a
    // slash, which Excel does not allow in sheet names.
    std::string json = "{\"sheet\": " + json_string(sheet_name(list.sheet)) + ",\n \"unpriced_sheet\": "
                       + json_string(unpriced_sheet_name) + ",\n \"columns\": [";
    for (std::size_t i = 0; i < list.columns.size(); ++i)
        json += std::string(i ? ", " : "") + "{\"header\": " + json_string(list.columns[i].header)
                + ", \"shown\": \"" + shown[static_cast<int>(list.columns[i].shown)] + "\"}";
    json += "],\n \"rows\": [";
    // Separators are written before each element except the first, so an empty list still gives
    // valid JSON.
    for (std::size_t r = 0; r < list.rows.size(); ++r) {
        json += std::string(r ? ",\n  " : "\n  ") + "{\"style\": \""
                + styles[static_cast<int>(list.rows[r].style)] + "\", \"cells\": [";
        for (std::size_t c = 0; c < list.rows[r].cells.size(); ++c)
            json += (c ? ", " : "") + json_cell(list.rows[r].cells[c]);
        json += "]}";
    }
    json += "],\n \"unpriced\": [";
    for (std::size_t i = 0; i < list.unpriced.size(); ++i)
        json += std::string(i ? ", " : "") + "[" + std::to_string(list.unpriced[i].row) + ", "
                + json_string(list.unpriced[i].reason) + "]";
    return json + "]}\n";
}

// Works for any writer that can be constructed from a descriptor and a folder and that
// write_sample accepts.
template <typename Writer>
void write_file(const std::string& dir, const char* name, const test::SampleList& list)
{
    const std::string path = dir + "/" + name;
    // O_TRUNC replaces the file of an earlier run, so no old bytes remain behind a shorter result.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error(path + ": cannot create");
    Writer writer(fd, dir);
    // write_sample ends with finish(), so that call has been made before the descriptor is closed.
    test::write_sample(writer, list);
    ::close(fd);
}

} // namespace

// Exit status 2 means wrong usage and 1 a failure while writing, which lets a calling script tell
// them apart.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: workbook_sample DIR\n";
        return 2;
    }
    try {
        // Both workbooks and the JSON come from this one list, so a difference found later lies in
        // a writer or in how the file was read, not in the data.
        const test::SampleList list = test::sample_list();
        write_file<XlsxWriter>(argv[1], "lista.xlsx", list);
        write_file<OdsWriter>(argv[1], "lista.ods", list);
        std::ofstream(std::string(argv[1]) + "/expected.json") << expected_json(list);
    } catch (const std::exception& error) {
        std::cerr << "workbook_sample: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
