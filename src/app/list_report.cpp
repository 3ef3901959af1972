/*
 * Shares one error stream between lasting lines and a progress line that is redrawn in place.
 * progress_drawn_ records whether that line is on screen, so whatever prints a lasting line clears
 * it first. Call finish() once the run is over and before other messages, as it writes the totals.
 */
#include "app/list_report.h"

namespace tarvello {

namespace {

using namespace std::chrono_literals;
constexpr auto quiet_start = 500ms;  // a run shorter than this shows no progress at all
constexpr auto draw_interval = 200ms;

}  // namespace

ListReport::ListReport(std::ostream& errors, std::string file_name, bool show_progress,
                       std::uint64_t shown_rows)
    : errors_(errors),
      file_name_(std::move(file_name)),
      show_progress_(show_progress),
      shown_rows_(shown_rows),
      next_draw_(std::chrono::steady_clock::now() + quiet_start)
{
}

void ListReport::row_not_priced(std::string_view located_reason)
{
    // Counts before comparing: with a limit of 20 the 20th row is shown, and the 21st only adds to
    // the total that finish() reports.
    if (++rows_not_priced_ > shown_rows_)
        return;
    clear_progress();
    errors_ << located_reason << '\n' << std::flush;
}

void ListReport::progress(std::uint64_t bytes_done, std::uint64_t bytes_total, std::uint64_t rows_done)
{
    if (!show_progress_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_draw_)
        return;
    next_draw_ = now + draw_interval;
    // Goes back to the first column and erases to the end of the line, so a shorter text leaves no
    // remains of a longer one.
    errors_ << "\r\033[K" << file_name_ << ": ";
    if (bytes_total == 0)  // a workbook's sheet, whose length is known only at its end
        errors_ << rows_done << " filas" << std::flush;
    else
        errors_ << bytes_done * 100 / bytes_total << " % (" << rows_done << " filas)" << std::flush;
    progress_drawn_ = true;
}

void ListReport::clear_progress()
{
    if (progress_drawn_)
        errors_ << "\r\033[K";
    progress_drawn_ = false;
}

void ListReport::row_flagged(PriceFlag flag)
{
    // One flagged row is enough to make finish() print the summary, even if count_flags() was not
    // called.
    count_flags_ = true;
    ++(flag == PriceFlag::loss ? flagged_loss_ : flagged_below_minimum_);
}

void ListReport::finish()
{
    clear_progress();
    if (rows_not_priced_ > shown_rows_)
        errors_ << file_name_ << ": … y " << rows_not_priced_ - shown_rows_
                << " filas más sin precio\n";
    if (count_flags_) {
        const std::uint64_t flagged = flagged_loss_ + flagged_below_minimum_;
        errors_ << file_name_ << ": " << flagged << (flagged == 1 ? " fila" : " filas")
                << " con aviso (" << flagged_loss_ << ' ' << flag_words(PriceFlag::loss) << ", "
                << flagged_below_minimum_ << ' ' << flag_words(PriceFlag::below_minimum) << ")\n";
    }
    errors_ << std::flush;
}

}  // namespace tarvello
