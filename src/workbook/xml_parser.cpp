/*
 * Feeds a zip entry to expat block by block and passes the resulting events to an XmlHandler, with
 * prefixes already turned into namespace URIs. parse() drives the loop; expat calls the
 * XmlCallbacks functions, which update depth_ and the NamespaceScope and then call the handler. A
 * handler may call pause() or stop() from inside an event, and parse() tells the two apart by
 * expat's status and stopped_. Exceptions wait in failure_ until expat has returned, since they
 * must not unwind through its C frames.
 */
#include "workbook/xml_parser.h"

#include "workbook/workbook_error.h"

#include <expat.h>

#include <cstring>
#include <string>

namespace tarvello::workbook {

namespace {

constexpr int block_size = 64 * 1024;

// expat's errors as a user reads them.
std::string xml_reason(XML_Error code)
{
    switch (code) {
    case XML_ERROR_NO_MEMORY:
        return "no hay memoria para leerlo";
    case XML_ERROR_SYNTAX:
        return "error de sintaxis";
    case XML_ERROR_INVALID_TOKEN:
        return "carácter o marca no válidos";
    case XML_ERROR_NO_ELEMENTS:  // what expat says of a document cut short, too
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_UNCLOSED_CDATA_SECTION:
        return "el XML acaba a medias";
    case XML_ERROR_PARTIAL_CHAR:
        return "carácter cortado";
    case XML_ERROR_TAG_MISMATCH:
        return "la etiqueta de cierre no es la que se abrió";
    case XML_ERROR_DUPLICATE_ATTRIBUTE:
        return "un atributo repetido";
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
        return "hay algo tras el elemento raíz";
    case XML_ERROR_UNDEFINED_ENTITY:
        return "una entidad no definida";
    case XML_ERROR_BAD_CHAR_REF:
        return "una referencia a un carácter no válido";
    case XML_ERROR_UNKNOWN_ENCODING:
        return "una codificación desconocida";
    case XML_ERROR_INCORRECT_ENCODING:
        return "los bytes no son de la codificación declarada";
    case XML_ERROR_UNBOUND_PREFIX:
        return "un prefijo de espacio de nombres sin declarar";
    case XML_ERROR_MISPLACED_XML_PI:
        return "la declaración XML no está al principio";
    default:
        return std::string("XML mal formado (") + XML_ErrorString(code) + ")";
    }
}

// An xmlns or xmlns:prefix attribute.
bool is_declaration(const char* name)
{
    // The first-letter test spares most names the strncmp call. The sixth character has to be the
    // end or a colon, so "xmlnsfoo" stays an ordinary attribute.
    return name[0] == 'x' && std::strncmp(name, "xmlns", 5) == 0 && (name[5] == '\0' || name[5] == ':');
}

} // namespace

NamespaceScope::NamespaceScope()
{
    // Depth 0 lies outside every element, so end() never removes this binding: bindings_ is never
    // empty, and index 0, the reset value of recent_, is always a valid one.
    bindings_.push_back({"xml", "http://www.w3.org/XML/1998/namespace", 0});
}

bool NamespaceScope::declare(const char** attributes, int depth)
{
    bool prefixed = false;
    for (const char** pair = attributes; *pair != nullptr; pair += 2) {
        const char* name = pair[0];
        if (is_declaration(name)) {
            // For "xmlns:t" the prefix starts at name + 6, giving "t"; a plain "xmlns" is kept
            // under the empty prefix.
            bindings_.push_back({name[5] == '\0' ? std::string() : std::string(name + 6), pair[1], depth});
            // The new binding may hide one that recent_ points to, so the remembered indices are
            // dropped.
            recent_.fill(0);
        } else {
            prefixed = prefixed || std::strchr(name, ':') != nullptr;
        }
    }
    return prefixed;
}

void NamespaceScope::end(int depth)
{
    const std::size_t before = bindings_.size();
    while (bindings_.back().depth == depth && depth > 0)
        bindings_.pop_back();
    // After a pop the remembered indices may lie past the end, or later name another prefix's
    // binding.
    if (bindings_.size() != before)
        recent_.fill(0);
}

// Splits at the first colon: "a:b" gives prefix "a" and local name "b". The views in name point
// into qualified and into bindings_, so they hold only until the next declare() or end().
bool NamespaceScope::resolve(const char* qualified, bool attribute, XmlName& name) const
{
    const char* colon = nullptr;
    const char* end = qualified;
    for (; *end != '\0'; ++end)
        if (*end == ':' && colon == nullptr)
            colon = end;
    const std::string_view prefix = colon == nullptr ? std::string_view() : std::string_view(qualified, static_cast<std::size_t>(colon - qualified));
    name.local = colon == nullptr ? std::string_view(qualified, static_cast<std::size_t>(end - qualified))
                                  : std::string_view(colon + 1, static_cast<std::size_t>(end - colon - 1));
    // The default namespace covers elements only; an unprefixed attribute is in no namespace,
    // whatever xmlns says.
    if (colon == nullptr && attribute) {
        name.ns = {};
        return true;
    }
    const auto same = [&prefix](const std::string& bound) {
        // The empty prefix may have a null data pointer, which memcmp must not be given.
        return bound.size() == prefix.size() && (prefix.empty() || std::memcmp(bound.data(), prefix.data(), prefix.size()) == 0);
    };
    for (const std::size_t index : recent_) {
        if (same(bindings_[index].prefix)) {
            name.ns = bindings_[index].uri;
            return true;
        }
    }
    // Walks from the newest binding back, so the innermost declaration of a prefix is met first.
    for (std::size_t index = bindings_.size(); index-- > 0;) {
        if (same(bindings_[index].prefix)) {
            // The four slots are reused in turn: the fifth prefix found overwrites the first.
            recent_[next_recent_++ % recent_.size()] = index;
            name.ns = bindings_[index].uri;
            return true;
        }
    }
    name.ns = {};
    return colon == nullptr;  // no default namespace: in none
}

bool XmlAttributes::resolve(const char* qualified, XmlName& name) const
{
    if (is_declaration(qualified))
        return false;
    return scope_.resolve(qualified, true, name);  // XmlParser has checked every prefix
}

// Compares URI and local name, so the prefix the document chose does not matter. The returned text
// is expat's and lasts only as long as the start event.
const char* XmlAttributes::find(std::string_view ns, std::string_view local) const
{
    XmlName name;
    for (const char** pair = pairs_; *pair != nullptr; pair += 2)
        if (resolve(pair[0], name) && name.is(ns, local))
            return pair[1];
    return nullptr;
}

// expat's C callbacks: each calls the handler and turns an exception into a stop, to be
// thrown again once expat has returned.
struct XmlCallbacks {
    template <typename Call>
    static void guarded(void* data, Call call)
    {
        auto* self = static_cast<XmlParser*>(data);
        // expat may still deliver an event after being stopped, such as the end of an empty
        // element; once something has failed, the handler sees no more.
        if (self->failure_)
            return;
        try {
            call(*self);
        } catch (...) {
            self->failure_ = std::current_exception();
            XML_StopParser(self->parser_, XML_FALSE);
        }
    }
    static void start(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        guarded(data, [&](XmlParser& self) {
            // Declarations are taken in before any name is resolved, because an element's own
            // xmlns attributes apply to its own name and attributes. The root gets depth 1. The
            // prefix check runs only when some attribute has a prefix.
            if (self.scope_.declare(attributes, ++self.depth_)) {
                XmlName checked;
                for (const XML_Char** pair = attributes; *pair != nullptr; pair += 2)
                    if (!is_declaration(*pair) && !self.scope_.resolve(*pair, true, checked))
                        self.fail_xml(xml_reason(XML_ERROR_UNBOUND_PREFIX));
            }
            self.handler_.start_element(self.element_name(name), XmlAttributes(attributes, self.scope_));
        });
    }
    static void end(void* data, const XML_Char* name)
    {
        guarded(data, [&](XmlParser& self) {
            // The name is resolved before the scope is closed, since its prefix may be declared on
            // this very element.
            self.handler_.end_element(self.element_name(name));
            self.scope_.end(self.depth_--);
        });
    }
    static void characters(void* data, const XML_Char* text, int length)
    {
        guarded(data, [&](XmlParser& self) {
            self.handler_.characters(std::string_view(text, static_cast<std::size_t>(length)));
        });
    }
    // expat calls this at the start of the declaration, before any entity inside it is read.
    static void doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        guarded(data, [](XmlParser& self) {
            throw WorkbookError(self.stream_.label() +
                                ": declara un DTD, que un libro no lleva; no se lee por seguridad");
        });
    }
};

