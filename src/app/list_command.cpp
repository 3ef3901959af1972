#include "app/list_command.h"

#include "app/fd_output.h"
#include "app/list_defaults.h"
#include "app/list_input.h"
#include "app/list_report.h"
#include "pricelist/price_list.h"
#include "settings/file_replace.h"

#include <QString>

#include <cstring>
#include <iostream>

#include <unistd.h>

namespace tarvello {

namespace {

pricelist::PriceListOptions engine_options(const ListOptions& options, const ListDefaults& defaults)
{
    pricelist::PriceListOptions engine;
    engine.read.delimiter = options.separator.value_or('\0');
    if (options.decimal)
        engine.read.decimal = *options.decimal == DecimalMark::coma ? pricelist::DecimalChoice::comma
                                                                    : pricelist::DecimalChoice::point;
    engine.read.cost_column = options.cost_column.value_or(std::string());
    engine.defaults = {defaults.comision, defaults.iva, defaults.descuento};
    engine.output = options.rfc4180 ? pricelist::OutputDialect::rfc4180
                                    : pricelist::OutputDialect::spreadsheet;
    return engine;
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

// Prices the list into one output. The first run reports its rows; a run again from the
// start, which the in-place rewrite of a replace may ask for, meets the same rows and
// says nothing of them twice.
class ListRun {
public:
    ListRun(ListInput& input, const pricelist::PriceListOptions& options)
        : input_(input),
          options_(options),
          report_(std::cerr, input.display_name, ::isatty(STDERR_FILENO) == 1)
    {
    }

    // Writes the priced list to fd; false with errno set when the output failed.
    bool write_to(int fd)
    {
        const bool first_run = runs_++ == 0;
        input_.stream.clear();
        input_.stream.seekg(0);
        FdOutput out(fd);
        try {
            pricelist::run_price_list(
                input_.stream, out, options_,
                [&](const pricelist::RowError& error) {
                    if (first_run)
                        report_.row_not_priced(error.line, error.message());
                },
                [&](const pricelist::Progress& progress) {
                    report_.progress(progress.bytes, progress.total_bytes, progress.rows);
                });
        } catch (const pricelist::PriceListError&) {
            // The engine's failure when the output went bad; the output's own errno says why.
            if (out.finish())
                throw;
            return false;
        }
        return out.finish();
    }

    // Ends the report; the exit status of a run that wrote its output.
    int finish()
    {
        report_.finish();
        return report_.rows_not_priced() == 0 ? 0 : 1;
    }

private:
    ListInput& input_;
    const pricelist::PriceListOptions& options_;
    ListReport report_;
    int runs_ = 0;
};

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
        return fail(*problem);
    const ListDefaults defaults = read_list_defaults(options);
    const pricelist::PriceListOptions engine = engine_options(options, defaults);
    ListRun run(input, engine);
    std::string problem;
    try {
        if (!options.output) {
            if (!run.write_to(STDOUT_FILENO))
                problem = "salida estándar: " + std::string(std::strerror(errno));
        } else {
            replace_file_contents(QString::fromStdString(*options.output),
                                  [&run](int fd) { return run.write_to(fd); });
        }
    } catch (const pricelist::PriceListError& error) {
        problem = input.display_name + ": " + whole_list_problem(error, defaults);
    } catch (const FileReplaceError& error) {
        problem = *options.output + ": " + error.step.toString().toStdString() + ": "
                  + std::strerror(error.error);
    } catch (const std::exception& error) {
        problem = input.display_name + ": " + error.what();  // out of memory, say
    }
    // The report ends first, so a failure's line never lands on the progress line.
    const int status = run.finish();
    return problem.empty() ? status : fail(problem);
}

}  // namespace tarvello
