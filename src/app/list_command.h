#pragma once

// `tarvello --lista FICHERO`: prices every row of a product list and writes the priced list
// to standard output or, with -o, to a file replaced whole once complete. Needs no display
// and no Qt application object.

#include "app/list_options.h"

namespace tarvello {

// Runs the command. Rows that cannot be priced are reported on standard error as
// "FILE:LINE: reason" (the first 20, then how many more); a file or usage problem is one
// line there. Returns the exit status: 0 when every row was priced, 1 when some were not,
// 2 when the list could not be priced at all (nothing is written to -o's file then).
int run_price_list(const ListOptions& options);

}  // namespace tarvello
