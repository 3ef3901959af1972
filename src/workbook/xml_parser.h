#pragma once

// A SAX parser (expat, with the namespaces resolved by NamespaceScope) fed from a zip entry stream in 64 KiB blocks, which
// a handler can pause after an event so that a reader hands over one row at a time. A
// document type declaration is refused outright, so no entity is ever declared or expanded
// (only the five XML entities and character references exist).
// Failures throw WorkbookError starting with the stream's label:
// "hoja \"Tarifa\" (xl/worksheets/sheet1.xml): no es XML válido (línea 3, columna 5: etiqueta sin cerrar)".

#include "workbook/zip_archive.h"

#include <array>
#include <exception>
#include <string>
#include <vector>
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

// The namespace prefixes in scope at the current element, resolved the way a namespace-aware
// parser would (the innermost declaration wins; "xml" is always bound), but only for the
// names a handler looks at: expat's own namespace processing copies every URI into every
// name, which makes a pass over an .ods half again as slow.
class NamespaceScope {
public:
    NamespaceScope();
    // Takes the xmlns attributes of an element that starts at `depth`; returns whether the
    // element has other attributes with a prefix.
    bool declare(const char** attributes, int depth);
    // Forgets the declarations of the element at `depth`, which has ended.
    void end(int depth);
    // An element's name (an unprefixed one in the default namespace) or an attribute's (an
    // unprefixed one in none); false for a prefix that is not bound.
    bool resolve(const char* qualified, bool attribute, XmlName& name) const;

private:
    struct Binding {
        std::string prefix;
        std::string uri;
        int depth;
    };
    std::vector<Binding> bindings_;
    // The last prefixes found, so that a lookup rarely walks the bindings.
    mutable std::array<std::size_t, 4> recent_{};
    mutable std::size_t next_recent_ = 0;
};

// The attributes of a start tag as expat hands them over (name, value, ..., null), xmlns
// declarations left out.
class XmlAttributes {
public:
    XmlAttributes(const char** pairs, const NamespaceScope& scope) : pairs_(pairs), scope_(scope) {}
    // The value of the attribute, or nothing when it is absent.
    const char* find(std::string_view ns, std::string_view local) const;
    // Calls visit(name, value) for each attribute in order.
    template <typename Visit>
    void for_each(Visit visit) const
    {
        XmlName name;
        for (const char** pair = pairs_; *pair != nullptr; pair += 2)
            if (resolve(pair[0], name))
                visit(name, std::string_view(pair[1]));
    }

private:
    // False for an xmlns declaration.
    bool resolve(const char* qualified, XmlName& name) const;

    const char** pairs_;
    const NamespaceScope& scope_;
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
    [[noreturn]] void fail_xml(const std::string& reason);
    XmlName element_name(const char* qualified);

    XmlHandler& handler_;
    ZipEntryStream stream_;
    XML_ParserStruct* parser_;
    NamespaceScope scope_;
    int depth_ = 0;
    std::exception_ptr failure_;
    bool suspended_ = false;
    bool final_block_ = false;
    bool finished_ = false;
    bool stopped_ = false;

    friend struct XmlCallbacks;
};

} // namespace tarvello::workbook
