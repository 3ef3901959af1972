#include "pricelist/result_columns.h"

namespace tarvello::pricelist {

void append_cell_text(std::string& out, const ResultCell& cell, char decimal_mark)
{
    switch (cell.type) {
    case ResultCell::Type::number:
        append_number_in_mark(out, cell.number, cell.form, decimal_mark);
        break;
    case ResultCell::Type::text:
        out += cell.text;
        break;
    case ResultCell::Type::empty:
        break;
    }
}

} // namespace tarvello::pricelist
