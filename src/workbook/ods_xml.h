#pragma once

// Text into OpenDocument XML. Both append valid UTF-8 (bytes that are not become U+FFFD)
// with &, <, > and " escaped, and U+FFFD in place of the control characters XML 1.0 cannot
// hold.

#include <string>
#include <string_view>

namespace tarvello::workbook {

// For an attribute's value or a name: tab, line feed and carriage return as references.
// append_escaped(out, "a<b") appends "a&lt;b"
void append_escaped(std::string& out, std::string_view text);

// A cell's text as paragraphs, as LibreOffice writes it: one <text:p> a line (LF, CR LF or
// CR), a tab as the character (Calc 7.4 drops a <text:tab/> from a cell), and every space that XML would collapse (a leading one, the
// second of a run) as <text:s/> or <text:s text:c="N"/>.
// append_paragraphs(out, "a  b\nc") appends "<text:p>a <text:s/>b</text:p><text:p>c</text:p>"
void append_paragraphs(std::string& out, std::string_view text);

} // namespace tarvello::workbook
