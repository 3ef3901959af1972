#include "listio/list_output.h"

#include "files/error_text.h"
#include "files/fd_output.h"
#include "files/file_replace.h"
#include "listio/workbook_output.h"
#include "workbook/ods_writer.h"
#include "workbook/xlsx_writer.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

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

bool ends_with_nocase(std::string_view name, std::string_view ending)
{
    return name.size() >= ending.size()
           && std::equal(ending.begin(), ending.end(), name.end() - static_cast<std::ptrdiff_t>(ending.size()),
                         [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Writes the priced list as a workbook into fd, its writer's temporary files in temp_dir;
// throws WorkbookWriteError when the output failed.
void write_workbook_into(int fd, const PricedListJob& job, const pricelist::RowHandlers& handlers,
                         const std::filesystem::path& temp_dir)
{
    std::unique_ptr<workbook::WorkbookWriter> writer;
    if (job.kind == OutputKind::xlsx)
        writer = std::make_unique<workbook::XlsxWriter>(fd, temp_dir);
    else
        writer = std::make_unique<workbook::OdsWriter>(fd, temp_dir);
    WorkbookOutput output(*writer, *job.layout, job.commercial);
    const std::unique_ptr<pricelist::RecordSource> records = job.records();
    pricelist::price_records(*records, *job.layout, job.defaults, job.commercial, output, handlers);
    output.finish();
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

OutputKind output_kind_for(const std::optional<std::string>& output_path)
{
    if (output_path && ends_with_nocase(*output_path, ".xlsx"))
        return OutputKind::xlsx;
    if (output_path && ends_with_nocase(*output_path, ".ods"))
        return OutputKind::ods;
    return OutputKind::csv;
}

std::optional<std::string> write_priced_list(const std::optional<std::string>& output_path,
                                             const PricedListJob& job)
{
    bool first_writing = true;
    const ContentsWriter write = [&](int fd, WriteTarget target) {
        const pricelist::RowHandlers handlers = handlers_for(job, first_writing, target);
        first_writing = false;
        if (job.kind == OutputKind::csv || !output_path)
            return write_into(fd, job, handlers);
        // The output's folder has to have room for the workbook anyway, where a system /tmp
        // may be a small memory file system; a folder that refused the new file refuses
        // these too, so a rewrite in place takes the system's temporary folder.
        const std::filesystem::path folder = std::filesystem::path(*output_path).parent_path();
        write_workbook_into(fd, job, handlers,
                            target == WriteTarget::in_place ? std::filesystem::temp_directory_path()
                            : folder.empty()                 ? std::filesystem::path(".")
                                                             : folder);
        return true;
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
    } catch (const workbook::WorkbookWriteError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

}  // namespace tarvello
