#include "pricelist/csv_reader.h"

#include "pricelist/csv_record.h"
#include "pricelist/price_list_error.h"
#include "pricelist/text_encoding.h"

#include <string>

namespace tarvello::pricelist {

namespace {

constexpr std::size_t block_size = 1 << 16;
// No real record comes near this; a quote left open can make the rest of a file one record,
// which would otherwise be held whole.
constexpr std::size_t longest_record = 16 << 20;

} // namespace

CsvReader::CsvReader(std::istream& in, const CsvDialect& dialect, std::uint64_t size_bytes)
    : in_(in), dialect_(dialect), size_bytes_(size_bytes)
{
    if (dialect_.byte_order_mark) {
        char mark[3];
        in_.read(mark, 3);
        consumed_ += static_cast<std::uint64_t>(in_.gcount());
    }
    if (dialect_.sep_line) {
        Record sep;
        next(sep);
    }
    read_banner();
}

void CsvReader::read_banner()
{
    // The sniffer refused a longer banner in the list's own bytes; decoded from Windows-1252
    // a byte may take three, and the list may have changed since.
    constexpr std::size_t longest = longest_banner * 3;
    std::size_t taken = 0;
    while (banner_.size() < dialect_.banner_lines) {
        std::string_view line;
        const ParseStatus status = take_line(pending_, pos_, eof_, line);
        if (status == ParseStatus::end)
            break;
        // A line taken, or what there is of the line not yet ended.
        taken += status == ParseStatus::record ? line.size() : 0;
        if (taken > longest || (status == ParseStatus::need_more && pending_.size() - pos_ > longest))
            throw PriceListError("las líneas por encima de la cabecera ocupan más de "
                                 + std::to_string(longest_banner / 1024) + " KiB");
        if (status == ParseStatus::need_more) {
            fill();
            continue;
        }
        banner_.emplace_back(line);
        ++line_;
    }
}

bool CsvReader::fill()
{
    if (eof_)
        return false;
    if (!block_)
        block_ = std::make_unique_for_overwrite<char[]>(block_size);  // no need to clear it
    in_.read(block_.get(), static_cast<std::streamsize>(block_size));
    const std::string_view raw(block_.get(), static_cast<std::size_t>(in_.gcount()));
    consumed_ += raw.size();
    if (raw.empty())
        eof_ = true;
    // Drop what was made into records already, then add the new text.
    pending_.erase(0, pos_);
    pos_ = 0;
    decode(raw);
    if (eof_ && !carry_.empty())
        throw EncodingMismatch();  // the list ends inside a UTF-8 sequence
    return true;
}

void CsvReader::decode(std::string_view raw)
{
    if (dialect_.encoding == Encoding::windows1252) {
        append_windows1252(pending_, raw);
        return;
    }
    bool valid = true;
    if (carry_.empty()) {
        // Most blocks: the text goes straight from the block, only a cut sequence kept back.
        const std::size_t good = utf8_prefix(raw, valid);
        if (!valid)
            throw EncodingMismatch();
        pending_.append(raw, 0, good);
        carry_.assign(raw, good);
        return;
    }
    carry_.append(raw);
    const std::size_t good = utf8_prefix(carry_, valid);
    if (!valid)
        throw EncodingMismatch();
    pending_.append(carry_, 0, good);
    carry_.erase(0, good);
}

bool CsvReader::next(Record& record)
{
    std::uint64_t lines = 0;
    while (true) {
        switch (parse_record(pending_, pos_, dialect_.delimiter, eof_, record, lines)) {
        case ParseStatus::record:
            record.line = line_;
            line_ += lines;
            return true;
        case ParseStatus::end:
            return false;
        case ParseStatus::need_more:
            if (pending_.size() - pos_ > longest_record)
                throw PriceListError("línea " + std::to_string(line_)
                                     + ": un registro de más de 16 MiB (¿unas comillas sin cerrar?)");
            fill();
            break;
        }
    }
}

} // namespace tarvello::pricelist
