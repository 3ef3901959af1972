// Records whose fields carry a workbook's kinds: numbers read exactly and giving no decimal
// evidence, other kinds in a number column a row error, numbers written in the output's
// decimal mark, and the kinds kept by the window's blocks.

#include "pricelist/list_analysis.h"
#include "pricelist/price_list.h"
#include "pricelist/price_list_writer.h"
#include "pricelist/record_blocks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

namespace tarvello::pricelist {
namespace {

using Field = std::pair<const char*, FieldKind>;

Record record_of(std::uint64_t line, const std::vector<Field>& fields)
{
    Record record;
    record.line = line;
    for (const auto& [text, kind] : fields) {
        record.append(text);
        record.end_field(kind);
    }
    return record;
}

// Serves its own copy of the records in order. The position counts records, not bytes: after two
// of four it is {2, 4}.
class Records final : public RecordSource {
public:
    explicit Records(std::vector<Record> records) : records_(std::move(records)) {}
    bool next(Record& record) override
    {
        if (at_ == records_.size())
            return false;
        record = records_[at_++];
        return true;
    }
    SourcePosition position() const override { return {at_, records_.size()}; }

private:
    std::vector<Record> records_;
    std::size_t at_ = 0;
};

constexpr FieldKind text = FieldKind::text, number = FieldKind::number;

std::vector<Record> sheet(const std::vector<std::vector<Field>>& rows)
{
    std::vector<Record> records;
    for (std::size_t i = 0; i < rows.size(); ++i)
        records.push_back(record_of(i + 1, rows[i]));
    return records;
}

ListLayout layout_of(const std::vector<Record>& records)
{
    // The analysis uses up this source's copy, so callers can go on pricing their own records by
    // index with the returned layout.
    Records source(records);
    ListLayout layout;
    analyse_records(source, {}, layout);
    return layout;
}

const DefaultPercentages defaults{30, 21, 0};

TEST(FieldKinds, TextRecordsKeepNoKinds)
{
    Record record;
    record.append("12,5");
    record.end_field();
    record.append("x");
    record.end_field(FieldKind::text);
    EXPECT_FALSE(record.has_kinds());
    EXPECT_EQ(record.kind(1), FieldKind::text);
    record.append("3");
    // The first kind other than text arrives at the third field; the two fields closed before it
    // must still answer text, so kinds have to stay aligned with field indexes.
    record.end_field(number);
    EXPECT_TRUE(record.has_kinds());
    EXPECT_EQ(record.kind(0), FieldKind::text);
    EXPECT_EQ(record.kind(2), number);
}

TEST(FieldKinds, NumbersGiveNoDecimalEvidenceAndReadExactly)
{
    // Number cells alone never make a column ambiguous or contradict its text cells.
    const std::vector<Record> records = sheet({
        {{"ref", text}, {"coste", text}},
        {{"A", text}, {"1.000", number}},  // a number's text: one, never a thousand
        {{"B", text}, {"2.675", number}},  // stored below the half
        {{"C", text}, {"12,5", text}},     // the text cell decides: a decimal comma
    });
    const ListLayout layout = layout_of(records);
    // Only 12,5 is a text cell, so it alone settles the column. Under that comma 2.675 taken as
    // text would read as 2675, which the prices below rule out.
    EXPECT_EQ(layout.decimals[1], DecimalSeparator::comma);
    EXPECT_EQ(layout.decimal_mark, ',');
    const PricedRow a = price_record(records[1], layout, defaults, {});
    ASSERT_EQ(a.status, PricedRow::Status::priced) << a.error.message();
    EXPECT_EQ(a.inputs.costo, 1.0);
    // The double nearest 2.675 lies just under it, so rounding the stored value to two decimals
    // gives 2.67; rounding the written digits half up would give 2.68.
    EXPECT_EQ(price_record(records[2], layout, defaults, {}).inputs.costo, 2.67);
    EXPECT_EQ(price_record(records[3], layout, defaults, {}).inputs.costo, 12.5);
}

TEST(FieldKinds, APercentageReadsAsThePercentItShows)
{
    const std::vector<Record> records = sheet({
        {{"coste", text}, {"iva", text}},
        {{"100", number}, {"21%", FieldKind::percentage}},
        {{"100", number}, {"10.5%", FieldKind::percentage}},
    });
    const ListLayout layout = layout_of(records);
    // The figure before the sign is taken in percent units: "21%" gives 21.0, not the fraction
    // 0.21 a sheet would store.
    EXPECT_EQ(price_record(records[1], layout, defaults, {}).inputs.impuesto, 21.0);
    EXPECT_EQ(price_record(records[2], layout, defaults, {}).inputs.impuesto, 10.5);
}

TEST(FieldKinds, OtherKindsInANumberColumnAreRowErrors)
{
    const struct {
        Field cost;
        Field iva;
        const char* column;
        const char* reason;
    } cases[] = {
        {{"15/01/2026", FieldKind::date_time}, {"", text}, "coste", "\"15/01/2026\" es una fecha, no un número"},
        {{"VERDADERO", FieldKind::boolean}, {"", text}, "coste", "\"VERDADERO\" es un valor lógico, no un número"},
        {{"#DIV/0!", FieldKind::error}, {"", text}, "coste", "la celda tiene un error (#DIV/0!)"},
        {{"", FieldKind::uncached_formula}, {"", text}, "coste",
         "es una fórmula sin valor guardado: ábrala y guárdela en la hoja de cálculo"},
        {{"10", number}, {"0.5", FieldKind::date_time}, "iva", "\"0.5\" es una fecha, no un número"},
        {{"21%", FieldKind::percentage}, {"", text}, "coste", "\"21%\" es un porcentaje, no un importe"},
    };
    // Each case is a header and one data row. The date in iva sits beside a valid cost of 10, so
    // its error has to come from the second column; the others fail on coste with iva empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const std::vector<Record> records = sheet({{{"coste", text}, {"iva", text}}, {c.cost, c.iva}});
        const ListLayout layout = layout_of(records);
        const PricedRow row = price_record(records[1], layout, defaults, {});
        ASSERT_EQ(row.status, PricedRow::Status::not_priced);
        EXPECT_EQ(row.error.line, 2u);
        EXPECT_EQ(row.error.column, c.column);
        EXPECT_EQ(row.error.column_index, std::string(c.column) == "iva" ? 1u : 0u);
        EXPECT_EQ(row.error.reason, c.reason);
    }
}

TEST(FieldKinds, CsvOutputWritesNumbersInItsDecimalMarkAndBlocksKeepKinds)
{
    const std::vector<Record> records = sheet({
        {{"ref", text}, {"coste", text}, {"nota", text}},
        {{"1.5", text}, {"100", number}, {"0.25", number}},
        {{"2.5", number}, {"10", text}},  // the first field of a record a number
        {{"B", text}, {"50.5", number}},
    });
    ListLayout layout = layout_of(records);
    // These records were never split from CSV text, so the delimiter the expected lines rely on is
    // set by hand, before the writer is built from the layout.
    layout.dialect.delimiter = ';';
    RecordBlock block;
    // Starts at 1 because the header has done its work in the layout; in the block it would be
    // priced as a data row.
    for (std::size_t i = 1; i < records.size(); ++i)
        block.add(records[i]);
    // The block is moved into shared const storage, so `block` is spent after this line and the
    // source reads the kinds back from the shared one.
    const std::vector<SharedBlock> blocks{std::make_shared<const RecordBlock>(std::move(block))};
    BlockSource source(blocks);
    std::ostringstream out;
    PriceListWriter writer(out, layout, OutputDialect::spreadsheet, {});
    price_records(source, layout, defaults, {}, writer);
    // A text field is written as it was, a number field with the list's decimal comma.
    const std::string csv = out.str();
    // The leading line break ties the match to a row's first cell. 1.5 keeps its point as text,
    // while 0.25 becomes 0,25 as a number.
    EXPECT_NE(csv.find("\r\n1.5;100;0,25;0,00;"), std::string::npos) << csv;
    // This record has two fields under three headers, so nota comes out as an empty cell.
    EXPECT_NE(csv.find("\r\nB;50,5;;0,00;"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n2,5;10;;0,00;"), std::string::npos) << csv;
}

} // namespace
} // namespace tarvello::pricelist
