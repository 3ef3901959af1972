#pragma once

// A workbook's zip archive (libzip) and its entries read as streams of inflated bytes, a
// block at a time: no entry is ever held whole in memory, and an entry that inflates past
// its limits is refused while it streams, before it costs more time or memory.
//
// The bounds, and why:
//  - max_size: the most bytes an entry may inflate to. A sheet (and the shared strings) get
//    2 GiB of XML: 10^6 rows of 6 cells take 0.2 GiB in an .xlsx and 0.9 GiB in an .ods, so
//    a sheet of all 1,048,576 rows fits in either, and 2 GiB parse in some 20 s at expat's
//    speed. workbook.xml, its rels, styles.xml and mimetype get 64 MiB, far past any real one.
//  - ratio: past 100 MiB inflated, an entry may not have inflated more than 200 bytes per
//    byte of its compressed size. Deflate reaches 1032:1 at most, and only on repeated bytes;
//    spreadsheet XML compresses 5 to 40 times (7 times for 10^6 generated rows in .xlsx, 32
//    in .ods), so an entry that big at 1:200 is a zip bomb: a few megabytes that inflate to
//    gigabytes. Below 100 MiB a high ratio costs nothing and is allowed.
// The declared sizes are checked when the entry is opened, but only the bytes counted while
// inflating are trusted.
//
// An entry declared at inflate_ahead_from or more (a sheet, the shared strings) is inflated
// ahead on a thread of its own (bytes_ahead.h) while its XML is parsed. libzip reads an
// archive from one thread at a time, so no other entry of the archive is read while such
// a stream is open: the readers read the parts they need first, then the sheet.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "workbook/bytes_ahead.h"

struct zip;
struct zip_file;

namespace tarvello::workbook {

struct EntryLimits {
    std::uint64_t max_size;
    std::uint64_t ratio_from = std::uint64_t{100} << 20;
    std::uint64_t max_ratio = 200;
};
inline constexpr EntryLimits sheet_limits{std::uint64_t{2} << 30};
inline constexpr EntryLimits part_limits{std::uint64_t{64} << 20};
inline constexpr std::uint64_t inflate_ahead_from = std::uint64_t{4} << 20;

class ZipEntryStream;

// Every failure throws WorkbookError with a Spanish message: an archive that is not a zip
// or ends early ("el fichero está dañado o incompleto (no es un zip entero)"), an entry that
// is missing, encrypted, compressed in a way libzip cannot inflate, or corrupt.
class ZipArchive {
public:
    static ZipArchive open_file(const std::string& path);
    // The bytes must outlive the archive and every stream opened from it.
    static ZipArchive open_memory(std::span<const char> bytes);

    // Whether the archive holds `name` (letter case ignored when `any_case`, as OOXML's part
    // names are).
    bool has(std::string_view name, bool any_case = false) const;
    // A stream over the entry's inflated bytes; `label` starts its messages ("hoja \"Tarifa\"").
    ZipEntryStream open(std::string_view name, const EntryLimits& limits, std::string label,
                        bool any_case = false) const;

private:
    struct Close {
        void operator()(zip* archive) const;
    };
    explicit ZipArchive(zip* archive) : archive_(archive) {}
    std::unique_ptr<zip, Close> archive_;
};

class ZipEntryStream {
public:
    // Inflates up to `capacity` bytes into `buffer`; 0 at the end of the entry, whose CRC
    // libzip has then checked. Throws WorkbookError past the limits or on corrupt data.
    std::size_t read(char* buffer, std::size_t capacity);
    const std::string& label() const;

    ZipEntryStream(ZipEntryStream&&) noexcept;
    ZipEntryStream& operator=(ZipEntryStream&&) noexcept;
    ~ZipEntryStream();

private:
    friend class ZipArchive;
    struct Entry;
    explicit ZipEntryStream(std::unique_ptr<Entry> entry);

    // On the heap, so that the thread inflating ahead keeps it while the stream moves.
    std::unique_ptr<Entry> entry_;
    std::unique_ptr<BytesAhead> ahead_;  // after entry_, so it stops before the entry closes
};

} // namespace tarvello::workbook
