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

bool is_time_token(char c)
{
    switch (c) {
    case 'd': case 'D': case 'm': case 'M': case 'y': case 'Y': case 'h': case 'H': case 's': case 'S':
        return true;
    default:
        return false;
    }
}

class StylesHandler final : public XmlHandler {
public:
    std::map<std::uint64_t, bool> custom_dates;
    std::vector<bool> dates;
    void start_element(const XmlName& name, const XmlAttributes& attributes) override
    {
        if (is_sml(name, "numFmt")) {
            const char* id = attributes.find({}, "numFmtId");
            const char* code = attributes.find({}, "formatCode");
            if (id != nullptr && code != nullptr)
                if (const auto number = xml_count(id))
                    custom_dates[*number] = is_date_format(code);
        } else if (is_sml(name, "cellXfs")) {
            in_cell_xfs_ = true;
        } else if (in_cell_xfs_ && is_sml(name, "xf")) {
            const char* id = attributes.find({}, "numFmtId");
            const auto number = id == nullptr ? std::optional<std::uint64_t>(0) : xml_count(id);
            bool date = false;
            if (number) {
                const auto custom = custom_dates.find(*number);
                date = custom != custom_dates.end() ? custom->second : is_date_format_id(*number);
            }
            dates.push_back(date);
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
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            i = close == std::string_view::npos ? code.size() : close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // an escaped character, a space as wide as one, a fill character
        } else if (c == '[') {
            const std::size_t close = code.find(']', i + 1);
            const std::string_view inside = code.substr(i + 1, close == std::string_view::npos ? code.npos : close - i - 1);
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                return true;  // elapsed time: [h], [mm], [ss]
            i = close == std::string_view::npos ? code.size() : close;
        } else if (is_time_token(c)) {
            return true;
        }
    }
    return false;
}

std::vector<bool> read_date_styles(const ZipArchive& archive, const std::string& part)
{
    if (part.empty() || !archive.has(part, true))
        return {};
    StylesHandler handler;
    XmlParser parser(handler, archive.open(part, part_limits, {}, true));
    while (parser.parse()) {
    }
    return handler.dates;
}

} // namespace tarvello::workbook
