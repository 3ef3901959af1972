// The floor for reading a workbook: libzip inflating the first sheet's XML in 64 KiB blocks
// and expat's SAX pass over it, every cell's value text gathered (a shared string looked up
// in a table read first), nothing checked and nothing priced. run.py times the readers and
// `tarvello --lista` on a workbook beside it.
// Usage: tarvello_workbook_floor WORKBOOK   (prints the cells and bytes of text read)

#include <expat.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Pass {
    bool ods = false;
    bool in_value = false;   // xlsx: <v> or <t>; ods: text:p
    bool shared = false;     // the cell is t="s"
    bool sst = false;        // reading sharedStrings.xml
    std::string text;
    std::vector<std::string> strings;
    unsigned long long cells = 0;
    unsigned long long bytes = 0;
};

bool named(const char* name, const char* wanted)
{
    return std::strcmp(name, wanted) == 0;
}

void start(void* data, const char* name, const char** attributes)
{
    auto& pass = *static_cast<Pass*>(data);
    if (pass.ods) {
        if (named(name, "table:table-cell")) {
            pass.text.clear();
            for (const char** a = attributes; *a != nullptr; a += 2)
                if (named(a[0], "office:value"))
                    pass.text = a[1];
        } else if (named(name, "text:p")) {
            pass.in_value = true;
        }
    } else if (named(name, "c")) {
        pass.text.clear();
        pass.shared = false;
        for (const char** a = attributes; *a != nullptr; a += 2)
            if (named(a[0], "t") && named(a[1], "s"))
                pass.shared = true;
    } else if (named(name, "v") || named(name, "t")) {
        pass.in_value = true;
    } else if (pass.sst && named(name, "si")) {
        pass.text.clear();
    }
}

void end(void* data, const char* name)
{
    auto& pass = *static_cast<Pass*>(data);
    if (pass.ods ? named(name, "text:p") : named(name, "v") || named(name, "t")) {
        pass.in_value = false;
    } else if (pass.ods ? named(name, "table:table-cell") : named(name, "c")) {
        if (pass.shared) {
            const unsigned long index = std::strtoul(pass.text.c_str(), nullptr, 10);
            pass.text = index < pass.strings.size() ? pass.strings[index] : std::string();
        }
        ++pass.cells;
        pass.bytes += pass.text.size();
    } else if (pass.sst && named(name, "si")) {
        pass.strings.push_back(pass.text);
    }
}

void characters(void* data, const char* text, int length)
{
    auto& pass = *static_cast<Pass*>(data);
    if (pass.in_value)
        pass.text.append(text, static_cast<std::size_t>(length));
}

bool parse_entry(zip_t* archive, const char* entry, Pass& pass)
{
    zip_file_t* file = zip_fopen(archive, entry, 0);
    if (file == nullptr)
        return false;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &pass);
    XML_SetElementHandler(parser, start, end);
    XML_SetCharacterDataHandler(parser, characters);
    bool ok = true;
    for (;;) {
        void* buffer = XML_GetBuffer(parser, 65536);
        const zip_int64_t got = zip_fread(file, buffer, 65536);
        if (got < 0 || XML_ParseBuffer(parser, static_cast<int>(got), got == 0) != XML_STATUS_OK) {
            ok = got == 0;
            break;
        }
        if (got == 0)
            break;
    }
    XML_ParserFree(parser);
    zip_fclose(file);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarvello_workbook_floor WORKBOOK\n");
        return 2;
    }
    int error = 0;
    zip_t* archive = zip_open(argv[1], ZIP_RDONLY, &error);
    if (archive == nullptr) {
        std::fprintf(stderr, "tarvello_workbook_floor: cannot open %s\n", argv[1]);
        return 2;
    }
    Pass pass;
    pass.ods = zip_name_locate(archive, "content.xml", 0) >= 0;
    bool ok = true;
    if (!pass.ods) {
        pass.sst = true;
        parse_entry(archive, "xl/sharedStrings.xml", pass);
        pass.sst = false;
    }
    ok = parse_entry(archive, pass.ods ? "content.xml" : "xl/worksheets/sheet1.xml", pass);
    zip_discard(archive);
    std::printf("%llu cells, %llu bytes\n", pass.cells, pass.bytes);
    return ok ? 0 : 1;
}
