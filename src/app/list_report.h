#pragma once

// What the list command says on standard error while it runs: the rows it cannot price,
// the first few of them one per line ("FILE:LINE: reason" for CSV, "FILE: hoja ..., fila
// N, columna C: reason" for a workbook) and then how many more, in a run with commercial
// prices how many rows are flagged at the end, and, on a terminal, the progress of a long
// run on one line that is rewritten in place and
// cleared at the end.

#include "core/shopper_price.h"

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace tarvello {

class ListReport {
public:
    // Rows past shown_rows are counted, not shown. show_progress is for a terminal only.
    ListReport(std::ostream& errors, std::string file_name, bool show_progress,
               std::uint64_t shown_rows = 20);

    // A row that cannot be priced, as one line that says where it is (listio's
    // row_error_line): "PRODUCTOS.csv:12: columna \"coste\": no se puede leer \"12,5,0\"".
    void row_not_priced(std::string_view located_reason);

    // How far the run is; drawn at most a few times a second, and only once the run has
    // taken long enough for a user to wonder. A total of 0 (not known) shows the rows only.
    void progress(std::uint64_t bytes_done, std::uint64_t bytes_total, std::uint64_t rows_done);

    // A priced row flagged at the shopper's price; counting them makes finish() say how many.
    // count_flags() alone says there were none.
    void row_flagged(PriceFlag flag);
    void count_flags() { count_flags_ = true; }

    // Clears the progress line and says how many rows were not shown, if any; when flags
    // are counted, "PRODUCTOS.csv: 3 filas con aviso (1 pérdida, 2 bajo el margen mínimo)".
    void finish();

    std::uint64_t rows_not_priced() const { return rows_not_priced_; }

private:
    void clear_progress();

    std::ostream& errors_;
    std::string file_name_;
    bool show_progress_;
    std::uint64_t shown_rows_;
    std::uint64_t rows_not_priced_ = 0;
    std::uint64_t flagged_loss_ = 0, flagged_below_minimum_ = 0;
    bool count_flags_ = false;
    bool progress_drawn_ = false;
    std::chrono::steady_clock::time_point next_draw_;
};

}  // namespace tarvello
