// How the writers fail: a target they cannot write gets one Spanish line, and their
// temporary files are gone however a writer ends.

#include "workbook/ods_writer.h"
#include "workbook/xlsx_writer.h"
#include "workbook/written_sample.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace tarvello::workbook::test {
namespace {

// Makes both writers fail against real descriptors and compares the exact error text, then looks
// in the scratch folder for leftovers. Format pairs a label for the trace with a factory, so one
// loop puts .xlsx and .ods through the same steps; failure() runs a write and turns the exception
// into a string to compare. The tests own the target descriptors through Fd and lend them to the
// writers. The last test drives XlsxWriter alone up to its limit on the text of one cell.
struct Format {
    const char* name;
    MakeWriter make;
};

const Format formats[] = {
    {"xlsx", [](int fd, const std::filesystem::path& dir) { return std::make_unique<XlsxWriter>(fd, dir); }},
    {"ods", [](int fd, const std::filesystem::path& dir) { return std::make_unique<OdsWriter>(fd, dir); }},
};

// The message of the WorkbookWriteError that writing the sample list into fd throws.
std::string failure(const Format& format, int fd, const std::filesystem::path& temp_dir)
{
    // The writer is made inside the try as well, so an error from its constructor and one from the
    // writing end in the same string.
    try {
        const std::unique_ptr<WorkbookWriter> writer = format.make(fd, temp_dir);
        write_sample(*writer, sample_list());
    } catch (const WorkbookWriteError& error) {
        return error.what();
    }
    ADD_FAILURE() << "nothing failed";
    return {};
}

// Closes its descriptor at scope end, so an ASSERT that returns early leaks none; a negative
// value, from an open that failed, is left alone.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

TEST(WriterFailures, TargetsThatCannotTakeAWorkbook)
{
    ScratchFolder folder;
    const std::filesystem::path existing = folder.path() / "lista";
    // The temporary Fd closes at the end of this statement; it is here only to create the empty
    // file that the opens below, without O_CREAT, rely on.
    Fd(::open(existing.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    for (const Format& format : formats) {
        SCOPED_TRACE(format.name);
        const Fd read_only(::open(existing.c_str(), O_RDONLY | O_CLOEXEC));
        EXPECT_EQ(failure(format, read_only.get(), folder.path()),
                  "no se pudo escribir el libro: el fichero de destino: el fichero no está abierto para escribir");
        int pipe_ends[2];
        ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
        const Fd reader(pipe_ends[0]), writer(pipe_ends[1]);
        EXPECT_EQ(failure(format, writer.get(), folder.path()),
                  "no se pudo escribir el libro: el fichero de destino: no es un fichero normal"
                  " (una tubería no se puede recorrer)");
        // /dev/full opens and seeks like a file but fails each write with ENOSPC, which gives a
        // full disk without filling one.
        const Fd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
        EXPECT_EQ(failure(format, full.get(), folder.path()),
                  "no se pudo escribir el libro: el fichero: no queda espacio en el disco");
        // Never created, so the target is good here and the temporary folder is the one thing
        // wrong.
        const std::filesystem::path missing = folder.path() / "no-existe";
        const Fd target(::open(existing.c_str(), O_WRONLY | O_CLOEXEC));
        EXPECT_EQ(failure(format, target.get(), missing),
                  "no se pudo escribir el libro: no se pudo crear un fichero temporal en " + missing.string()
                      + ": no existe el fichero o la carpeta");
    }
}

// libxlsxwriter and OdsWriter keep the sheet in temporary files; whether the workbook is
// finished, fails on a full disk or is dropped half-way, none is left on disk or open.
TEST(WriterFailures, TemporaryFilesGoOnEveryPath)
{
    enum class End { finished, disk_full, dropped };
    for (const Format& format : formats) {
        for (const End end : {End::finished, End::disk_full, End::dropped}) {
            SCOPED_TRACE(std::string(format.name) + " " + std::to_string(static_cast<int>(end)));
            ScratchFolder folder;
            const std::filesystem::path file = folder.path() / "lista";
            {
                const Fd target(end == End::disk_full ? ::open("/dev/full", O_WRONLY | O_CLOEXEC)
                                                      : ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
                // Declared after target and so destroyed before it: the descriptor is still open
                // while the writer cleans up.
                const std::unique_ptr<WorkbookWriter> writer = format.make(target.get(), folder.path());
                const SampleList list = sample_list();
                writer->begin_sheet(list.sheet, list.columns);
                for (int i = 0; i < 1000; ++i)
                    writer->write_row(list.rows[static_cast<std::size_t>(i) % list.rows.size()].cells, RowStyle::plain);
                writer->write_unpriced(5, "sin coste");
                EXPECT_FALSE(open_files_in(folder.path()).empty());  // the writer's own, while it works
                if (end == End::finished)
                    writer->finish();
                if (end == End::disk_full) {
                    EXPECT_THROW(writer->finish(), WorkbookWriteError);
                }
            }
            // The block has ended, so writer and target are both destroyed; a file deleted but
            // still open would show up here.
            EXPECT_EQ(open_files_in(folder.path()), std::vector<std::string>{});
            const std::vector<std::string> left = folder.names();
            // lista is the target itself, created by open even when the writer is dropped; the
            // full-disk case wrote to a device and never made it.
            EXPECT_EQ(left, end == End::disk_full ? std::vector<std::string>{} : std::vector<std::string>{"lista"});
        }
    }
}

TEST(WriterFailures, XlsxTextLongerThanACellHolds)
{
    ScratchFolder folder;
    const Fd target(::open((folder.path() / "lista.xlsx").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    XlsxWriter writer(target.get(), folder.path());
    const std::vector<Column> columns = {{"referencia"}, {"descripción"}};
    writer.begin_sheet("Tarifa", columns);
    // 32767 bytes is the longest text accepted and 32768 the shortest refused. The header takes
    // row 1 and this row 2, so the error names row 3, and column B for the second cell.
    const std::vector<Cell> fits = {Cell{Cell::Kind::text, 0, "A-1"}, Cell{Cell::Kind::text, 0, std::string(32767, 'x')}};
    writer.write_row(fits, RowStyle::plain);
    const std::vector<Cell> too_long = {Cell{Cell::Kind::text, 0, "A-2"},
                                        Cell{Cell::Kind::text, 0, std::string(32768, 'x')}};
    try {
        writer.write_row(too_long, RowStyle::plain);
        ADD_FAILURE() << "a cell of 32768 bytes was written";
    } catch (const WorkbookWriteError& error) {
        EXPECT_STREQ(error.what(), "no se pudo escribir el libro: fila 3, columna B: el texto pasa de 32.767 bytes,"
                                   " lo más que cabe en una celda de .xlsx");
    }
}

} // namespace
} // namespace tarvello::workbook::test
