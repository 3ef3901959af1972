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
    return read;
}

// One line for a list that cannot be priced at all, with what the user can do about it.
std::string whole_list_problem(const pricelist::PriceListError& error, const ListDefaults& defaults)
{
    std::string line = error.what();
    if (dynamic_cast<const pricelist::AmbiguousDecimals*>(&error) != nullptr)
        return line + " con --decimal coma o --decimal punto";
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
    job.dialect = options.rfc4180 ? pricelist::OutputDialect::rfc4180
                                  : pricelist::OutputDialect::spreadsheet;
    job.kind = output_kind_for(options.output);
    pricelist::ListLayout layout;
    try {
        layout = analyse_list(input, read_options(options));
        pricelist::check_defaults(layout, job.defaults);
    } catch (const pricelist::PriceListError& error) {
        return fail(input.display_name + ": " + whole_list_problem(error, defaults));
    }
    job.layout = &layout;
    job.records = [&] { return open_list_records(input, layout); };
    ListReport report(std::cerr, input.display_name, ::isatty(STDERR_FILENO) == 1);
    job.handlers.on_row_error = [&](const pricelist::RowError& error) {
        report.row_not_priced(row_error_line(input.display_name, layout, error));
    };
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
