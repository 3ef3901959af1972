// The floor for pricing a list: the program's own reading and writing of the list, the
// same input stream and the same replace of the output file, with no pricing: every row
// written with empty results. run.py times it beside `tarvello --lista`.
// Usage: tarvello_list_floor INPUT OUTPUT

#include "files/fd_output.h"
#include "files/file_replace.h"
#include "pricelist/list_analysis.h"
#include "pricelist/price_list_writer.h"

#include <QString>

#include <fstream>
#include <iostream>

namespace {

bool copy_list(std::istream& in, int fd)
{
    using namespace tarvello::pricelist;
    tarvello::FdOutput out(fd);
    const ListLayout layout = analyse_price_list(in, {});
    CsvReader records = open_records(in, layout);
    PriceListWriter writer(out, layout, OutputDialect::spreadsheet, {});
    writer.write_header();
    PricedRow unpriced;
    unpriced.status = PricedRow::Status::not_priced;
    Record record;
    while (records.next(record))
        writer.write_row(record, unpriced);
    return out.finish();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: tarvello_list_floor INPUT OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "tarvello_list_floor: cannot open " << argv[1] << '\n';
        return 2;
    }
    try {
        tarvello::replace_file_contents(QString::fromLocal8Bit(argv[2]),
                                        [&in](int fd, tarvello::WriteTarget) { return copy_list(in, fd); });
    } catch (const std::exception& error) {
        std::cerr << "tarvello_list_floor: " << error.what() << '\n';
        return 1;
    } catch (const tarvello::FileReplaceError& error) {
        std::cerr << "tarvello_list_floor: " << error.step.toString().toStdString() << '\n';
        return 1;
    }
    return 0;
}
