/*
 * Builds one fixed list in memory and feeds it to a WorkbookWriter, so that different formats can
 * be compared against the same data. The small cell builders fill in Cell values, sample_list()
 * assembles columns, rows and the unpriced reasons, and write_sample() drives the writer through
 * them in the order begin_sheet, rows, finish. Nothing is computed from the list: priced columns
 * are literal numbers, so changing a cost means changing the figures beside it by hand.
 */
#pragma once

// A small priced list holding every kind of cell and row style, written by the tests of
// both writers and by workbook_sample for the check with LibreOffice Calc.

#include "workbook/workbook_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvello::workbook::test {

struct SampleRow {
    std::vector<Cell> cells;
    RowStyle style;
};

// The row is the one in the written sheet, counted from 1 with the header included, not an index
// into SampleList::rows.
struct SampleUnpriced {
    std::uint64_t row;
    std::string reason;
};

struct SampleList {
    std::string sheet;
    std::vector<Column> columns;
    std::vector<SampleRow> rows;
    std::vector<SampleUnpriced> unpriced;
};

inline Cell number(double value) { return {Cell::Kind::number, value, {}}; }
inline Cell text(std::string value) { return {Cell::Kind::text, 0, std::move(value)}; }
// A boolean travels in the number field as 1 or 0; the text stays empty.
inline Cell boolean(bool value) { return {Cell::Kind::boolean, value ? 1.0 : 0.0, {}}; }
// The serial counts days, with the time of day as the fraction: 45000.75 is 18:00 on day 45000,
// and 0.5 is noon with no date.
inline Cell date_time(double serial) { return {Cell::Kind::date_time, serial, {}}; }
inline Cell error(std::string code) { return {Cell::Kind::error, 0, std::move(code)}; }

inline SampleList sample_list()
{
    SampleList list;
    list.sheet = "Tarifa 2024/25";
    for (const char* header : {"referencia", "descripción", "coste", "iva", "alta", "activo"})
        list.columns.push_back({header, NumberShown::general});
    for (const char* header : {"Descuento %", "Ganancia", "Subtotal", "Margen de ganancia %",
                               "Margen sobre costo %", "IVA %", "Precio final"})
        list.columns.push_back({header, NumberShown::two_decimals});
    // Index 9 is "Margen de ganancia %": six general columns take 0 to 5, and it is the fourth of
    // the second group. Adding or moving a header above shifts it.
    list.columns[9].shown = NumberShown::one_decimal;
    // The values are ones that are easily damaged on the way: leading zeros, doubled and outer
    // spaces, tabs, line breaks, XML markup characters, text starting with "=", and 0.1 + 0.2,
    // which needs 17 digits. The COJ-004 row stops after five cells, so rows shorter than the
    // column list are covered as well.
    list.rows = {
        {{text("007"), text("Mesa \"nórdica\" <roble> & pino"), number(149.9), number(21),
          date_time(45000), boolean(true), number(0), number(64.24), number(214.14), number(30),
          number(42.86), number(44.97), number(259.11)},
         RowStyle::plain},
        {{text("SIL-002"), text("  dos  espacios, un\ttabulador "), number(0.1 + 0.2), number(4),
          date_time(45000.75), boolean(false), number(5), number(0.13), number(0.43), number(22.22),
          number(-0.17), number(0.02), number(0.45)},
         RowStyle::plain},
        {{text("LAM-003"), text("Lámpara — latón\nsegunda línea"), number(1234.56), number(10),
          date_time(0.5), boolean(false), number(60), number(-123.46), number(493.82),
          number(-33.333333333333336), number(-60), number(49.38), number(543.2)},
         RowStyle::loss},
        {{text("COJ-004"), text("Cojín ñandú"), text("12,50"), Cell{}, error("#DIV/0!")},
         RowStyle::not_priced},
        {{text("00123"), text("=1+1, texto y no fórmula"), number(7702111111111), number(1e-7),
          number(123456789012345.6), boolean(true), number(0), number(42.86), number(142.86),
          number(30), number(42.86), number(30), number(172.86)},
         RowStyle::below_minimum},
    };
    // Row 5 is COJ-004: fourth in the list, plus one for the header. Its cost is the text "12,50",
    // which the reason quotes.
    list.unpriced = {{5, "columna \"coste\": no se puede leer \"12,50\""}};
    return list;
}

// Writes the list through writer, the unpriced line after its row.
inline void write_sample(WorkbookWriter& writer, const SampleList& list)
{
    writer.begin_sheet(list.sheet, list.columns);
    for (const SampleRow& row : list.rows) {
        writer.write_row(row.cells, row.style);
        // The entries are not matched by their row number; the whole unpriced list is written
        // after a not_priced row. That fits as long as the sample has just one such row.
        if (row.style == RowStyle::not_priced)
            for (const SampleUnpriced& unpriced : list.unpriced)
                writer.write_unpriced(unpriced.row, unpriced.reason);
    }
    writer.finish();
}

} // namespace tarvello::workbook::test
