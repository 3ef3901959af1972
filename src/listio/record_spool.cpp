/*
 * Turns records into a stream of bytes in a temporary file and back. RecordSpool encodes into a
 * buffer that goes to the file each time it fills a block, so finish() has to run before the
 * records are read, or the tail would be missing. Each reader keeps a block and an offset of its
 * own but borrows the spool's descriptor, which therefore has to stay open while the reader is
 * used. SpoolingRecords fills the spool as a side effect of another reader's pass.
 */
#include "listio/record_spool.h"

#include "files/error_text.h"
#include "listio/temporary_file.h"
#include "pricelist/price_list_error.h"

#include <array>
#include <cerrno>
#include <utility>

#include <unistd.h>

namespace tarvello {

namespace {

constexpr std::size_t block_size = 1 << 16;
constexpr std::uint8_t has_kinds_flag = 1;
constexpr std::uint8_t unclosed_quote_flag = 2;
constexpr std::uint8_t last_kind = static_cast<std::uint8_t>(pricelist::FieldKind::percentage);

// Reads the spool's file from its start through a block of its own (pread, so any number
// of readers share the descriptor).
class SpooledRecords final : public pricelist::RecordSource {
public:
    SpooledRecords(int fd, const std::string& where) : fd_(fd), where_(where) {}

    // Running out of bytes is the normal end of the list only here, before a record's first byte.
    // Past that point every read goes through fill(), which throws instead.
    bool next(pricelist::Record& record) override
    {
        record.clear();
        if (at_end())
            return false;
        record.line = number();
        const std::uint64_t fields = number();
        const std::uint8_t flags = byte();
        record.unclosed_quote = (flags & unclosed_quote_flag) != 0;
        for (std::uint64_t i = 0; i < fields; ++i) {
            std::uint8_t kind = 0;
            // The kind is checked while it is still a plain byte, so a value past the last
            // FieldKind is never cast to one.
            if ((flags & has_kinds_flag) != 0 && (kind = byte()) > last_kind)
                broken();
            // A field may run over the end of the block, so it is appended in pieces: with 100
            // bytes to read and 30 left in the block, 30 are taken, fill() brings the next block,
            // and the other 70 follow.
            for (std::uint64_t length = number(); length > 0;) {
                fill();
                const std::size_t take = std::min<std::uint64_t>(length, end_ - next_);
                record.append(std::string_view(block_.data() + next_, take));
                next_ += take;
                length -= take;
            }
            if ((flags & has_kinds_flag) != 0)
                record.end_field(static_cast<pricelist::FieldKind>(kind));
            else
                record.end_field();
        }
        ++rows_;
        return true;
    }
    pricelist::SourcePosition position() const override { return {rows_, 0}; }

private:
    bool at_end()
    {
        // A new block is read only when the current one is used up. At the end of the file pread
        // gives 0 bytes, which leaves next_ and end_ both 0, hence still equal.
        if (next_ == end_)
            read_block();
        return next_ == end_;
    }
    // At least one byte in the block, or the file ends inside a record.
    void fill()
    {
        if (at_end())
            broken();
    }
    std::uint8_t byte()
    {
        fill();
        return static_cast<std::uint8_t>(block_[next_++]);
    }
    std::uint64_t number()
    {
        std::uint64_t value = 0;
        // Seven bits come from each byte, lowest first. Ten bytes cover 64 bits, so a tenth that
        // still announces another one means the data is damaged.
        for (unsigned shift = 0; shift < 64; shift += 7) {
            const std::uint8_t part = byte();
            value |= std::uint64_t{part & 0x7Fu} << shift;
            if ((part & 0x80u) == 0)
                return value;
        }
        broken();
    }
    void read_block()
    {
        ssize_t got = 0;
        // A signal can interrupt the read before any byte arrives; that is no failure, and the
        // same offset is read again.
        do
            got = ::pread(fd_, block_.data(), block_.size(), static_cast<off_t>(offset_));
        while (got < 0 && errno == EINTR);
        if (got < 0)
            throw pricelist::PriceListError("no se puede leer la copia temporal de la hoja en " + where_
                                            + ": " + error_text(errno));
        offset_ += static_cast<std::uint64_t>(got);
        next_ = 0;
        end_ = static_cast<std::size_t>(got);
    }
    [[noreturn]] void broken() const
    {
        throw pricelist::PriceListError("la copia temporal de la hoja en " + where_ + " está incompleta");
    }

    int fd_;
    std::string where_;
    std::array<char, block_size> block_;
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    std::uint64_t offset_ = 0;
    std::uint64_t rows_ = 0;
};

}  // namespace

std::optional<RecordSpool> RecordSpool::create()
{
    std::string where = temporary_directory();
    Fd file(unnamed_temporary_file(where));
    if (!file.is_open())
        return std::nullopt;
    return RecordSpool(std::move(file), std::move(where));
}

RecordSpool::RecordSpool(Fd file, std::string where) : file_(std::move(file)), where_(std::move(where))
{
    buffer_.reserve(block_size);
}

// The order of the writes here is the order in which SpooledRecords::next reads, so the two have
// to change together.
void RecordSpool::add(const pricelist::Record& record)
{
    put_number(record.line);
    put_number(record.size());
    const bool kinds = record.has_kinds();
    buffer_.push_back(static_cast<char>((kinds ? has_kinds_flag : 0)
                                        | (record.unclosed_quote ? unclosed_quote_flag : 0)));
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (kinds)
            buffer_.push_back(static_cast<char>(record.kind(i)));
        const std::string_view field = record.field(i);
        put_number(field.size());
        buffer_.append(field);
        // Checked after each field and not just after the record, so the buffer passes a block by
        // one field at most, however many fields a record has.
        if (buffer_.size() >= block_size)
            flush();
    }
    if (buffer_.size() >= block_size)
        flush();
}

void RecordSpool::finish()
{
    flush();
}

std::unique_ptr<pricelist::RecordSource> RecordSpool::records() const
{
    return std::make_unique<SpooledRecords>(file_.get(), where_);
}

// Low seven bits first, with the high bit set on every byte but the last: 300 goes out as 0xAC (44
// with the high bit) and then 0x02, since 300 = 44 + 2 * 128. Numbers below 128 take one byte.
void RecordSpool::put_number(std::uint64_t number)
{
    for (; number >= 0x80; number >>= 7)
        buffer_.push_back(static_cast<char>(0x80 | (number & 0x7F)));
    buffer_.push_back(static_cast<char>(number));
}

void RecordSpool::flush()
{
    if (!write_all(file_.get(), QByteArrayView(buffer_.data(), static_cast<qsizetype>(buffer_.size()))))
        throw pricelist::PriceListError("no se puede guardar la copia temporal de la hoja en " + where_
                                        + ": " + error_text(errno));
    buffer_.clear();
}

// The record is stored before the caller sees it, so a failed write stops the pass by throwing
// from here.
bool SpoolingRecords::next(pricelist::Record& record)
{
    if (!source_.next(record))
        return false;
    spool_.add(record);
    return true;
}

}  // namespace tarvello
