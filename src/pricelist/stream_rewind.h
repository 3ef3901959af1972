#pragma once

// The position a list starts at in its stream, and putting the stream back there: the first
// pass and the preview read a list and leave its stream where they found it.

#include "pricelist/price_list_error.h"

#include <istream>

namespace tarvello::pricelist {

// The stream's position; throws PriceListError for a stream that cannot seek (a pipe).
inline std::istream::pos_type list_origin(std::istream& in)
{
    const std::istream::pos_type origin = in.tellg();
    if (origin == std::istream::pos_type(-1))
        throw PriceListError("la lista no se puede leer dos veces (la entrada no admite posicionarse)");
    return origin;
}

// Puts a stream back at a position when it goes out of scope.
struct StreamRewind {
    std::istream& in;
    std::istream::pos_type at;
    ~StreamRewind()
    {
        in.clear();
        in.seekg(at);
    }
};

} // namespace tarvello::pricelist
