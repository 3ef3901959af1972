// The floor for pricing a list: the program's own reading and writing of the list, the
// same input stream and the same replace of the output file, with no pricing. run.py
// times it beside `tarvello --lista`.
// Usage: tarvello_list_floor INPUT OUTPUT

#include "app/fd_output.h"
#include "pricelist/price_list.h"
#include "settings/file_replace.h"

#include <QString>

#include <fstream>
#include <iostream>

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
        tarvello::replace_file_contents(QString::fromLocal8Bit(argv[2]), [&in](int fd) {
            tarvello::FdOutput out(fd);
            tarvello::pricelist::copy_price_list(in, out, {});
            return out.finish();
        });
    } catch (const std::exception& error) {
        std::cerr << "tarvello_list_floor: " << error.what() << '\n';
        return 1;
    } catch (const tarvello::FileReplaceError& error) {
        std::cerr << "tarvello_list_floor: " << error.step.toString().toStdString() << '\n';
        return 1;
    }
    return 0;
}
