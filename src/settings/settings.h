#pragma once

// The settings file: the three percentages of the main window, kept between runs in a
// small JSON file. Reading never throws, so a damaged file cannot stop start-up, and keeps
// every value the file holds; saving replaces the file only when the new one is complete,
// except where the system allows no more than a rewrite in place, and never touches a file
// the user may not write.

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <stdexcept>
#include <variant>

namespace tarvello {

// Relative, so it names a file in the working directory current at each load and save.
inline constexpr QLatin1StringView settings_file_name{"data.json"};

// The values a price update used, as saved.
struct Percentages {
    double comision;
    double iva;
    double descuento;
};

// A number written without fraction or exponent, however long, as its decimal digits with a
// leading "-" when negative; the integer zero is "0" whichever sign it was written with.
struct IntegerDigits {
    QString digits;
    friend bool operator==(const IntegerDigits&, const IntegerDigits&) = default;
};

// A member value as the file holds it: a number with a fraction or exponent (or NaN,
// Infinity, -Infinity), read as the nearest double, an infinity beyond the double range
// and a zero below it; a number written as an integer; or a string.
using StoredValue = std::variant<double, IntegerDigits, QString>;

// The text a field shows for a value. A double in its shortest round-trip form, positional
// with at least one decimal for zero and magnitudes in [1e-4, 1e17), else scientific with
// a signed exponent; infinities and NaN as "Inf", "-Inf" and "NaN". An integer as its
// digits, a string as it stands.
// format_field_value(30.0) == "30.0", format_field_value(2.5e-5) == "2.5e-5",
// format_field_value(StoredValue{IntegerDigits{"30"}}) == "30"
QString format_field_value(double value);
QString format_field_value(const StoredValue& value);

// What start-up learns from the settings file.
struct LoadedSettings {
    bool file_missing = false;           // no file of that name exists
    std::optional<QString> comision;     // field text of each value that could be read
    std::optional<QString> iva;
    std::optional<QString> descuento;
    QString problem;                     // one line in Spanish naming the file and what is wrong with
                                         // it; empty when every value was read
};

// Reads the file, as read_json reads JSON. A repeated member counts by its last occurrence;
// other members are ignored, whatever numbers they hold.
LoadedSettings load_settings(const QString& path = settings_file_name);

// The exact bytes save_settings writes: an object with comision, iva and descuento in that
// order, one member a line, the platform's line break, no line break after the closing
// brace. Finite values as format_shortest gives them, others as NaN, Infinity, -Infinity.
QByteArray settings_file_text(const Percentages& values);

// Thrown by save_settings; what() is one line naming the file, the step that failed and
// the reason, in UTF-8.
class SettingsWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the values as replace_file_contents does: normally to a new file renamed over
// path once complete, so a crash or a failed save leaves the previous file whole; in place
// where only that is allowed, and always into a device or FIFO. When path is a symbolic
// link, the file it points to is written and the link kept. A file the user may not write
// (a data.json made read-only) is refused, though its folder be writable. Reentrant.
// Throws SettingsWriteError when the file cannot be saved.
void save_settings(const Percentages& values, const QString& path = settings_file_name);

} // namespace tarvello
