#include "workbook/ods_xml.h"

#include "workbook/cell_text.h"

namespace tarvello::workbook {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Appends c escaped for element content and attributes; a control character as U+FFFD.
void append_char(std::string& out, char c)
{
    switch (c) {
    case '&':
        out += "&amp;";
        return;
    case '<':
        out += "&lt;";
        return;
    case '>':
        out += "&gt;";
        return;
    case '"':
        out += "&quot;";
        return;
    default:
        if (static_cast<unsigned char>(c) < 0x20)
            out += replacement;
        else
            out += c;
    }
}

void append_spaces(std::string& out, std::size_t count)
{
    if (count == 1) {
        out += "<text:s/>";
    } else if (count > 1) {
        out += "<text:s text:c=\"";
        out += std::to_string(count);
        out += "\"/>";
    }
}

} // namespace

void append_escaped(std::string& out, std::string_view text)
{
    std::string scratch;
    for (const char c : valid_utf8(text, scratch)) {
        if (c == '\t')
            out += "&#9;";
        else if (c == '\n')
            out += "&#10;";
        else if (c == '\r')
            out += "&#13;";
        else
            append_char(out, c);
    }
}

void append_paragraphs(std::string& out, std::string_view text)
{
    std::string scratch;
    const std::string_view valid = valid_utf8(text, scratch);
    out += "<text:p>";
    std::size_t spaces = 0;  // the run of spaces not yet written
    bool line_start = true;
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const char c = valid[i];
        if (c == ' ') {
            ++spaces;
            continue;
        }
        if (spaces > 0) {
            // A run's first space may stand as it is, except at either end of a line.
            if (!line_start && c != '\n' && c != '\r') {
                out += ' ';
                --spaces;
            }
            append_spaces(out, spaces);
            spaces = 0;
        }
        line_start = false;
        if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < valid.size() && valid[i + 1] == '\n')
                ++i;
            out += "</text:p><text:p>";
            line_start = true;
        } else if (c == '\t') {
            out += "&#9;";
        } else {
            append_char(out, c);
        }
    }
    // Trailing spaces: XML would drop them all, so none stands as it is.
    append_spaces(out, spaces);
    out += "</text:p>";
}

} // namespace tarvello::workbook
