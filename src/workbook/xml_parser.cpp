#include "workbook/xml_parser.h"

#include "workbook/workbook_error.h"

#include <expat.h>

#include <cstring>
#include <string>

namespace tarvello::workbook {

namespace {

constexpr char separator = '\x01';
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

} // namespace

XmlName split_xml_name(const char* name)
{
    const std::string_view full(name);
    const std::size_t at = full.find(separator);
    if (at == std::string_view::npos)
        return {{}, full};
    return {full.substr(0, at), full.substr(at + 1)};
}

const char* XmlAttributes::find(std::string_view ns, std::string_view local) const
{
    for (const char** pair = pairs_; *pair != nullptr; pair += 2)
        if (split_xml_name(pair[0]).is(ns, local))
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
            self.handler_.start_element(split_xml_name(name), XmlAttributes(attributes));
        });
    }
    static void end(void* data, const XML_Char* name)
    {
        guarded(data, [&](XmlParser& self) { self.handler_.end_element(split_xml_name(name)); });
    }
    static void characters(void* data, const XML_Char* text, int length)
    {
        guarded(data, [&](XmlParser& self) {
            self.handler_.characters(std::string_view(text, static_cast<std::size_t>(length)));
        });
    }
    static void doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        guarded(data, [](XmlParser& self) {
            throw WorkbookError(self.stream_.label() +
                                ": declara un DTD, que un libro no lleva; no se lee por seguridad");
        });
    }
};

XmlParser::XmlParser(XmlHandler& handler, ZipEntryStream stream)
    : handler_(handler), stream_(std::move(stream)), parser_(XML_ParserCreateNS(nullptr, separator))
{
    if (parser_ == nullptr)
        throw WorkbookError(stream_.label() + ": no hay memoria para leerlo");
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, XmlCallbacks::start, XmlCallbacks::end);
    XML_SetCharacterDataHandler(parser_, XmlCallbacks::characters);
    XML_SetStartDoctypeDeclHandler(parser_, XmlCallbacks::doctype);
}

XmlParser::~XmlParser()
{
    XML_ParserFree(parser_);
}

void XmlParser::pause()
{
    XML_StopParser(parser_, XML_TRUE);
}

void XmlParser::stop()
{
    stopped_ = true;
    XML_StopParser(parser_, XML_FALSE);
}

void XmlParser::fail_xml()
{
    const XML_Error code = XML_GetErrorCode(parser_);
    throw WorkbookError(stream_.label() + ": no es XML válido (línea " +
                        std::to_string(XML_GetCurrentLineNumber(parser_)) + ", columna " +
                        std::to_string(XML_GetCurrentColumnNumber(parser_) + 1) + ": " +
                        xml_reason(code) + ")");
}

bool XmlParser::parse()
{
    if (finished_)
        return false;
    // One step: resume a paused parse, else hand expat the next block.
    const auto step = [this]() -> XML_Status {
        if (suspended_) {
            suspended_ = false;
            return XML_ResumeParser(parser_);
        }
        void* buffer = XML_GetBuffer(parser_, block_size);
        if (buffer == nullptr)
            fail_xml();
        const std::size_t got = stream_.read(static_cast<char*>(buffer), block_size);
        final_block_ = got == 0;
        return XML_ParseBuffer(parser_, static_cast<int>(got), final_block_ ? XML_TRUE : XML_FALSE);
    };
    for (;;) {
        const XML_Status status = step();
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
