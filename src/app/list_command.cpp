#include "app/list_command.h"

#include "app/list_defaults.h"
#include "app/list_report.h"
#include "listio/list_input.h"
#include "listio/list_output.h"
#include "listio/list_records.h"
#include "pricelist/price_list.h"

#include <iostream>
#include <memory>

#include <unistd.h>

namespace tarvello {

namespace {

pricelist::ReadOptions read_options(const ListOptions& options)
{
    pricelist::ReadOptions read;
    read.delimiter = options.separator.value_or('\0');
    if (options.decimal)
        read.decimal = *options.decimal == DecimalMark::coma ? pricelist::DecimalChoice::comma
                                                             : pricelist::DecimalChoice::point;
    read.cost_column = options.cost_column.value_or(std::string());
    read.target_column = options.target_column.value_or(std::string());
    read.header_line = options.header_line.value_or(0);
    read.comision_column = options.comision_column;
    read.iva_column = options.iva_column;
    read.descuento_column = options.descuento_column;
    return read;
}

pricelist::CommercialOptions commercial_options(const ListOptions& options)
{
    return {options.rule, options.direction.value_or(Direction::up), options.margen_minimo};
}

// How many of a list's first lines are looked at for a header lower down.
constexpr std::size_t header_search_lines = 50;

// For a list without a cost column where the header was not given: the option that names
// the header, when a line further down names a cost column, else both options that could.
std::string cost_column_hint(ListInput& list, const ListOptions& options)
{
    std::uint64_t line = 0;
    try {
        line = preview_list_input(list, options.separator.value_or('\0'), header_search_lines)
                   .likely_header_line;
    } catch (const pricelist::PriceListError&) {
    }
    if (line > 1)
        return " (la cabecera parece estar en la línea " + std::to_string(line)
               + ": --fila-cabecera " + std::to_string(line) + ")";
    return " (indique la del coste con --columna-coste NOMBRE, o la línea de la cabecera con "
           "--fila-cabecera N)";
}

// One line for a list that cannot be priced at all, with what the user can do about it.
std::string whole_list_problem(const pricelist::PriceListError& error, ListInput& list,
                               const ListOptions& options, const ListDefaults& defaults)
{
    std::string line = error.what();
    if (dynamic_cast<const pricelist::AmbiguousDecimals*>(&error) != nullptr)
        return line + " con --decimal coma o --decimal punto";
    // No cost column found by its names: it may have another, or the header be further down.
    if (dynamic_cast<const pricelist::MissingColumn*>(&error) != nullptr && !options.cost_column
        && !options.header_line)
        return line + cost_column_hint(list, options);
    // A percentage neither an option nor data.json gave: say why data.json did not.
    if (dynamic_cast<const pricelist::MissingDefault*>(&error) != nullptr
        && !defaults.settings_problem.empty())
        line += " (" + defaults.settings_problem + ")";
    return line;
}

int fail(const std::string& line)
{
    std::cerr << "tarvello: " << line << std::endl;
    return 2;
}

}  // namespace

int run_price_list(const ListOptions& options)
{
    if (auto problem = output_overwrites_input(options.input, options.output))
        return fail(*problem);
    ListInput input;
    if (auto problem = open_list_input(options.input, input))
        return fail(input.display_name + ": " + *problem);
    input.sheet = options.sheet.value_or(std::string());
    const ListDefaults defaults = read_list_defaults(options);

    PricedListJob job;
    job.defaults = {defaults.comision, defaults.iva, defaults.descuento};
    job.commercial = commercial_options(options);
    job.dialect = options.rfc4180 ? pricelist::OutputDialect::rfc4180
                                  : pricelist::OutputDialect::spreadsheet;
    job.kind = output_kind_for(options.output);
    pricelist::ListLayout layout;
    try {
        layout = analyse_list(input, read_options(options));
        pricelist::check_defaults(layout, job.defaults);
    } catch (const pricelist::PriceListError& error) {
        return fail(input.display_name + ": " + whole_list_problem(error, input, options, defaults));
    }
    job.layout = &layout;
    job.records = [&] { return open_list_records(input, layout); };
    ListReport report(std::cerr, input.display_name, ::isatty(STDERR_FILENO) == 1);
    job.handlers.on_row_error = [&](const pricelist::RowError& error) {
        report.row_not_priced(row_error_line(input.display_name, layout, error));
    };
    if (pricelist::has_commercial_columns(layout, job.commercial))
        report.count_flags();
    job.handlers.on_flagged_row = [&report](PriceFlag flag) { report.row_flagged(flag); };
    job.handlers.on_progress = [&report](const pricelist::Progress& progress) {
        report.progress(progress.source.done, progress.source.total, progress.rows);
    };

    std::string problem;
    try {
        if (auto output_problem = write_priced_list(options.output, job))
            problem = options.output.value_or("salida estándar") + ": " + *output_problem;
    } catch (const std::exception& error) {
        problem = input.display_name + ": " + error.what();  // out of memory, say
    }
    // The report ends first, so a failure's line never lands on the progress line.
    report.finish();
    if (!problem.empty())
        return fail(problem);
    return report.rows_not_priced() == 0 ? 0 : 1;
}

}  // namespace tarvello
