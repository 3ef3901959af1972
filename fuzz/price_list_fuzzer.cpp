// Any bytes as a product list, priced with every default given, its header on one of its
// first lines. Besides never crashing, the list is either refused with a one-line reason or
// written whole: the banner above the header as it was, every record the engine reads
// again with the same fields (but an earlier pricing's results, written anew), and the
// summary adds up. The preview of the same bytes never crashes either.

#include "pricelist/list_preview.h"
#include "pricelist/price_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace tarvello::pricelist;

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "price list: %s\n", what);
    std::abort();
}

// The records of the input, as the engine reads them, against those of its output.
void check_every_record_written(const std::string& input, const std::string& output,
                                const ListLayout& layout, char out_delimiter, std::uint64_t rows)
{
    std::istringstream in(input);
    CsvReader read = open_records(in, layout);
    std::istringstream out(output);
    CsvDialect written;
    written.byte_order_mark = output.starts_with("\xEF\xBB\xBF");
    written.delimiter = out_delimiter;
    written.banner_lines = layout.banner.size();
    CsvReader reread(out, written);
    Record original, copy;
    if (!reread.next(copy) || copy.size() != layout.headers.size() + result_headers.size())
        fail("the header is not written with the result columns");
    if (reread.banner() != layout.banner)
        fail("the banner changed on the way through");
    const std::size_t width = layout.headers.size();
    const std::size_t skipped = layout.previous_results;
    std::uint64_t count = 0;
    while (read.next(original)) {
        ++count;
        if (!reread.next(copy))
            fail("a record is missing from the output");
        // The list's own fields (filled up to the header), those past an earlier pricing's
        // results, then the results.
        const std::size_t kept = original.size() > width + skipped ? original.size() - skipped
                                                                   : width;
        if (copy.size() != kept + result_headers.size())
            fail("a record lost fields");
        for (std::size_t i = 0; i < original.size(); ++i) {
            if (i >= width && i < width + skipped)
                continue;
            if (copy.field(i < width ? i : i - skipped) != original.field(i))
                fail("a field changed on the way through");
        }
    }
    if (reread.next(copy))
        fail("the output has more records than the input");
    if (count != rows)
        fail("the summary counts other rows than were read");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    PriceListOptions options;
    options.defaults = {30.0, 21.0, 0.0};
    // The last byte picks the output dialect, so both are written, and the header's line.
    if (size > 0 && (data[size - 1] & 1))
        options.output = OutputDialect::rfc4180;
    if (size > 0)
        options.read.header_line = (data[size - 1] >> 1) & 3;
    {
        std::istringstream preview_in(input);
        try {
            preview_list(preview_in, 0, 20);
        } catch (const PriceListError&) {
        }
    }

    std::istringstream in(input);
    std::ostringstream out;
    std::uint64_t errors = 0;
    PriceListSummary summary;
    try {
        RowHandlers handlers;
        handlers.on_row_error = [&errors](const RowError& error) {
            ++errors;
            if (error.line == 0 || error.message().find('\n') != std::string::npos)
                fail("a row error without its line or on more than one line");
        };
        summary = run_price_list(in, out, options, handlers);
    } catch (const PriceListError& error) {
        if (std::string(error.what()).find('\n') != std::string::npos)
            fail("a list error of more than one line");
        return 0;
    }
    if (summary.rows_read != summary.priced + summary.not_priced + summary.blank)
        fail("the summary does not add up");
    if (errors != summary.not_priced || summary.at_a_loss > summary.priced)
        fail("the summary and the reported errors disagree");

    std::istringstream again(input);
    const ListLayout layout = analyse_price_list(again, options.read);
    const char out_delimiter = options.output == OutputDialect::rfc4180 ? ',' : layout.dialect.delimiter;
    check_every_record_written(input, out.str(), layout, out_delimiter, summary.rows_read);
    return 0;
}