XmlParser::XmlParser(XmlHandler& handler, ZipEntryStream stream)
    : handler_(handler), stream_(std::move(stream)), parser_(XML_ParserCreate(nullptr))
{
    // The destructor does not run when a constructor throws, but here there is no parser to free.
    if (parser_ == nullptr)
        throw WorkbookError(stream_.label() + ": no hay memoria para leerlo");
    // expat keeps this address for the callbacks, so the parser object must stay where it is.
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, XmlCallbacks::start, XmlCallbacks::end);
    XML_SetCharacterDataHandler(parser_, XmlCallbacks::characters);
    XML_SetStartDoctypeDeclHandler(parser_, XmlCallbacks::doctype);
}

XmlParser::~XmlParser()
{
    XML_ParserFree(parser_);
}

// XML_TRUE makes the stop resumable: expat returns XML_STATUS_SUSPENDED and keeps the unread part
// of its block.
void XmlParser::pause()
{
    XML_StopParser(parser_, XML_TRUE);
}

void XmlParser::stop()
{
    // A final stop comes back from expat as an error; this flag lets parse() treat it as a normal
    // end.
    stopped_ = true;
    XML_StopParser(parser_, XML_FALSE);
}

void XmlParser::fail_xml()
{
    fail_xml(xml_reason(XML_GetErrorCode(parser_)));
}

