#pragma once

// Bytes of a list as UTF-8 text: checking UTF-8 block by block as it is read, and decoding
// Windows-1252, what Excel writes on a Spanish Windows.

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace tarvello::pricelist {

// How many leading bytes of `text` are well-formed UTF-8 (no overlong forms, surrogates or
// values above U+10FFFF), stopping before a sequence that the end of the text cuts, which
// the next block may complete; `valid` is false when it stops at a malformed one.
// utf8_prefix("a\xC3", valid) == 1 with valid true; utf8_prefix("a\xC0\x80b", valid) == 1 with valid false
std::size_t utf8_prefix(std::string_view text, bool& valid);

// Appends Windows-1252 bytes as UTF-8: 0x80 becomes "€" and 0xF1 "ñ"; the five bytes the
// code page leaves undefined become the C1 controls of the same number, so none is lost.
void append_windows1252(std::string& out, std::string_view bytes);

// True when the first 4 KiB of the stream hold a NUL byte: an image, an archive or a
// spreadsheet's own format, which would otherwise read as a list of strange columns. The
// stream is put back at its start.
bool looks_binary(std::istream& stream);

} // namespace tarvello::pricelist
