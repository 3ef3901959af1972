/*
 * Decides for each cell style of a workbook whether its numbers are dates, percentages or plain.
 * The handler classifies the custom format codes as it meets them, then resolves each cell style
 * to a NumberStyle through its format id, so that a cell needs just an index into the result.
 * Format codes are judged by one scanner, any_format_char, which skips literal text and is given a
 * different test for dates and for percentages.
 */
#include "workbook/xlsx_styles.h"

#include "workbook/xlsx_parts.h"
#include "workbook/xml_number.h"
#include "workbook/xml_parser.h"

#include <map>

namespace tarvello::workbook {

namespace {

bool is_date_format_id(std::uint64_t id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// Used for ids that styles.xml does not define itself.
NumberStyle style_of_id(std::uint64_t id)
{
    if (is_date_format_id(id))
        return NumberStyle::date;
    return id == 9 || id == 10 ? NumberStyle::percent : NumberStyle::plain;
}

NumberStyle style_of_code(std::string_view code)
{
    // Dates are tested first, so a code with both a date token and a "%" counts as a date.
    if (is_date_format(code))
        return NumberStyle::date;
    return is_percent_format(code) ? NumberStyle::percent : NumberStyle::plain;
}

// Calls each(c) for the characters of a format code outside quotes, escapes and
// [brackets], until each returns true; true when one did. in_brackets(text) is asked of
// the text inside each [bracket] the same way.
template <typename Each, typename Bracket>
bool any_format_char(std::string_view code, Each each, Bracket in_brackets)
{
    // An unclosed quote or bracket takes in the rest of the code; setting i to code.size() then
    // ends the loop.
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            i = close == std::string_view::npos ? code.size() : close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // an escaped character, a space as wide as one, a fill character
        } else if (c == '[') {
            const std::size_t close = code.find(']', i + 1);
            // In "[h]:mm" the text "h" is accepted and the scan ends. In "[Red]0.00" the text
            // "Red" is refused and skipped, so its 'd' is not read as a day.
            if (in_brackets(code.substr(i + 1, close == std::string_view::npos ? code.npos : close - i - 1)))
                return true;
            i = close == std::string_view::npos ? code.size() : close;
        } else if (each(c)) {
            return true;
        }
    }
    return false;
}

bool is_time_token(char c)
{
    switch (c) {
    case 'd': case 'D': case 'm': case 'M': case 'y': case 'Y': case 'h': case 'H': case 's': case 'S':
        // 'm' may be a month or minutes; either makes the code a date or time.
        return true;
    default:
        return false;
    }
}

// custom_styles has to be filled before <cellXfs> is reached, which the order of elements in a
// styles part ensures. Styles are stored already resolved, so a <numFmt> met later changes none of
// them.
class StylesHandler final : public XmlHandler {
public:
    std::map<std::uint64_t, NumberStyle> custom_styles;
    std::vector<NumberStyle> styles;
    void start_element(const XmlName& name, const XmlAttributes& attributes) override
    {
        if (is_sml(name, "numFmt")) {
            const char* id = attributes.find({}, "numFmtId");
            const char* code = attributes.find({}, "formatCode");
            // An incomplete or unreadable definition is skipped, and its id is then judged as a
            // built-in one.
            if (id != nullptr && code != nullptr)
                if (const auto number = xml_count(id))
                    custom_styles[*number] = style_of_code(code);
        } else if (is_sml(name, "cellXfs")) {
            // <xf> also occurs in <cellStyleXfs>, whose entries would shift the indexes that cells
            // use.
            in_cell_xfs_ = true;
        } else if (in_cell_xfs_ && is_sml(name, "xf")) {
            const char* id = attributes.find({}, "numFmtId");
            // A missing numFmtId counts as 0, the general format; an unreadable one leaves the
            // style plain.
            const auto number = id == nullptr ? std::optional<std::uint64_t>(0) : xml_count(id);
            NumberStyle style = NumberStyle::plain;
            if (number) {
                // The workbook's own definition comes before the built-in meaning of the same id.
                const auto custom = custom_styles.find(*number);
                style = custom != custom_styles.end() ? custom->second : style_of_id(*number);
            }
            // Added even when the id could not be read, since the position in the vector is the
            // cell's s index.
            styles.push_back(style);
        }
    }
    void end_element(const XmlName& name) override
    {
        if (is_sml(name, "cellXfs"))
            in_cell_xfs_ = false;
    }
    void characters(std::string_view) override {}

private:
    bool in_cell_xfs_ = false;
};

} // namespace

bool is_date_format(std::string_view code)
{
    // The empty test matters: "[]" has no character outside the set either and would pass as
    // elapsed time.
    return any_format_char(code, is_time_token, [](std::string_view inside) {
        // elapsed time: [h], [mm], [ss]
        return !inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos;
    });
}

bool is_percent_format(std::string_view code)
{
    return any_format_char(code, [](char c) { return c == '%'; }, [](std::string_view) { return false; });
}

std::vector<NumberStyle> read_number_styles(const ZipArchive& archive, const std::string& part)
{
    // With an empty result, the reader's range check makes every cell plain.
    if (part.empty() || !archive.has(part, true))
        return {};
    StylesHandler handler;
    XmlParser parser(handler, archive.open(part, part_limits, {}, true));
    while (parser.parse()) {
    }
    return handler.styles;
}

} // namespace tarvello::workbook