void XmlParser::fail_xml(const std::string& reason)
{
    // expat counts lines from 1 but columns from 0, hence the + 1.
    throw WorkbookError(stream_.label() + ": no es XML válido (línea " +
                        std::to_string(XML_GetCurrentLineNumber(parser_)) + ", columna " +
                        std::to_string(XML_GetCurrentColumnNumber(parser_) + 1) + ": " + reason + ")");
}

XmlName XmlParser::element_name(const char* qualified)
{
    XmlName name;
    if (!scope_.resolve(qualified, false, name))
        fail_xml(xml_reason(XML_ERROR_UNBOUND_PREFIX));
    return name;
}

bool XmlParser::parse()
{
    if (finished_)
        return false;
    // One step: resume a paused parse, else hand expat the next block.
    const auto step = [this]() -> XML_Status {
        // A suspended expat must work through the rest of its current block before it can take
        // another.
        if (suspended_) {
            suspended_ = false;
            return XML_ResumeParser(parser_);
        }
        void* buffer = XML_GetBuffer(parser_, block_size);
        if (buffer == nullptr)
            fail_xml();
        const std::size_t got = stream_.read(static_cast<char*>(buffer), block_size);
        // A read of 0 bytes marks the end of the entry. The flag outlives a pause, so resuming
        // within the last block still ends the parse.
        final_block_ = got == 0;
        return XML_ParseBuffer(parser_, static_cast<int>(got), final_block_ ? XML_TRUE : XML_FALSE);
    };
    for (;;) {
        const XML_Status status = step();
        // Checked before the status, because guarded() stops expat and the status alone would look
        // like an XML error.
        if (failure_)
            std::rethrow_exception(failure_);
        if (status == XML_STATUS_SUSPENDED) {
            suspended_ = true;
            return true;
        }
        if (status == XML_STATUS_ERROR) {
            if (stopped_) {
                finished_ = true;
                return false;
            }
            fail_xml();
        }
        if (final_block_) {
            finished_ = true;
            return false;
        }
    }
}

} // namespace tarvello::workbook
