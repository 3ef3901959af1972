#pragma once

// OLE compound files (D0 CF 11 E0 A1 B1 1A E1): the container of a legacy .xls and of an
// .xlsx protected by a password, which Office stores encrypted as a stream named
// "EncryptedPackage". Only the directory is read, following its sector chain through the
// allocation table with every step bounded, so a damaged or hostile file ends the walk early.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace tarvello::workbook {

inline constexpr std::string_view ole_signature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

// Reads up to n bytes at offset into out; returns how many it read (0 past the end).
using ReadAt = std::function<std::size_t(std::uint64_t offset, char* out, std::size_t n)>;

// Whether the directory of the compound file names a stream "EncryptedPackage"; false
// too when the directory cannot be read.
bool ole_has_encrypted_package(const ReadAt& read_at);

} // namespace tarvello::workbook
