#include "workbook/xlsx_writer.h"

#include "workbook/cell_text.h"
#include "workbook/column_widths.h"
#include "workbook/spool.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvello::workbook {

namespace {

constexpr double unpriced_row_chars = 8;
constexpr double line_height = 15;  // points: a line of libxlsxwriter's default font
constexpr std::size_t most_row_lines = 10;
constexpr double unpriced_reason_chars = 60;

// The number format of each Display, in Excel's codes. Excel shows a boolean cell as
// its own TRUE or FALSE whatever the format; Calc shows the format's words.
constexpr std::array<const char*, display_count> number_formats = {
    nullptr, "0.00", "0.0##############", "dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss", "hh:mm:ss",
    "\"VERDADERO\";\"VERDADERO\";\"FALSO\"", nullptr, "0%", "0.00%",
};

// libxlsxwriter prints numbers with printf; for as long as this lives, this thread's
// printf writes a decimal point whatever the program's locale.
class CLocaleScope {
public:
    explicit CLocaleScope(locale_t c) : previous_(c ? ::uselocale(c) : nullptr) {}
    ~CLocaleScope()
    {
        if (previous_)
            ::uselocale(previous_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

// libxlsxwriter 1.1.4 does not close its temporary files when a workbook is freed
// unfinished, nor when workbook_close fails: each would hold its share of the disk until
// the program ends. This closes them by descriptor: the sheets' row files, known before
// the close, when they still are the same files; and the files the failed close made in
// temp_dir ("tmp.XXXXXXXXXX", already removed). Another workbook closing at the same
// moment in the same folder could lose a file of its own to this, so the program closes
// one workbook at a time.
class LeftoverFiles {
public:
    LeftoverFiles(std::initializer_list<lxw_worksheet*> sheets, std::string temp_dir)
        : before_(open_descriptors()), temp_dir_(std::move(temp_dir))
    {
        for (lxw_worksheet* sheet : sheets) {
            struct stat status {};
            if (sheet->optimize_tmpfile && ::fstat(::fileno(sheet->optimize_tmpfile), &status) == 0)
                known_.push_back({::fileno(sheet->optimize_tmpfile), status.st_dev, status.st_ino});
        }
    }

    // After a failed close.
    void close_all() const
    {
        std::set<int> leftover;
        for (const Known& file : known_) {
            struct stat status {};
            if (::fstat(file.fd, &status) == 0 && status.st_dev == file.dev && status.st_ino == file.ino)
                leftover.insert(file.fd);
        }
        const std::string prefix = temp_dir_ + "/tmp.";
        for (const int fd : open_descriptors()) {
            std::error_code gone;
            const std::string target =
                std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), gone).string();
            if (!gone && !before_.contains(fd) && target.starts_with(prefix) && target.ends_with(" (deleted)"))
                leftover.insert(fd);
        }
        for (const int fd : leftover)
            ::close(fd);
    }

    // The sheets' row files of a workbook about to be freed unfinished.
    static void close_rows(std::initializer_list<lxw_worksheet*> sheets)
    {
        for (lxw_worksheet* sheet : sheets) {
            if (sheet && sheet->optimize_tmpfile) {
                std::fclose(sheet->optimize_tmpfile);
                sheet->optimize_tmpfile = nullptr;
            }
        }
    }

private:
    struct Known {
        int fd;
        dev_t dev;
        ino_t ino;
    };

    static std::set<int> open_descriptors()
    {
        std::set<int> open;
        std::error_code unreadable;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", unreadable)) {
            int fd = -1;
            const std::string name = entry.path().filename().string();
            std::from_chars(name.data(), name.data() + name.size(), fd);
            open.insert(fd);
        }
        return open;
    }

    std::set<int> before_;
    std::string temp_dir_;
    std::vector<Known> known_;
};

std::string cell_place(lxw_row_t row, std::size_t column)
{
    return "fila " + std::to_string(row + 1) + ", columna " + column_letters(column + 1);
}

// Throws for a libxlsxwriter error met at `where`.
void check(lxw_error error, const std::string& where)
{
    switch (error) {
    case LXW_NO_ERROR:
        return;
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        fail(where + ": el texto pasa de 32.767 bytes, lo más que cabe en una celda de .xlsx");
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        fail_with_errno(where, ENOMEM);
    case LXW_ERROR_CREATING_TMPFILE:
        fail_with_errno(where + ": no se pudo crear un fichero temporal", errno ? errno : EIO);
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
    case LXW_ERROR_READING_TMPFILE:
        fail_with_errno(where, errno ? errno : EIO);
    default:
        fail(where + ": " + lxw_strerror(error));
    }
}

} // namespace

