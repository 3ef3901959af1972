#pragma once

// A JSON reader for the settings file that loses nothing a hand-edited file holds: numbers
// come back as the text written, so that one beyond the double range or an integer of any
// length can still be shown as the file has it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <map>

namespace tarvello {

// One value as the file holds it.
struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    // A number as written ("-1e999", "30", "NaN"), a string decoded; empty for the others.
    QString text;
};

struct JsonDocument {
    JsonValue root;
    // The members of an object at the top, each by its last occurrence; the values of
    // nested arrays and objects are checked but not kept.
    std::map<QByteArray, JsonValue> members;
    // "línea L, columna C: what was found", in Spanish ("se esperaba un valor"), counting
    // lines after LF, CR or CR LF and columns in bytes; empty when the text is one JSON value.
    QString error;
};

// Reads text as one JSON value: strict JSON, except that NaN, Infinity and -Infinity are
// numbers, a UTF-8 byte order mark at the start is skipped, and control characters inside
// strings are taken as they stand. A string's UTF-8 is decoded with malformed bytes as
// U+FFFD; a \u escape of a lone surrogate, or of NUL, is kept as that code unit. Nesting
// deeper than 1000 arrays and objects is an error.
// read_json(R"({"a": 1e999, "a": 12})").members.at("a").text == "12"
JsonDocument read_json(QByteArrayView text);

} // namespace tarvello
