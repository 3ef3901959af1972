/*
 * Searches the directory of a compound file for one stream name. The header gives the sector size,
 * the first directory sector and the start of the table of FAT sectors. The directory is then
 * walked sector by sector, each link looked up in the FAT through the same ReadAt callback. A
 * failed read or an exhausted step limit ends the walk with false.
 */
#include "workbook/ole_file.h"

#include <array>
#include <vector>

namespace tarvello::workbook {

namespace {

constexpr std::uint32_t end_of_chain = 0xFFFFFFFE;
constexpr std::size_t header_difat_entries = 109;
constexpr int max_directory_sectors = 1024;  // 4096 entries of 128 bytes at least
constexpr int max_difat_sectors = 64;  // FATs for 540 MB of 512-byte sectors at least

// The cast to unsigned char keeps bytes of 0x80 and up from being sign-extended into the higher
// bits. Bytes FE FF FF FF give 0xFFFFFFFE.
std::uint32_t le32(const char* bytes)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

class CompoundFile {
public:
    explicit CompoundFile(const ReadAt& read_at) : read_at_(read_at) {}

    bool has_encrypted_package()
    {
        std::array<char, 512> header{};
        if (read_at_(0, header.data(), header.size()) != header.size())
            return false;
        const std::uint32_t shift = static_cast<unsigned char>(header[30]);
        if (shift != 9 && shift != 12)
            return false;
        // Must be set before any sector is read, since all offsets and table sizes derive from it:
        // shift 9 gives 512 bytes, 12 gives 4096.
        sector_size_ = std::size_t{1} << shift;
        for (std::size_t i = 0; i < header_difat_entries; ++i)
            header_difat_[i] = le32(header.data() + 76 + 4 * i);
        first_difat_ = le32(header.data() + 68);

        std::vector<char> sector(sector_size_);
        std::uint32_t current = le32(header.data() + 48);
        // Links from 0xFFFFFFF9 up are not followed as sectors. The step limit stops a chain that
        // loops back on itself.
        for (int steps = 0; current < end_of_chain - 5 && steps < max_directory_sectors; ++steps) {
            if (!read_sector(current, sector))
                return false;
            for (std::size_t entry = 0; entry + 128 <= sector_size_; entry += 128)
                if (is_encrypted_package(sector.data() + entry))
                    return true;
            current = next(current);
        }
        return false;
    }

private:
    bool read_sector(std::uint32_t index, std::vector<char>& out) const
    {
        // The header takes the place of one sector, so sector 0 starts at sector_size_. Widening
        // to 64 bits first keeps large indexes from wrapping.
        const std::uint64_t offset = (std::uint64_t{index} + 1) * sector_size_;
        return read_at_(offset, out.data(), out.size()) == out.size();
    }

    // The FAT sector holding entry `fat_index`, from the header or the DIFAT chain.
    std::uint32_t fat_sector(std::uint64_t fat_index) const
    {
        if (fat_index < header_difat_entries)
            return header_difat_[fat_index];
        // The last entry of each DIFAT sector links to the next one. With 512-byte sectors 127
        // remain, so fat_index 236 becomes 127 and falls on entry 0 of the second sector.
        const std::uint64_t per_sector = sector_size_ / 4 - 1;
        std::uint64_t index = fat_index - header_difat_entries;
        std::uint32_t current = first_difat_;
        std::vector<char> sector(sector_size_);
        for (int steps = 0; steps < max_difat_sectors && current < end_of_chain - 5; ++steps) {
            if (!read_sector(current, sector))
                return end_of_chain;
            if (index < per_sector)
                return le32(sector.data() + 4 * index);
            index -= per_sector;
            current = le32(sector.data() + 4 * per_sector);
        }
        return end_of_chain;
    }

    std::uint32_t next(std::uint32_t sector) const
    {
        const std::uint64_t per_sector = sector_size_ / 4;
        // With 512-byte sectors a FAT sector has 128 entries: sector 300 is entry 44 of FAT sector
        // 2.
        const std::uint32_t fat = fat_sector(sector / per_sector);
        if (fat >= end_of_chain - 5)
            return end_of_chain;
        char entry[4];
        const std::uint64_t offset = (std::uint64_t{fat} + 1) * sector_size_ + 4 * (sector % per_sector);
        return read_at_(offset, entry, 4) == 4 ? le32(entry) : end_of_chain;
    }

    static bool is_encrypted_package(const char* entry)
    {
        static constexpr std::string_view name = "EncryptedPackage";
        // The stored length is in bytes of UTF-16 with the terminator, so the 16 letters need 34.
        const unsigned length = static_cast<unsigned char>(entry[64]) | static_cast<unsigned>(static_cast<unsigned char>(entry[65]) << 8);
        if (length != 2 * (name.size() + 1))
            return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (entry[2 * i] != name[i] || entry[2 * i + 1] != 0)
                return false;
        return true;
    }

    // Held by reference, so the callback must outlive this object.
    const ReadAt& read_at_;
    std::size_t sector_size_ = 512;
    std::array<std::uint32_t, header_difat_entries> header_difat_{};
    std::uint32_t first_difat_ = end_of_chain;
};

} // namespace

bool ole_has_encrypted_package(const ReadAt& read_at)
{
    return CompoundFile(read_at).has_encrypted_package();
}

} // namespace tarvello::workbook