struct XlsxWriter::State {
    locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    std::string path;      // fd reopened by name
    std::string temp_dir;  // held for libxlsxwriter, which keeps the pointer
    int fd = -1;
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_worksheet* unpriced = nullptr;
    lxw_format* header = nullptr;
    std::array<std::array<lxw_format*, display_count>, row_style_count> formats{};
    // Text of several lines: wrapped, so both programs show every line and grow the row.
    std::array<lxw_format*, row_style_count> multiline{};
    std::vector<Column> columns;
    std::vector<ColumnWidths> widths;  // one, once the sheet has begun
    bool widths_set = false;
    lxw_row_t row = 0;           // the next row of the first sheet
    lxw_row_t unpriced_row = 1;  // the next row of the second
    std::string scratch;

    ~State()
    {
        if (book) {
            LeftoverFiles::close_rows({sheet, unpriced});
            lxw_workbook_free(book);
        }
        if (c_locale)
            ::freelocale(c_locale);
    }

    lxw_format* add_format()
    {
        lxw_format* format = workbook_add_format(book);
        if (!format)
            fail_with_errno("formato de celda", ENOMEM);
        return format;
    }

    void set_widths()
    {
        const ColumnWidths& measured = widths.front();
        for (std::size_t i = 0; i < measured.count(); ++i) {
            const auto column = static_cast<lxw_col_t>(i);
            check(worksheet_set_column(sheet, column, column, static_cast<double>(measured.chars(i)), nullptr),
                  "ancho de columna");
        }
        widths_set = true;
    }

    void write_cell(lxw_worksheet* target, lxw_row_t at, std::size_t column, const Cell& cell,
                    NumberShown shown, RowStyle style)
    {
        const bool lines = cell.kind == Cell::Kind::text && cell.text.find('\n') != std::string::npos;
        lxw_format* format = lines ? multiline[static_cast<std::size_t>(style)]
                                   : formats[static_cast<std::size_t>(style)]
                                            [static_cast<std::size_t>(display_of(cell, shown))];
        const auto col = static_cast<lxw_col_t>(column);
        lxw_error error = LXW_NO_ERROR;
        switch (cell.kind) {
        case Cell::Kind::number:
        case Cell::Kind::date_time:
            error = std::isfinite(cell.number) ? worksheet_write_number(target, at, col, cell.number, format)
                                               : (format ? worksheet_write_blank(target, at, col, format) : error);
            break;
        case Cell::Kind::boolean:
            error = worksheet_write_boolean(target, at, col, cell.number != 0, format);
            break;
        case Cell::Kind::text:
        case Cell::Kind::error:
            error = worksheet_write_string(target, at, col, valid_utf8(cell.text, scratch).data(), format);
            break;
        case Cell::Kind::empty:
            if (format)
                error = worksheet_write_blank(target, at, col, format);
            break;
        }
        check(error, cell_place(at, column));
    }
};

XlsxWriter::XlsxWriter(int fd, const std::filesystem::path& temp_dir)
    : state_(std::make_unique<State>())
{
    check_target(fd);
    if (!state_->c_locale)
        fail_with_errno("la configuración regional C", errno);
    state_->fd = fd;
    state_->path = "/proc/self/fd/" + std::to_string(fd);
    state_->temp_dir = temp_dir.string();
    // libxlsxwriter quietly keeps the rows in memory when it cannot make its files there.
    Spool probe(temp_dir);
}

XlsxWriter::~XlsxWriter() = default;

