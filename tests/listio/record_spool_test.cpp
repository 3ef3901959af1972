// The sheet's records kept in a temporary file and read back: every field, kind and line as
// they went in, across blocks, and one clear line when the file cannot be written or read.

#include "files/posix_fd.h"
#include "listio/list_input.h"
#include "listio/list_records.h"
#include "listio/record_spool.h"
#include "listio/sheet_records.h"
#include "listio/temporary_file.h"
#include "pricelist/price_list_error.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace tarvello {
namespace {

using pricelist::FieldKind;
using pricelist::Record;

// Writes records to a RecordSpool, reads them back and compares them field by field with what went
// in. The order of calls is add() for each record, finish(), then records(), which gives a source
// that reads from the first record on. make_record and expect_same build and compare the records
// for the tests. The later tests make the file fail, by a full device and by cutting it short, and
// compare a spooled sheet with the same sheet read directly.
struct Field {
    std::string text;
    std::optional<FieldKind> kind;  // nothing: end_field() as a CSV reader calls it
};

// Each field is appended and then closed; the close decides whether the field carries a kind, so
// one record can mix fields with and without one.
Record make_record(std::uint64_t line, const std::vector<Field>& fields, bool unclosed_quote = false)
{
    Record record;
    record.line = line;
    for (const Field& field : fields) {
        record.append(field.text);
        if (field.kind)
            record.end_field(*field.kind);
        else
            record.end_field();
    }
    record.unclosed_quote = unclosed_quote;
    return record;
}

// Holds a fatal assertion, so it has to return void; when the sizes differ it leaves only this
// function, and the caller goes on with its next record.
void expect_same(const Record& got, const Record& want)
{
    EXPECT_EQ(got.line, want.line);
    EXPECT_EQ(got.unclosed_quote, want.unclosed_quote);
    EXPECT_EQ(got.has_kinds(), want.has_kinds());
    EXPECT_EQ(got.blank(), want.blank());
    // Fatal, because the loop below indexes got by want's size and would read past its fields if
    // it were shorter.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got.field(i), want.field(i));
        EXPECT_EQ(got.kind(i), want.kind(i));
    }
}

// The samples sit at the edges of what is stored: no fields at all, fields without text, kinds
// absent, present or mixed, a text of 200,000 bytes, and the line number 2^40, which does not fit
// in 32 bits.
std::vector<Record> sample_records()
{
    return {
        make_record(1, {{"Código", {}}, {"Coste", {}}, {"IVA", {}}}),
        make_record(2, {{"007", FieldKind::text}, {"12.5", FieldKind::number}, {"21%", FieldKind::percentage}}),
        make_record(3, {}),                                                 // an empty row
        make_record(4, {{"", FieldKind::text}, {"", FieldKind::text}}),      // blank, fields kept
        make_record(5, {{"", FieldKind::uncached_formula}, {"#DIV/0!", FieldKind::error}}),
        make_record(6, {{"VERDADERO", FieldKind::boolean}, {"15/01/2026 10:30:00", FieldKind::date_time}}),
        make_record(7, {{"sin cerrar", {}}}, true),
        make_record(1'048'576, {{std::string(200'000, 'x'), {}}, {"1", FieldKind::number}}),  // over three blocks
        make_record(std::uint64_t{1} << 40, {{"ñandú", FieldKind::text}}),
    };
}

TEST(RecordSpool, GivesBackEveryRecordAsItWentIn)
{
    std::optional<RecordSpool> spool = RecordSpool::create();
    ASSERT_TRUE(spool);
    const std::vector<Record> records = sample_records();
    for (int copy = 0; copy < 50; ++copy)  // enough for many blocks
        for (const Record& record : records)
            spool->add(record);
    spool->finish();

    // The second source has to start at the first record again, wherever the first one stopped.
    for (int reader = 0; reader < 2; ++reader) {  // each writing reads them again
        SCOPED_TRACE(reader);
        const std::unique_ptr<pricelist::RecordSource> source = spool->records();
        Record got;
        for (std::uint64_t n = 0; n < 50 * records.size(); ++n) {
            SCOPED_TRACE(n);
            ASSERT_TRUE(source->next(got));
            // The samples were added in order 50 times, so with 9 of them record 9 is the first
            // sample again and record 10 the second.
            expect_same(got, records[n % records.size()]);
            EXPECT_EQ(source->position().done, n + 1);
        }
        EXPECT_FALSE(source->next(got));
        // got still held the last record before this call; reaching the end must empty it too.
        EXPECT_EQ(got.size(), 0u);
    }
}

TEST(RecordSpool, AFullDiskOrACutFileIsOneLine)
{
    {
        // Writes to /dev/full fail with ENOSPC, which stands for a full disk. The directory passed
        // beside it is the one the message names.
        RecordSpool spool(Fd(::open("/dev/full", O_RDWR | O_CLOEXEC)), "/tmp");
        // Both calls are inside the try, as the error may come while adding or only when the rest
        // is written out by finish().
        try {
            spool.add(make_record(2, {{std::string(100'000, 'x'), {}}}));
            spool.finish();
            FAIL() << "writing to a full disk went through";
        } catch (const pricelist::PriceListError& error) {
            EXPECT_STREQ(error.what(), "no se puede guardar la copia temporal de la hoja en /tmp: "
                                       "no queda espacio en el disco");
        }
    }
    const int fd = unnamed_temporary_file(temporary_directory());
    ASSERT_GE(fd, 0);
    // The spool takes ownership of fd, so a duplicate is kept to reach the same open file later;
    // each descriptor is closed by its own Fd.
    const Fd cut(::dup(fd));
    RecordSpool spool(Fd(fd), "/tmp");
    spool.add(make_record(2, {{"007", {}}, {"12,5", {}}}));
    spool.finish();
    // Four bytes remain, less than the record with its two fields. The reader must report that as
    // an incomplete copy and not as the end of the list.
    ASSERT_EQ(::ftruncate(cut.get(), 4), 0);
    const std::unique_ptr<pricelist::RecordSource> source = spool.records();
    Record record;
    try {
        source->next(record);
        FAIL() << "a record cut short was read";
    } catch (const pricelist::PriceListError& error) {
        EXPECT_STREQ(error.what(), "la copia temporal de la hoja en /tmp está incompleta");
    }
}

TEST(RecordSpool, TheSecondPassGetsTheSheetsDataRecords)
{
    for (const char* kind : {"xlsx", "ods"}) {
        SCOPED_TRACE(kind);
        const std::string path = std::string(TARVELLO_LIST_FIXTURES) + "/catalogo." + kind;
        ListInput input;
        ASSERT_FALSE(open_list_input(path, input));
        const pricelist::ListLayout layout = analyse_list(input, {});
        ASSERT_TRUE(input.sheet_records);

        SheetRecords sheet(path, "");
        Record want;
        // The spooled records start after the header, so the direct reader has to step over it for
        // the two to run side by side.
        ASSERT_TRUE(sheet.next(want));  // the header
        const std::unique_ptr<pricelist::RecordSource> spooled = open_list_records(input, layout);
        Record got;
        std::size_t rows = 0;
        while (sheet.next(want)) {
            SCOPED_TRACE(want.line);
            ASSERT_TRUE(spooled->next(got));
            expect_same(got, want);
            ++rows;
        }
        EXPECT_FALSE(spooled->next(got));
        // Without this the comparison would also pass on a sheet with no data rows, where the loop
        // does not run.
        EXPECT_GT(rows, 2u);
    }
}

}  // namespace
}  // namespace tarvello
