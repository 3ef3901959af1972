#pragma once

// Reading CSV as spreadsheets write it: RFC 4180 quotes (doubled quotes, delimiters and
// line breaks inside quotes), CRLF, LF or CR line ends, UTF-8 with or without a byte-order
// mark or Windows-1252, which is decoded to UTF-8 (0x80 is "€"). The stream is read in
// 64 KiB blocks and never held whole, so a long list needs no more memory than a short one.

#include "pricelist/csv_dialect.h"
#include "pricelist/record.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello::pricelist {

// Reads records from the stream's current position, which must be the start of the list
// (the byte-order mark, a "sep=" line and the banner's lines are skipped as the dialect
// says; the banner's lines are kept, see banner()). Line numbers count every physical line
// from the first, "sep=" line and banner included.
// Throws EncodingMismatch when the dialect says UTF-8 and the bytes are not, and
// PriceListError for a record longer than 16 MiB ("línea 12: un registro de más de 16 MiB
// (¿unas comillas sin cerrar?)"), so memory stays bounded whatever the file holds.
// position() counts the bytes taken from the stream against size_bytes, the list's length
// when known (0 otherwise).
class CsvReader final : public RecordSource {
public:
    CsvReader(std::istream& in, const CsvDialect& dialect, std::uint64_t size_bytes = 0);
    bool next(Record& record) override;
    SourcePosition position() const override { return {consumed_, size_bytes_}; }
    // The banner's lines as UTF-8, without their line ends.
    const std::vector<std::string>& banner() const { return banner_; }

private:
    bool fill();
    void decode(std::string_view raw);
    void read_banner();

    std::istream& in_;
    CsvDialect dialect_;
    std::unique_ptr<char[]> block_;  // the last block as read
    std::string pending_;  // UTF-8 text not yet made into records
    std::size_t pos_ = 0;
    std::string carry_;    // an incomplete UTF-8 sequence at the end of a block
    std::uint64_t consumed_ = 0;
    std::uint64_t size_bytes_;
    std::uint64_t line_ = 1;
    bool eof_ = false;
    std::vector<std::string> banner_;
};

// Thrown by CsvReader in UTF-8 mode at the first byte that is not UTF-8; the first pass
// then starts over as Windows-1252.
class EncodingMismatch : public std::exception {
public:
    const char* what() const noexcept override { return "not UTF-8"; }
};

} // namespace tarvello::pricelist
