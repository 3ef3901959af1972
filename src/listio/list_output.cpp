#include "listio/list_output.h"

#include "files/error_text.h"
#include "files/fd_output.h"
#include "files/file_replace.h"

#include <QString>

#include <cerrno>

#include <unistd.h>

namespace tarvello {

namespace {

// The job's handlers for one writing of the output.
pricelist::RowHandlers handlers_for(const PricedListJob& job, bool first_writing, WriteTarget target)
{
    pricelist::RowHandlers handlers = job.handlers;
    if (!first_writing) {
        handlers.on_row_error = nullptr;
        handlers.on_flagged_row = nullptr;
    }
    if (target == WriteTarget::in_place)
        handlers.stop_requested = nullptr;
    return handlers;
}

// Writes the priced list into fd; false with errno set when the output failed.
bool write_into(int fd, const PricedListJob& job, const pricelist::RowHandlers& handlers)
{
    FdOutput out(fd);
    const std::unique_ptr<pricelist::RecordSource> records = job.records();
    pricelist::PriceListWriter writer(out, *job.layout, job.dialect, job.commercial);
    try {
        pricelist::price_records(*records, *job.layout, job.defaults, job.commercial, writer, handlers);
    } catch (const pricelist::PriceListError&) {
        // The loop's failure when the output went bad; the output's own errno says why.
        if (out.finish())
            throw;
        return false;
    }
    return out.finish();
}

}  // namespace

std::optional<std::string> write_priced_list(const std::optional<std::string>& output_path,
                                             const PricedListJob& job)
{
    bool first_writing = true;
    const ContentsWriter write = [&](int fd, WriteTarget target) {
        const bool written = write_into(fd, job, handlers_for(job, first_writing, target));
        first_writing = false;
        return written;
    };
    if (!output_path) {
        if (!write(STDOUT_FILENO, WriteTarget::in_place))
            return error_text(errno);
        return std::nullopt;
    }
    try {
        replace_file_contents(QString::fromStdString(*output_path), write);
    } catch (const FileReplaceError& error) {
        return error.step.toString().toStdString() + ": " + error_text(error.error);
    }
    return std::nullopt;
}

}  // namespace tarvello
