#pragma once

// The records of a workbook's sheet kept in a file while the first pass reads them, so the
// second pass reads them back instead of inflating and parsing the sheet again. The file
// is unnamed (temporary_file.h) and read and written in blocks of 64 KiB, so a long sheet
// needs no more memory than a short one. Each record is stored as
//   line, field count, flags (bit 0: fields have kinds; bit 1: unclosed quote)
//   then per field: its kind (when the record has kinds), its length, its bytes
// with every number an unsigned LEB128.

#include "files/posix_fd.h"
#include "pricelist/record.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tarvello {

class RecordSpool {
public:
    // An unnamed file in temporary_directory(); nothing when none can be made there.
    static std::optional<RecordSpool> create();
    // Spools to file, an empty file open for reading and writing; `where` is the folder
    // that the messages name.
    RecordSpool(Fd file, std::string where);

    // Stores record after those added before. Throws PriceListError when the file cannot
    // be written, in one line:
    //   no se puede guardar la copia temporal de la hoja en /tmp: no queda espacio en el disco
    void add(const pricelist::Record& record);
    // Writes out what add() holds back; throws as add() does.
    void finish();

    // A source of the records added, from the first, valid while the spool lives. Its
    // position counts the records read, as SheetRecords' does. Throws PriceListError when
    // the file cannot be read back or ends inside a record.
    std::unique_ptr<pricelist::RecordSource> records() const;

private:
    void put_number(std::uint64_t number);
    void flush();

    Fd file_;
    std::string where_;
    std::string buffer_;
};

// A source that hands on the records of another and adds each one to a spool on the way.
class SpoolingRecords final : public pricelist::RecordSource {
public:
    SpoolingRecords(pricelist::RecordSource& source, RecordSpool& spool) : source_(source), spool_(spool) {}
    bool next(pricelist::Record& record) override;
    pricelist::SourcePosition position() const override { return source_.position(); }

private:
    pricelist::RecordSource& source_;
    RecordSpool& spool_;
};

}  // namespace tarvello
