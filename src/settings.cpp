#include "settings.h"

#include "number_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <json/json.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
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

constexpr std::array<Member, 3> members{{
    {QLatin1StringView("comision"), &Percentages::comision, &LoadedSettings::comision},
    {QLatin1StringView("iva"), &Percentages::iva, &LoadedSettings::iva},
    {QLatin1StringView("descuento"), &Percentages::descuento, &LoadedSettings::descuento},
}};

QByteArray file_number(double value)
{
    if (std::isnan(value))
        return QByteArrayLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity");
    return format_shortest(value).toLatin1();
}

// How a value found in the file is described when it is not what was expected.
QLatin1StringView kind_of(const Json::Value& value)
{
    switch (value.type()) {
    case Json::nullValue:
        return QLatin1StringView("null");
    case Json::booleanValue:
        return QLatin1StringView("a boolean");
    case Json::stringValue:
        return QLatin1StringView("a string");
    case Json::arrayValue:
        return QLatin1StringView("an array");
    case Json::objectValue:
        return QLatin1StringView("an object");
    default:
        return QLatin1StringView("a number");
    }
}

std::optional<StoredValue> stored_value(const Json::Value& value)
{
    switch (value.type()) {
    case Json::intValue:
        return StoredValue{qint64{value.asInt64()}};
    case Json::uintValue:
        // jsoncpp gives this type only to integers above the qint64 range; like the still
        // larger ones it reads as doubles, they are kept as the nearest double.
    case Json::realValue:
        return StoredValue{value.asDouble()};
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        value.getString(&begin, &end); // keeps an escaped NUL, unlike asString().c_str()
        return StoredValue{QString::fromUtf8(begin, end - begin)};
    }
    default:
        return std::nullopt;
    }
}

// jsoncpp lists each error as "* Line L, Column C\n  message\n"; keeps the first on one line.
QString first_error(const std::string& errors)
{
    QString error = QString::fromUtf8(errors).split(u'\n', Qt::SkipEmptyParts).mid(0, 2)
                        .join(QLatin1StringView(": ")).simplified();
    if (error.startsWith(QLatin1StringView("* ")))
        error.remove(0, 2);
    return error;
}

// Parses text into root and returns the first error, or an empty string when it parsed.
// Strict JSON, except that NaN, Infinity and -Infinity read as numbers (saved files hold
// them), a repeated member counts by its last occurrence, any value may stand at the top
// (so a non-object is reported as such) and a UTF-8 byte order mark is skipped.
QString parse_json(const QByteArray& text, Json::Value& root)
{
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder["allowSpecialFloats"] = true;
    builder["rejectDupKeys"] = false;
    builder["strictRoot"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        if (reader->parse(text.constBegin(), text.constEnd(), &root, &errors))
            return {};
    } catch (const Json::Exception& exception) {
        // jsoncpp throws rather than reports nesting deeper than its stack limit.
        errors = exception.what();
    }
    return first_error(errors);
}

SettingsWriteError write_error(const QString& path, QLatin1StringView step, const QString& reason)
{
    return SettingsWriteError(QStringLiteral("%1: not saved, %2: %3")
                                  .arg(QDir::toNativeSeparators(path), step, reason)
                                  .toStdString());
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
            if constexpr (std::is_same_v<Stored, double>)
                return format_field_value(stored);
            else if constexpr (std::is_same_v<Stored, qint64>)
                return QString::number(stored);
            else
                return stored;
        },
        value);
}

LoadedSettings load_settings(const QString& path)
{
    LoadedSettings loaded;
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
        return unusable(QStringLiteral("cannot open: ") + file.errorString());
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unusable(QStringLiteral("cannot read: ") + file.errorString());

    Json::Value root;
    if (const QString error = parse_json(text, root); !error.isEmpty())
        return unusable(QStringLiteral("not valid JSON: ") + error);
    if (!root.isObject())
        return unusable(QStringLiteral("not a JSON object (found %1)").arg(kind_of(root)));

    // Every member is read on its own, so one bad value still leaves the others usable.
    QStringList problems;
    for (const Member& member : members) {
        const Json::Value* value = root.find(member.key.begin(), member.key.end());
        if (!value)
            problems += QStringLiteral("\"%1\" is missing").arg(member.key);
        else if (const std::optional<StoredValue> stored = stored_value(*value))
            loaded.*member.text = format_field_value(*stored);
        else
            problems += QStringLiteral("\"%1\" is neither a number nor a string (found %2)")
                            .arg(member.key, kind_of(*value));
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
    // QSaveFile writes beside the file and renames over it, following a symbolic link to
    // the file it names. Its direct write fallback stays off, so the old file is never
    // written into.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw write_error(path, QLatin1StringView("cannot open a new file"), file.errorString());

    // commit() can report success after its own final flush failed (full disk, file size
    // limit) and rename a short file over the old one, so the write is checked and
    // flushed here and the new file dropped on any failure.
    const QByteArray text = settings_file_text(values);
    if (file.write(text) != text.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw write_error(path, QLatin1StringView("cannot write the new contents"), reason);
    }
    if (!file.commit())
        throw write_error(path, QLatin1StringView("cannot replace the file"), file.errorString());
}

} // namespace tarvello
