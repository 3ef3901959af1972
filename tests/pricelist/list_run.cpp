/*
 * Runs the engine on a list held in memory and turns both its output and the windows' figures into
 * plain cells, so tests can compare the two. run_list collects output, summary and row errors from
 * one run, and stop_message reuses it for lists that end in an exception. The window functions ask
 * the pricing core for display texts and pass them through cell_of, which strips captions and
 * formatting down to what a list would hold.
 */
#include "pricelist/list_run.h"

#include <gtest/gtest.h>

#include <QString>

#include <fstream>
#include <iterator>
#include <sstream>

namespace tarvello::pricelist::testing {

namespace {

std::string cell_of(const QString& label, const QString& caption, char decimal_mark)
{
    EXPECT_TRUE(label.startsWith(caption)) << label.toStdString();
    const std::string text = label.mid(caption.size()).toStdString();
    // Catches inf and nan by a single letter. The caption is cut first because "Ganancia: " itself
    // holds an n.
    if (text.find_first_of("in") != std::string::npos)
        return {};
    std::string cell;
    // Display texts group with commas and mark decimals with a point, so both are handled in one
    // pass: "+1,234.50" with ',' gives "1234,50". Dropping commas after the replacement would lose
    // the new mark too.
    for (const char c : text)
        if (c != ',' && c != '+')
            cell += c == '.' ? decimal_mark : c;
    return cell;
}

// A line "Caption: %12.34" as a cell: what follows ": ", without "%"; empty for words.
std::string line_cell(const QString& line, char decimal_mark)
{
    const qsizetype colon = line.indexOf(QStringLiteral(": "));
    EXPECT_GE(colon, 0) << line.toStdString();
    QString text = line.mid(colon + 2);
    if (text.startsWith(QLatin1Char('%')))
        text.remove(0, 1);
    return cell_of(text, QString(), decimal_mark);
}

} // namespace

std::array<std::string, 8> window_commercial_cells(const ShopperFigures& figures, char decimal_mark)
{
    const ShopperLines lines = shopper_lines(figures);
    const QString aviso = lines.aviso.isEmpty() ? QString() : lines.aviso.mid(lines.aviso.indexOf(QStringLiteral(": ")) + 2);
    return {line_cell(lines.pvp, decimal_mark), line_cell(lines.base_imponible, decimal_mark),
            line_cell(lines.cuota_iva, decimal_mark), line_cell(lines.ganancia, decimal_mark),
            line_cell(lines.margen, decimal_mark), line_cell(lines.comision, decimal_mark),
            line_cell(lines.coste_maximo, decimal_mark), aviso.toStdString()};
}

std::array<std::string, 7> window_cells(const std::array<std::string, 4>& fields, char decimal_mark)
{
    const std::optional<PriceResult> r = price(read_price_inputs(
        QString::fromStdString(fields[0]), QString::fromStdString(fields[1]),
        QString::fromStdString(fields[2]), QString::fromStdString(fields[3])));
    if (!r)
        return {};
    // The caption follows the loss flag, so a mismatch between flag and text fails the check in
    // cell_of.
    const QString gain = r->loss ? QStringLiteral("Pérdida: ") : QStringLiteral("Ganancia: ");
    return {cell_of(r->margen_descuento, QStringLiteral("Descuento: %"), decimal_mark),
            cell_of(r->ganancia, gain, decimal_mark),
            cell_of(r->subtotal, QStringLiteral("Subtotal: "), decimal_mark),
            cell_of(r->margen_de_ganancia, QStringLiteral("Margen de ganancia: %"), decimal_mark),
            cell_of(r->margen_sobre_costo, QStringLiteral("Margen sobre costo: %"), decimal_mark),
            cell_of(r->margen_iva, QStringLiteral("IVA: %"), decimal_mark),
            cell_of(r->total, QStringLiteral("Precio: "), decimal_mark)};
}

ListRun run_list(std::string_view input, const PriceListOptions& options)
{
    std::istringstream in{std::string(input)};
    std::ostringstream out;
    ListRun run;
    RowHandlers handlers;
    handlers.on_row_error = [&run](const RowError& error) { run.errors.push_back(error); };
    run.summary = run_price_list(in, out, options, handlers);
    run.output = out.str();
    return run;
}

std::string stop_message(std::string_view input, const PriceListOptions& options)
{
    // Only PriceListError becomes a message; another exception reaches the test. A run that
    // returns gives "" even if it reported row errors.
    try {
        run_list(input, options);
    } catch (const PriceListError& error) {
        return error.what();
    }
    return "";
}

Rows read_rows(std::string_view csv, char delimiter)
{
    std::istringstream in{std::string(csv)};
    CsvDialect dialect;
    dialect.byte_order_mark = csv.starts_with("\xEF\xBB\xBF");
    dialect.delimiter = delimiter;
    CsvReader reader(in, dialect);
    Rows rows;
    Record record;
    while (reader.next(record)) {
        std::vector<std::string>& cells = rows.emplace_back();
        // The record is refilled on the next round, so its fields are copied into strings of their
        // own.
        for (std::size_t i = 0; i < record.size(); ++i)
            cells.emplace_back(record.field(i));
    }
    return rows;
}

std::string fixture(std::string_view name)
{
    const std::string path = std::string(TARVELLO_PRICELIST_FIXTURES) + '/' + std::string(name);
    // Binary mode keeps line ends and a byte-order mark as stored; a missing file fails the test
    // and yields an empty string.
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "missing fixture " << path;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

PriceListOptions with_defaults()
{
    PriceListOptions options;
    options.defaults = {30.0, 21.0, 0.0};
    return options;
}

} // namespace tarvello::pricelist::testing
