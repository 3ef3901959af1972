/*
 * Works out which sheets an .xlsx package has and which parts hold them, and builds the table of
 * shared strings. Small handlers collect what the XML parser reports; read_xlsx_book parses the
 * workbook and its relationships first and then joins the two by relationship id. Shared strings
 * arrive through append, piece by piece, and end_string closes an entry by decoding its escapes
 * and recording the offset where it stops. String n is therefore the bytes between two
 * neighbouring offsets.
 */
#include "workbook/xlsx_parts.h"

#include "workbook/workbook_error.h"
#include "workbook/xml_parser.h"

#include <map>

namespace tarvello::workbook {

namespace {

constexpr std::string_view sml_transitional = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view sml_strict = "http://purl.oclc.org/ooxml/spreadsheetml/main";
constexpr std::string_view relationships_transitional = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view relationships_strict = "http://purl.oclc.org/ooxml/officeDocument/relationships";
constexpr std::string_view package_relationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::uint64_t max_shared_strings_bytes = std::uint64_t{1} << 30;

// Calls parse() until it returns false, so the handler has seen the whole part by the time this
// returns.
void parse_whole(XmlHandler& handler, const ZipArchive& archive, const std::string& part)
{
    XmlParser parser(handler, archive.open(part, part_limits, {}, true));
    while (parser.parse()) {
    }
}

// An absent attribute and an empty one both give "", so callers cannot tell them apart.
std::string attribute(const XmlAttributes& attributes, std::string_view ns, std::string_view local)
{
    const char* value = attributes.find(ns, local);
    return value == nullptr ? std::string() : std::string(value);
}

// A relationship's target as a part name: relative to xl/, or absolute from the package root;
// "." and ".." segments resolved.
std::string part_name(std::string_view target)
{
    // "../xl/./styles.xml" becomes "xl/../xl/./styles.xml" here and ends as "xl/styles.xml": the
    // ".." removes the first "xl" and the "." is dropped.
    std::string path = target.starts_with('/') ? std::string(target.substr(1)) : "xl/" + std::string(target);
    std::vector<std::string> segments;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        const std::size_t end = std::min(path.find('/', begin), path.size());
        const std::string segment = path.substr(begin, end - begin);
        if (segment == "..") {
            // A ".." with no segment left to remove is ignored, so a name cannot climb above the
            // package root.
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        // Without a further '/', end is path.size() and begin lands one past it, which ends the
        // loop. A trailing '/' gives one more, empty, segment, which is skipped.
        begin = end + 1;
    }
    std::string name;
    for (const std::string& segment : segments)
        name += (name.empty() ? "" : "/") + segment;
    return name;
}

struct Relationship {
    std::string type;
    std::string part;
};

class RelationshipsHandler final : public XmlHandler {
public:
    std::map<std::string, Relationship> by_id;
    void start_element(const XmlName& name, const XmlAttributes& attributes) override
    {
        // An external target is not a part of the package, so it is not recorded; a sheet that
        // refers to one is reported by read_xlsx_book as having no relationship.
        if (!name.is(package_relationships, "Relationship") || attribute(attributes, {}, "TargetMode") == "External")
            return;
        // A repeated Id replaces the earlier entry.
        by_id[attribute(attributes, {}, "Id")] = {attribute(attributes, {}, "Type"),
                                                  part_name(attribute(attributes, {}, "Target"))};
    }
    void end_element(const XmlName&) override {}
    void characters(std::string_view) override {}
};

struct SheetEntry {
    std::string name;
    std::string relationship;
};

class WorkbookHandler final : public XmlHandler {
public:
    std::vector<SheetEntry> sheets;
    bool date_1904 = false;
    void start_element(const XmlName& name, const XmlAttributes& attributes) override
    {
        if (is_sml(name, "sheet")) {
            // The id attribute belongs to the relationships namespace, not to the sheet's own, and
            // that namespace also differs between the two flavours, so both are tried.
            std::string id = attribute(attributes, relationships_transitional, "id");
            if (id.empty())
                id = attribute(attributes, relationships_strict, "id");
            sheets.push_back({attribute(attributes, {}, "name"), id});
        } else if (is_sml(name, "workbookPr")) {
            const std::string value = attribute(attributes, {}, "date1904");
            date_1904 = value == "1" || value == "true";
        }
    }
    void end_element(const XmlName&) override {}
    void characters(std::string_view) override {}
};

// The text of every <t> outside <rPh> is appended to the same string until </si> closes it, which
// is what joins rich-text runs. in_text_ keeps out characters between elements, such as
// indentation.
class SharedStringsHandler final : public XmlHandler {
public:
    explicit SharedStringsHandler(SharedStrings& table) : table_(table) {}
    void start_element(const XmlName& name, const XmlAttributes&) override
    {
        if (is_sml(name, "rPh"))
            ++phonetic_;
        else if (is_sml(name, "t") && phonetic_ == 0)
            in_text_ = true;
    }
    void end_element(const XmlName& name) override
    {
        if (is_sml(name, "rPh"))
            --phonetic_;
        else if (is_sml(name, "t"))
            in_text_ = false;
        else if (is_sml(name, "si"))
            table_.end_string();
    }
    void characters(std::string_view text) override
    {
        if (in_text_)
            table_.append(text);
    }

private:
    SharedStrings& table_;
    int phonetic_ = 0;
    bool in_text_ = false;
};

bool ends_with_type(std::string_view type, std::string_view last)
{
    // The flavours' type URIs differ before the last segment, so that segment alone is compared.
    // It has to follow a '/': ".../relationships/styles" matches "styles",
    // ".../relationships/mystyles" does not. The strict size comparison keeps the index from
    // wrapping below zero.
    return type.size() > last.size() && type.ends_with(last) && type[type.size() - last.size() - 1] == '/';
}

} // namespace

bool is_sml(const XmlName& name, std::string_view local)
{
    return name.local == local && (name.ns == sml_transitional || name.ns == sml_strict);
}

XlsxBook read_xlsx_book(const ZipArchive& archive)
{
    WorkbookHandler workbook;
    parse_whole(workbook, archive, "xl/workbook.xml");
    RelationshipsHandler relationships;
    if (archive.has("xl/_rels/workbook.xml.rels", true))
        parse_whole(relationships, archive, "xl/_rels/workbook.xml.rels");

    XlsxBook book;
    book.date_1904 = workbook.date_1904;
    // The map is walked in order of id, so if several relationships share one of these types, the
    // last id in that order wins.
    for (const auto& [id, relationship] : relationships.by_id) {
        if (ends_with_type(relationship.type, "sharedStrings"))
            book.shared_strings = relationship.part;
        else if (ends_with_type(relationship.type, "styles"))
            book.styles = relationship.part;
    }
    for (const SheetEntry& entry : workbook.sheets) {
        // Without a relationships part the map is empty, and the first sheet listed throws here.
        const auto found = relationships.by_id.find(entry.relationship);
        if (found == relationships.by_id.end())
            throw WorkbookError(where(entry.name) + ": el libro no dice dónde está (xl/_rels/workbook.xml.rels)");
        book.sheets.push_back({entry.name, found->second.part, ends_with_type(found->second.type, "worksheet")});
    }
    if (book.sheets.empty())
        throw WorkbookError("el libro no tiene ninguna hoja (xl/workbook.xml)");
    return book;
}

void SharedStrings::append(std::string_view text)
{
    // Checked before the text is added, so text_ stays within 2^30 bytes and its offsets fit the
    // 32 bits they are stored in.
    if (text_.size() + text.size() + 4 * ends_.size() > max_shared_strings_bytes)
        throw WorkbookError("las cadenas compartidas del libro ocupan más de 1 GiB; no se lee un libro tan grande");
    // The string being built starts where the last finished one ended, so the limit per string
    // holds across several calls.
    const std::size_t begin = ends_.empty() ? 0 : ends_.back();
    if (text_.size() - begin + text.size() > max_cell_bytes)
        throw WorkbookError("la cadena compartida " + std::to_string(ends_.size()) + " ocupa más de 16 MiB");
    text_.append(text);
}

// Works in place from left to right and resumes after the character it wrote, so decoded text is
// not decoded again: "_x005F_x000D_" becomes the literal "_x000D_", not a carriage return.
void decode_ooxml_escapes(std::string& text, std::size_t from)
{
    const auto hex = [](char c) -> int {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    for (std::size_t at = text.find("_x", from); at != std::string::npos; at = text.find("_x", at)) {
        unsigned unit = 0;
        // The length is tested first, since text[at + 6] exists only when seven bytes remain.
        bool escape = at + 7 <= text.size() && text[at + 6] == '_';
        for (std::size_t i = at + 2; escape && i < at + 6; ++i) {
            escape = hex(text[i]) >= 0;
            unit = unit * 16 + static_cast<unsigned>(escape ? hex(text[i]) : 0);
        }
        // A surrogate is half of a pair and has no UTF-8 form of its own. Moving on two bytes
        // misses no escape, because the 'x' cannot begin another "_x".
        if (!escape || (unit >= 0xD800 && unit <= 0xDFFF)) {
            at += 2;
            continue;
        }
        std::string utf8;
        if (unit < 0x80) {
            utf8 += static_cast<char>(unit);
        } else if (unit < 0x800) {
            utf8 += static_cast<char>(0xC0 | (unit >> 6));
            utf8 += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            // Three bytes reach up to U+FFFF, the most four hex digits can say: 20AC gives E2 82
            // AC.
            utf8 += static_cast<char>(0xE0 | (unit >> 12));
            utf8 += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (unit & 0x3F));
        }
        text.replace(at, 7, utf8);
        at += utf8.size();
    }
}

void SharedStrings::end_string()
{
    // Decoding waits for the whole string because an escape may be split between two append calls.
    // Starting at the last offset leaves the finished strings, and the offsets into them,
    // untouched.
    decode_ooxml_escapes(text_, ends_.empty() ? 0 : ends_.back());
    // Adds no text but runs the size checks. An entry without text does not reach append
    // otherwise, and its 4-byte offset still counts towards the table's limit.
    append({});
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
}

void SharedStrings::read(const ZipArchive& archive, const std::string& part)
{
    SharedStringsHandler handler(*this);
    // Opened with sheet_limits, unlike the parts that go through parse_whole; what the table takes
    // in memory is bounded separately, by append.
    XmlParser parser(handler, archive.open(part, sheet_limits, {}, true));
    while (parser.parse()) {
    }
}

} // namespace tarvello::workbook
