/*
 * Turns the three percentages into the JSON text of the settings file, and such a file back into
 * field texts. Loading runs from the raw bytes through read_json, then each wanted member through
 * stored_value and format_field_value into a LoadedSettings; saving builds the whole text in
 * memory and hands it to replace_file_contents. The members table drives both directions. Loading
 * reports trouble as a line in problem, while a failed replacement leaves as a SettingsWriteError.
 */
#include "settings/settings.h"

#include "core/number_text.h"
#include "files/error_text.h"
#include "files/file_replace.h"
#include "settings/json_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cmath>
#include <type_traits>

namespace tarvello {

namespace {

#ifdef Q_OS_WIN
constexpr char line_break[] = "\r\n";
#else
constexpr char line_break[] = "\n";
#endif

// The members in file order, each tied to its value and to its field text.
struct Member {
    QLatin1StringView key;
    double Percentages::*value;
    std::optional<QString> LoadedSettings::*text;
};

// Saving writes the members in this order and loading lists their problems in it. The keys go into
// the file unescaped, so they must hold no quote, backslash or control character.
constexpr std::array<Member, 3> members{{
    {QLatin1StringView("comision"), &Percentages::comision, &LoadedSettings::comision},
    {QLatin1StringView("iva"), &Percentages::iva, &LoadedSettings::iva},
    {QLatin1StringView("descuento"), &Percentages::descuento, &LoadedSettings::descuento},
}};

QByteArray file_number(double value)
{
    // These words are the ones read_json takes as numbers, so a saved NaN or infinity can be
    // loaded again; format_field_value spells infinities differently, as -Inf against -Infinity
    // here.
    if (std::isnan(value))
        return QByteArrayLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity");
    return format_shortest(value).toLatin1();
}

// How a value found in the file is described when it is not what was expected.
QString kind_of(JsonValue::Kind kind)
{
    switch (kind) {
    case JsonValue::Kind::null:
        return QStringLiteral("null");
    case JsonValue::Kind::boolean:
        return QStringLiteral("un booleano");
    case JsonValue::Kind::string:
        return QStringLiteral("una cadena");
    case JsonValue::Kind::array:
        return QStringLiteral("un array");
    case JsonValue::Kind::object:
        return QStringLiteral("un objeto");
    case JsonValue::Kind::number:
        break;
    }
    return QStringLiteral("un número");
}

bool is_integer(QStringView number)
{
    // One sign at most is dropped: "-12" passes, while "-", "--1", "1e3" and "NaN" do not.
    if (number.startsWith(u'-'))
        number = number.sliced(1);
    return !number.isEmpty()
           && std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The number's text as read_json checked it: JSON digits or NaN, Infinity, -Infinity.
StoredValue stored_number(const QString& number)
{
    // Integers stay text because a double would alter long ones: 9007199254740993 would come back
    // as 9007199254740992.
    if (is_integer(number))
        return IntegerDigits{number == QLatin1StringView("-0") ? QStringLiteral("0") : number};
    // parse_number takes the JSON forms and the words too, and reads a magnitude beyond the
    // double range as an infinity, one below it as a zero.
    return parse_number(number);
}

std::optional<StoredValue> stored_value(const JsonValue& value)
{
    switch (value.kind) {
    case JsonValue::Kind::number:
        return stored_number(value.text);
    case JsonValue::Kind::string:
        return StoredValue{value.text};
    default:
        return std::nullopt;
    }
}

} // namespace

QString format_field_value(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    return format_shortest_finite(value, 1e17, 1);
}

QString format_field_value(const StoredValue& value)
{
    return std::visit(
        [](const auto& stored) -> QString {
            using Stored = std::decay_t<decltype(stored)>;
            // This has to be if constexpr, since stored.digits exists for IntegerDigits alone. The
            // call with a double picks the double overload by exact match, so it does not come
            // back here.
            if constexpr (std::is_same_v<Stored, double>)
                return format_field_value(stored);
            else if constexpr (std::is_same_v<Stored, IntegerDigits>)
                return stored.digits;
            else
                return stored;
        },
        value);
}

LoadedSettings load_settings(const QString& path)
{
    LoadedSettings loaded;
    // Returns a copy of loaded as it stands, so texts already filled in go out together with the
    // problem.
    const auto unusable = [&](const QString& what) {
        loaded.problem = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), what);
        return loaded;
    };

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A dangling symbolic link counts as missing too: there is no file to read, and the
        // next save creates the one it points to.
        if (!QFileInfo::exists(path)) {
            loaded.file_missing = true;
            return loaded;
        }
        const int error = QFileInfo(path).isDir() ? EISDIR : errno;
        return unusable(QStringLiteral("no se puede abrir: ") + QString::fromStdString(error_text(error)));
    }
    const QByteArray text = file.readAll();
    // readAll has no failure result of its own, just a short or empty array, so without this check
    // a read error could pass for invalid JSON.
    if (file.error() != QFileDevice::NoError)
        return unusable(QStringLiteral("no se puede leer: ") + QString::fromStdString(error_text(errno)));

    const JsonDocument document = read_json(text);
    if (!document.error.isEmpty())
        return unusable(QStringLiteral("no es JSON válido: ") + document.error);
    // A file holding [1] is valid JSON but has no members; stopping here gives one message instead
    // of three about missing members.
    if (document.root.kind != JsonValue::Kind::object)
        return unusable(QStringLiteral("no es un objeto JSON (hay %1)").arg(kind_of(document.root.kind)));

    // Every member is read on its own, so one bad value still leaves the others usable.
    QStringList problems;
    for (const Member& member : members) {
        // The lookup compares exact bytes, so "IVA" does not count as "iva".
        const auto found = document.members.find(QByteArray(member.key.data(), member.key.size()));
        // For {"comision": null, "iva": "21"}, iva gets the text 21, and the problems are
        // comision, with (hay null), and the missing descuento.
        if (found == document.members.end())
            problems += QStringLiteral("falta \"%1\"").arg(member.key);
        else if (const std::optional<StoredValue> stored = stored_value(found->second))
            loaded.*member.text = format_field_value(*stored);
        else
            problems += QStringLiteral("\"%1\" no es ni un número ni una cadena (hay %2)")
                            .arg(member.key, kind_of(found->second.kind));
    }
    if (!problems.isEmpty())
        return unusable(problems.join(QLatin1StringView("; ")));
    return loaded;
}

QByteArray settings_file_text(const Percentages& values)
{
    QByteArray text("{");
    for (const Member& member : members) {
        if (&member != &members.front())
            text += ',';
        text += line_break;
        text += "    \"";
        text += QByteArrayView(member.key.data(), member.key.size());
        text += "\": ";
        text += file_number(values.*member.value);
    }
    text += line_break;
    text += '}';
    return text;
}

void save_settings(const Percentages& values, const QString& path)
{
    try {
        // Only FileReplaceError is translated; another exception, such as std::bad_alloc, passes
        // through unchanged.
        replace_file_contents(path, settings_file_text(values));
    } catch (const FileReplaceError& error) {
        // The three-argument arg fills its places in one pass, so a path that itself holds %2
        // stays intact. toStdString gives the UTF-8 that what() promises.
        throw SettingsWriteError(QStringLiteral("%1: no se guardó, %2: %3")
                                     .arg(QDir::toNativeSeparators(path), error.step,
                                          QString::fromStdString(error_text(error.error)))
                                     .toStdString());
    }
}

} // namespace tarvello
