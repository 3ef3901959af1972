// Writes a generated priced list through one workbook writer, for timing and peak memory:
// ROWS rows of 13 columns (6 of the input, 7 results), one row in 10 a loss, one in 50
// unpriced with its line in "Filas sin precio".
// Usage: workbook_write xlsx|ods ROWS FILE   (the temporary files go beside FILE)

#include "workbook/ods_writer.h"
#include "workbook/xlsx_writer.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace tarvello::workbook;

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: workbook_write xlsx|ods ROWS FILE\n";
        return 2;
    }
    const std::string format = argv[1];
    const std::string_view count_text = argv[2];
    std::uint64_t rows = 0;
    std::from_chars(count_text.data(), count_text.data() + count_text.size(), rows);
    // A bare name such as "lista.xlsx" has an empty parent path; made absolute, its parent is the
    // current directory, which is what the writer is given as its folder.
    const std::filesystem::path file = std::filesystem::absolute(argv[3]);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::cerr << file << ": cannot create\n";
        return 1;
    }
    // The writer lives only inside this block, so it is destroyed before the descriptor is closed
    // below.
    try {
        std::unique_ptr<WorkbookWriter> writer;
        if (format == "xlsx")
            writer = std::make_unique<XlsxWriter>(fd, file.parent_path());
        else
            writer = std::make_unique<OdsWriter>(fd, file.parent_path());
        std::vector<Column> columns = {{"referencia"}, {"descripción"}, {"coste"}, {"comisión"}, {"iva"}, {"descuento"}};
        for (const char* header : {"Descuento %", "Ganancia", "Subtotal", "Margen de ganancia %",
                                   "Margen sobre costo %", "IVA %", "Precio final"})
            columns.push_back({header, NumberShown::two_decimals});
        // The results start at index 6, so index 9 is "Margen de ganancia %", the one column shown
        // with one decimal.
        columns[9].shown = NumberShown::one_decimal;
        writer->begin_sheet("Tarifa", columns);
        std::vector<Cell> cells(columns.size());
        for (std::uint64_t i = 0; i < rows; ++i) {
            // Costs run from 1.00 to 1000.99 and repeat after 100000 rows; i = 250 gives 3.50.
            const double cost = 1 + static_cast<double>(i % 100000) / 100;
            cells[0] = {Cell::Kind::text, 0, "REF-" + std::to_string(100000 + i)};
            cells[1] = {Cell::Kind::text, 0, "Producto de prueba número " + std::to_string(i)};
            cells[2] = {Cell::Kind::number, cost, {}};
            cells[3] = {Cell::Kind::number, 30, {}};
            cells[4] = {Cell::Kind::number, 21, {}};
            cells[5] = {Cell::Kind::number, 5, {}};
            // In the order of the seven result headers, as plain multiples of the cost: a cost of
            // 100 gives a "Ganancia" of 43 and a "Precio final" of 173.
            const double results[] = {5, cost * 0.43, cost * 1.43, 30, 42.86, cost * 0.3, cost * 1.73};
            for (std::size_t r = 0; r < 7; ++r)
                cells[6 + r] = {Cell::Kind::number, results[r], {}};
            // Rows 7, 57, 107... are unpriced; their i % 10 is 7, so none of them is also a loss
            // row.
            const bool unpriced = i % 50 == 7;
            writer->write_row(cells, unpriced ? RowStyle::not_priced : i % 10 == 3 ? RowStyle::loss : RowStyle::plain);
            // i counts from 0 and the header takes the first row, so i = 7 is reported as row 9.
            if (unpriced)
                writer->write_unpriced(i + 2, "columna \"coste\": está vacía");
        }
        writer->finish();
    } catch (const WorkbookWriteError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    // A write error may only show up when the descriptor is closed, so a failed close also gives
    // status 1.
    return ::close(fd) == 0 ? 0 : 1;
}