void XlsxWriter::begin_sheet(std::string_view name, std::span<const Column> columns)
{
    State& s = *state_;
    const CLocaleScope c_locale(s.c_locale);
    if (columns.empty())
        fail("la lista no tiene columnas");
    check_room(0, columns.size());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = s.temp_dir.data();
    s.book = workbook_new_opt(s.path.c_str(), &options);
    if (!s.book)
        fail_with_errno("el libro", errno ? errno : ENOMEM);
    const std::string first_name = sheet_name(name);
    s.sheet = workbook_add_worksheet(s.book, first_name.c_str());
    s.unpriced = workbook_add_worksheet(s.book, std::string(unpriced_sheet_name).c_str());
    if (!s.sheet || !s.unpriced)
        fail("no se pudo crear la hoja \"" + first_name + "\"");

    s.header = s.add_format();
    format_set_bold(s.header);
    for (std::size_t style = 0; style < row_style_count; ++style) {
        for (std::size_t display = 0; display <= display_count; ++display) {
            const bool plain = style == static_cast<std::size_t>(RowStyle::plain);
            const bool lines = display == display_count;
            if (plain && !lines && !number_formats[display])
                continue;  // libxlsxwriter's default format
            lxw_format* format = s.add_format();
            if (lines)
                format_set_text_wrap(format);
            else if (number_formats[display])
                format_set_num_format(format, number_formats[display]);
            if (style == static_cast<std::size_t>(RowStyle::loss)) {
                format_set_pattern(format, LXW_PATTERN_SOLID);
                format_set_bg_color(format, loss_red);
                format_set_font_color(format, loss_text);
                format_set_bold(format);
            } else if (style == static_cast<std::size_t>(RowStyle::not_priced)) {
                format_set_pattern(format, LXW_PATTERN_SOLID);
                format_set_bg_color(format, not_priced_yellow);
            } else if (style == static_cast<std::size_t>(RowStyle::below_minimum)) {
                format_set_pattern(format, LXW_PATTERN_SOLID);
                format_set_bg_color(format, below_minimum_amber);
            }
            (lines ? s.multiline[style] : s.formats[style][display]) = format;
        }
    }

    s.columns.assign(columns.begin(), columns.end());
    s.widths.emplace_back(columns);
    for (std::size_t i = 0; i < columns.size(); ++i)
        check(worksheet_write_string(s.sheet, 0, static_cast<lxw_col_t>(i),
                                     valid_utf8(columns[i].header, s.scratch).data(), s.header),
              cell_place(0, i));
    worksheet_freeze_panes(s.sheet, 1, 0);
    s.row = 1;

    check(worksheet_write_string(s.unpriced, 0, 0, std::string(unpriced_row_header).c_str(), s.header),
          "hoja \"Filas sin precio\"");
    check(worksheet_write_string(s.unpriced, 0, 1, std::string(unpriced_reason_header).c_str(), s.header),
          "hoja \"Filas sin precio\"");
    check(worksheet_set_column(s.unpriced, 0, 0, unpriced_row_chars, nullptr), "ancho de columna");
    check(worksheet_set_column(s.unpriced, 1, 1, unpriced_reason_chars, nullptr), "ancho de columna");
    worksheet_freeze_panes(s.unpriced, 1, 0);
}

void XlsxWriter::write_row(std::span<const Cell> cells, RowStyle style)
{
    State& s = *state_;
    const CLocaleScope c_locale(s.c_locale);
    check_room(s.row, cells.size());
    // Neither program grows a row of an .xlsx to its lines when opening it: the row is
    // given their height before its cells.
    std::size_t lines = 1;
    for (const Cell& cell : cells)
        if (cell.kind == Cell::Kind::text)
            lines = std::max(lines, 1 + static_cast<std::size_t>(std::count(cell.text.begin(), cell.text.end(), '\n')));
    if (lines > 1)
        check(worksheet_set_row(s.sheet, s.row, line_height * static_cast<double>(std::min(lines, most_row_lines)), nullptr),
              "alto de fila");
    const Cell empty;
    const std::size_t width = std::max(cells.size(), s.columns.size());
    for (std::size_t i = 0; i < width; ++i) {
        const NumberShown shown = i < s.columns.size() ? s.columns[i].shown : NumberShown::general;
        s.write_cell(s.sheet, s.row, i, i < cells.size() ? cells[i] : empty, shown, style);
    }
    ColumnWidths& widths = s.widths.front();
    widths.add(cells);
    if (!widths.sampling() && !s.widths_set)
        s.set_widths();
    ++s.row;
}

void XlsxWriter::write_unpriced(std::uint64_t input_row, std::string_view reason)
{
    State& s = *state_;
    const CLocaleScope c_locale(s.c_locale);
    check_room(s.unpriced_row, 2);
    s.write_cell(s.unpriced, s.unpriced_row, 0, Cell{Cell::Kind::number, static_cast<double>(input_row), {}},
                 NumberShown::general, RowStyle::plain);
    s.write_cell(s.unpriced, s.unpriced_row, 1, Cell{Cell::Kind::text, 0, std::string(reason)},
                 NumberShown::general, RowStyle::plain);
    ++s.unpriced_row;
}

void XlsxWriter::finish()
{
    State& s = *state_;
    const CLocaleScope c_locale(s.c_locale);
    if (!s.widths_set)
        s.set_widths();
    check(worksheet_autofilter(s.sheet, 0, 0, s.row - 1, static_cast<lxw_col_t>(s.columns.size() - 1)),
          "filtro de la cabecera");
    // libxlsxwriter does not look at its writes into the sheet's temporary file; a full
    // disk there would leave rows out of the workbook without a word.
    for (lxw_worksheet* sheet : {s.sheet, s.unpriced}) {
        FILE* rows = sheet->optimize_tmpfile;
        if (rows && (std::fflush(rows) != 0 || std::ferror(rows)))
            fail_with_errno("el fichero temporal de la hoja", errno ? errno : EIO);
    }
    errno = 0;
    const LeftoverFiles leftovers({s.sheet, s.unpriced}, s.temp_dir);
    lxw_workbook* book = std::exchange(s.book, nullptr);  // closing frees it, failed or not
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        const int error = errno;
        leftovers.close_all();
        errno = error;
    }
    check(closed, "el fichero");
    if (::lseek(s.fd, 0, SEEK_END) < 0)
        fail_with_errno("el fichero", errno);
}

} // namespace tarvello::workbook
