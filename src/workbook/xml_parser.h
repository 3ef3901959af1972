#pragma once

// A SAX parser (expat, namespace-aware) fed from a zip entry stream in 64 KiB blocks, which
// a handler can pause after an event so that a reader hands over one row at a time. A
// document type declaration is refused outright, so no entity is ever declared or expanded
// (only the five XML entities and character references exist).
// Failures throw WorkbookError starting with the stream's label:
// "hoja \"Tarifa\" (xl/worksheets/sheet1.xml): no es XML válido (línea 3, columna 5: etiqueta sin cerrar)".

#include "workbook/zip_archive.h"

#include <exception>
#include <string_view>

struct XML_ParserStruct;

namespace tarvello::workbook {

// An element or attribute name: its namespace URI ("" for none) and its local name.
struct XmlName {
    std::string_view ns;
    std::string_view local;
    bool is(std::string_view name_ns, std::string_view name_local) const
    {
        return local == name_local && ns == name_ns;
    }
};

XmlName split_xml_name(const char* name);

// The attributes of a start tag as expat hands them over (name, value, ..., null).
class XmlAttributes {
public:
    explicit XmlAttributes(const char** pairs) : pairs_(pairs) {}
    // The value of the attribute, or nothing when it is absent.
    const char* find(std::string_view ns, std::string_view local) const;
    // Calls visit(name, value) for each attribute in order.
    template <typename Visit>
    void for_each(Visit visit) const
    {
        for (const char** pair = pairs_; *pair != nullptr; pair += 2)
            visit(split_xml_name(pair[0]), std::string_view(pair[1]));
    }

private:
    const char** pairs_;
};

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void start_element(const XmlName& name, const XmlAttributes& attributes) = 0;
    virtual void end_element(const XmlName& name) = 0;
    // Character data, possibly in several pieces for one text node.
    virtual void characters(std::string_view text) = 0;
};

class XmlParser {
public:
    XmlParser(XmlHandler& handler, ZipEntryStream stream);
    ~XmlParser();
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // Parses on until the handler calls pause() or stop(), or the document ends; returns
    // false once nothing is left to parse. An exception a handler throws comes out of here.
    bool parse();
    // Called by a handler: parse() returns after this event and the next call goes on.
    void pause();
    // Called by a handler: parse() returns false and the rest of the entry is never read.
    void stop();

private:
    [[noreturn]] void fail_xml();

    XmlHandler& handler_;
    ZipEntryStream stream_;
    XML_ParserStruct* parser_;
    std::exception_ptr failure_;
    bool suspended_ = false;
    bool final_block_ = false;
    bool finished_ = false;
    bool stopped_ = false;

    friend struct XmlCallbacks;
};

} // namespace tarvello::workbook
