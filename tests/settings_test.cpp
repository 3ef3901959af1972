// The settings file: its exact bytes, what a field shows for each stored value, how
// hand-edited and damaged files are read, and that a failed save leaves the old file alone.

#include "settings.h"

#include "file_size_limit.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace tarvello {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
// NaN compares unequal even to itself, so the tables check the text or bytes produced from it and
// never the double.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

#ifdef Q_OS_WIN
// Expected file texts are built from this value, so the same tests hold where lines end in CR LF
// and where they end in LF alone.
const QByteArray line_break("\r\n");
#else
const QByteArray line_break("\n");
#endif

// The field texts for comision, iva and descuento.
using Fields = std::array<std::optional<QString>, 3>;

// Always in the order comision, iva, descuento, so one comparison covers all three. An absent
// field is nullopt, which differs from a field holding an empty string.
Fields fields(const LoadedSettings& loaded)
{
    return {loaded.comision, loaded.iva, loaded.descuento};
}

// Every test runs in its own empty working directory, where "data.json" resolves.
class SettingsFile : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test goes on to write or
    // clear files in whatever directory the process started in.
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid()) << directory.errorString().toStdString();
        ASSERT_TRUE(QDir::setCurrent(directory.path()));
    }

    // Leaves the temporary directory before the fixture's members are destroyed, since some
    // systems refuse to delete a process's current directory.
    void TearDown() override { QDir::setCurrent(previous_directory); }

    // Creates the file or, because WriteOnly truncates, replaces all of an existing one. It
    // returns void because the ASSERT macros need that; a failed one ends only this helper, and
    // the calling test carries on.
    static void write_file(const QString& name, const QByteArray& contents)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
        ASSERT_EQ(file.write(contents), contents.size());
    }

    // Uses EXPECT because a function that returns a value cannot use ASSERT. If the file does not
    // open, the test is marked failed and the result is empty.
    static QByteArray read_file(const QString& name)
    {
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.errorString().toStdString();
        return file.readAll();
    }

    // Empties the working directory between the rows of a table.
    static void clear()
    {
        // Hidden and System are both needed: Qt leaves dotfiles out without the first and links to
        // nothing without the second.
        for (const QFileInfo& entry : QDir::current().entryInfoList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            // A link to a directory also answers true to isDir. It must be removed as a link,
            // because removing it recursively would empty the directory it points to.
            if (entry.isDir() && !entry.isSymLink())
                ASSERT_TRUE(QDir(entry.filePath()).removeRecursively());
            else
                ASSERT_TRUE(QFile::remove(entry.filePath()));
        }
    }

    // Everything in the working directory, so a temporary file left behind shows.
    static QStringList entries()
    {
        // QDir sorts by name unless told otherwise, so two listings, or a listing and a literal
        // list, can be compared directly.
        return QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                         | QDir::NoDotAndDotDot);
    }

    // The bytes of data.json, none when it is not a file.
    static std::optional<QByteArray> saved_contents()
    {
        // isFile follows links, so a link to a regular file counts as a file, while a directory, a
        // missing file or a dangling link gives nullopt.
        if (!QFileInfo(QString(settings_file_name)).isFile())
            return std::nullopt;
        return read_file(settings_file_name);
    }

    // A save that must fail at the given step: it throws one line naming the file and the
    // step, and changes nothing. The checks run after save has returned.
    static void expect_save_fails(const std::string& step,
                                  const std::function<void()>& save = [] {
                                      // These values differ from the {1, 2, 3} that tests store
                                      // beforehand, so a save that wrongly went through would
                                      // change the bytes compared below.
                                      save_settings({30, 21, 0});
                                  })
    {
        // Both snapshots must be taken before save runs; they are what the state afterwards is
        // compared with.
        const QStringList entries_before = entries();
        const std::optional<QByteArray> before = saved_contents();

        std::string message;
        try {
            save();
        } catch (const SettingsWriteError& error) {
            // An empty message afterwards means nothing was thrown. An exception of another type
            // is not caught here and fails the test by itself.
            message = error.what();
        }

        // For the step "cannot open a new file" the message must begin "data.json: not saved,
        // cannot open a new file: ". The size check then requires some reason after the last
        // colon.
        const std::string start = "data.json: not saved, " + step + ": ";
        EXPECT_TRUE(message.starts_with(start) && message.size() > start.size())
            << (message.empty() ? "no SettingsWriteError" : message);
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_EQ(entries(), entries_before);
        EXPECT_EQ(saved_contents(), before);
    }

    QTemporaryDir directory;
    // Initialised while the fixture is constructed, before SetUp changes the current directory, so
    // it holds the directory to go back to.
    const QString previous_directory = QDir::currentPath();
};

TEST(FormatFieldValue, ShowsEachKindOfValue)
{
    struct Row {
        const char* name;
        // The literal's type decides the case: 30.0 is a double and shows as "30.0", while
        // qint64{30} is an integer and shows as "30".
        StoredValue value;
        QString text;
    };
    // Doubles are positional from 1e-4 up to but not including 1e17, and nextafter probes the
    // neighbour just outside or inside each bound. Below 1e17 doubles lie 16 apart, so the
    // neighbour is 99999999999999984; its shortest digits that read back are 9999999999999998,
    // padded with a zero to give 99999999999999980.0.
    const Row rows[] = {
        {"whole", 30.0, QStringLiteral("30.0")},
        {"fraction", 12.34, QStringLiteral("12.34")},
        {"zero", 0.0, QStringLiteral("0.0")},
        {"negative zero", -0.0, QStringLiteral("-0.0")},
        {"just below 1e17 positional", std::nextafter(1e17, 0.0),
         QStringLiteral("99999999999999980.0")},
        {"1e16 still positional", 1e16, QStringLiteral("10000000000000000.0")},
        {"1e17 scientific", 1e17, QStringLiteral("1e+17")},
        {"-1e17 scientific", -1e17, QStringLiteral("-1e+17")},
        {"1e-4 positional", 1e-4, QStringLiteral("0.0001")},
        {"just below 1e-4 scientific", std::nextafter(1e-4, 0.0),
         QStringLiteral("9.999999999999999e-5")},
        {"small scientific", 2.5e-5, QStringLiteral("2.5e-5")},
        {"infinity", inf, QStringLiteral("Inf")},
        {"negative infinity", -inf, QStringLiteral("-Inf")},
        {"NaN", nan, QStringLiteral("NaN")},
        {"negative NaN", -nan, QStringLiteral("NaN")},
        {"integer", qint64{30}, QStringLiteral("30")},
        {"negative integer", qint64{-5}, QStringLiteral("-5")},
        {"lowest integer", std::numeric_limits<qint64>::min(),
         QStringLiteral("-9223372036854775808")},
        {"string", QStringLiteral("abc"), QStringLiteral("abc")},
        {"empty string", QString(), QString()},
    };
    for (const Row& row : rows) {
        // Adds the row's name to each failure reported in this pass; an EXPECT failure does not
        // stop the loop, so later rows still run.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(format_field_value(row.value), row.text);
    }
}

TEST_F(SettingsFile, SavesTheExampleFileAndReadsItBack)
{
    // Spelled out by hand rather than taken from settings_file_text, so the layout itself is
    // pinned: four spaces of indent, whole numbers with ".0", and no line break after the closing
    // brace.
    const QByteArray expected = "{" + line_break + "    \"comision\": 30.0," + line_break
                                + "    \"iva\": 21.0," + line_break
                                + "    \"descuento\": 0.0" + line_break + "}";
    EXPECT_EQ(settings_file_text({30, 21, 0}), expected);

    // A longer hand-edited file is replaced whole: its other members are not kept.
    write_file(settings_file_name,
               "{\"nota\": \"" + QByteArray(200, 'x') + "\", \"comision\": 1, \"iva\": 2, "
                                                        "\"descuento\": 3}");
    save_settings({30, 21, 0});
    EXPECT_EQ(read_file(settings_file_name), expected);

    const LoadedSettings loaded = load_settings();
    EXPECT_FALSE(loaded.file_missing);
    EXPECT_EQ(loaded.problem, QString());
    EXPECT_EQ(fields(loaded), (Fields{QStringLiteral("30.0"), QStringLiteral("21.0"),
                                      QStringLiteral("0.0")}));
}

// Each row goes from values to file text, to disk, and back to field texts. File and field use
// different notations: 1e16 is "1e+16" in the file but "10000000000000000.0" in the field, 2.5e-5
// is "2.5e-05" against "2.5e-5", and negative infinity is "-Infinity" against "-Inf".
TEST_F(SettingsFile, ValuesSurviveSaveAndLoad)
{
    struct Row {
        const char* name;
        Percentages values;
        std::array<const char*, 3> in_file;
        Fields shown;
    };
    // 0.1 + 0.2 is not the double nearest 0.3 and needs 17 digits, so this row fails if either
    // direction rounds to fewer.
    const Row rows[] = {
        {"signed zero and non-finite", {-0.0, nan, -inf}, {"-0.0", "NaN", "-Infinity"},
         {QStringLiteral("-0.0"), QStringLiteral("NaN"), QStringLiteral("-Inf")}},
        {"scientific in the file sooner than in the field", {1e16, 2.5e-5, inf},
         {"1e+16", "2.5e-05", "Infinity"},
         {QStringLiteral("10000000000000000.0"), QStringLiteral("2.5e-5"), QStringLiteral("Inf")}},
        {"shortest digits", {12.34, 0.1 + 0.2, -1e17}, {"12.34", "0.30000000000000004", "-1e+17"},
         {QStringLiteral("12.34"), QStringLiteral("0.30000000000000004"),
          QStringLiteral("-1e+17")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray text = settings_file_text(row.values);
        EXPECT_EQ(text, "{" + line_break + "    \"comision\": " + row.in_file[0] + "," + line_break
                            + "    \"iva\": " + row.in_file[1] + "," + line_break
                            + "    \"descuento\": " + row.in_file[2] + line_break + "}");

        save_settings(row.values);
        EXPECT_EQ(read_file(settings_file_name), text);
        const LoadedSettings loaded = load_settings();
        EXPECT_EQ(loaded.problem, QString());
        EXPECT_EQ(fields(loaded), row.shown);
    }
}

TEST_F(SettingsFile, ReadsHandEditedFiles)
{
    struct Row {
        const char* name;
        QByteArray contents;
        Fields shown;
    };
    const Row rows[] = {
        {"integers, -0 being the integer zero",
         R"({"comision": 30, "iva": 21, "descuento": -0})",
         {QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0")}},
        {"other order and other members",
         R"({"x": [1, {}], "descuento": 5.5, "iva": 21.0, "y": {"comision": 1},
             "comision": 30.46})",
         {QStringLiteral("30.46"), QStringLiteral("21.0"), QStringLiteral("5.5")}},
        {"repeated member counts last",
         R"({"comision": 1, "iva": {}, "descuento": 3, "comision": 4.5, "iva": 2})",
         {QStringLiteral("4.5"), QStringLiteral("2"), QStringLiteral("3")}},
        {"NaN and infinities", R"({"comision": NaN, "iva": Infinity, "descuento": -Infinity})",
         {QStringLiteral("NaN"), QStringLiteral("Inf"), QStringLiteral("-Inf")}},
        {"CR LF, tabs and a final line break",
         "{\r\n\t\"comision\" :30.0,\r\n\"iva\":\t21.5 ,\r\n  \"descuento\":  -0.0\r\n}\r\n",
         {QStringLiteral("30.0"), QStringLiteral("21.5"), QStringLiteral("-0.0")}},
        {"strings as they stand", R"({"comision": "12,5", "iva": "", "descuento": " \u00e9 "})",
         {QStringLiteral("12,5"), QString(), QStringLiteral(" \u00e9 ")}},
        {"exponents and huge integers",
         R"({"comision": 1E2, "iva": 18446744073709551615, "descuento": -9223372036854775808})",
         {QStringLiteral("100.0"), QStringLiteral("1.8446744073709552e+19"),
          QStringLiteral("-9223372036854775808")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Replaces the previous row's file, so this loop needs no clear().
        write_file(settings_file_name, row.contents);
        const LoadedSettings loaded = load_settings();
        EXPECT_FALSE(loaded.file_missing);
        EXPECT_EQ(loaded.problem, QString());
        EXPECT_EQ(fields(loaded), row.shown);
    }
}

TEST_F(SettingsFile, ReportsAnUnusableFileInOneLineAndKeepsTheReadableValues)
{
    struct Row {
        const char* name;
        std::optional<QByteArray> contents; // none: data.json is a directory
        const char* problem; // a pattern; ".+" stands for the words of jsoncpp or Qt
        Fields shown;
    };
    // A syntax error yields no values at all, even for members before it, as with "comision" in
    // the trailing comma row. In a valid object each member is judged alone: good ones are still
    // shown, and complaints are joined by "; " in field order. Parentheses are escaped because
    // these are patterns.
    const Row rows[] = {
        {"directory", std::nullopt, "data.json: cannot open: .+", {}},
        {"empty", "", "data.json: not valid JSON: Line 1, Column 1: .+", {}},
        {"trailing comma", "{\n  \"comision\": 30,\n}",
         "data.json: not valid JSON: Line 3, Column 1: .+", {}},
        {"several errors", "// note\n{\"comision\": 30, \"iva\": 21, \"descuento\": 0}",
         "data.json: not valid JSON: Line 1, Column 1: .+", {}},
        {"nested too deeply", "{\"comision\": " + QByteArray(100000, '['),
         "data.json: not valid JSON: .+", {}},
        {"a number", "30", "data.json: not a JSON object \\(found a number\\)", {}},
        {"an array", "[30, 21, 0]", "data.json: not a JSON object \\(found an array\\)", {}},
        {"a missing member", R"({"comision": 30, "descuento": 0})",
         "data.json: \"iva\" is missing",
         {QStringLiteral("30"), std::nullopt, QStringLiteral("0")}},
        {"an object, a boolean and null",
         R"({"comision": {"valor": 30}, "iva": true, "descuento": null})",
         "data.json: \"comision\" is neither a number nor a string \\(found an object\\); "
         "\"iva\" is neither a number nor a string \\(found a boolean\\); "
         "\"descuento\" is neither a number nor a string \\(found null\\)",
         {}},
        {"one bad value among good ones", R"({"comision": 30, "iva": [21], "descuento": 0.5})",
         "data.json: \"iva\" is neither a number nor a string \\(found an array\\)",
         {QStringLiteral("30"), std::nullopt, QStringLiteral("0.5")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Needed because the first row makes data.json a directory, which write_file could not
        // open as a file for the next row.
        clear();
        if (row.contents)
            write_file(settings_file_name, *row.contents);
        else
            ASSERT_TRUE(QDir().mkdir(settings_file_name));

        const LoadedSettings loaded = load_settings();
        EXPECT_FALSE(loaded.file_missing);
        // match() alone would accept the pattern anywhere in the text; anchoring makes it cover
        // the whole message, so extra words before or after it fail.
        const QRegularExpression problem(
            QRegularExpression::anchoredPattern(QLatin1StringView(row.problem)));
        EXPECT_TRUE(problem.match(loaded.problem).hasMatch()) << loaded.problem.toStdString();
        // Checked for CR as well as LF, since the parser's own words, matched loosely by ".+",
        // could bring in either.
        EXPECT_FALSE(loaded.problem.contains(u'\n') || loaded.problem.contains(u'\r'))
            << loaded.problem.toStdString();
        EXPECT_EQ(fields(loaded), row.shown);
    }
}

TEST_F(SettingsFile, MissingFileIsToldApart)
{
    // The working directory is still empty here, so this is the plain case of no data.json at all.
    EXPECT_TRUE(load_settings().file_missing);

    // A link to nothing leaves no file to read either; a save creates the one it names.
    ASSERT_TRUE(QFile::link(QStringLiteral("nowhere.json"), settings_file_name));
    const LoadedSettings loaded = load_settings();
    EXPECT_TRUE(loaded.file_missing);
    EXPECT_EQ(loaded.problem, QString());
    EXPECT_EQ(fields(loaded), Fields{});
}

// Saving must write to the link's target and leave the link in place. Replacing data.json itself
// would turn the link into a regular file and leave the target with its old contents.
TEST_F(SettingsFile, SaveThroughALinkReplacesWhatItPointsTo)
{
    struct Row {
        const char* name;
        bool target_exists;
    };
    for (const Row row : {Row{"existing target", true}, Row{"dangling link", false}}) {
        SCOPED_TRACE(row.name);
        clear();
        // The folder exists in both rows, so the dangling link lacks only its file, which the save
        // then has to create.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral("kept")));
        const QString target = QStringLiteral("kept/precios.json");
        if (row.target_exists)
            write_file(target, "{}");
        ASSERT_TRUE(QFile::link(target, settings_file_name));

        save_settings({30, 21, 0});
        const QFileInfo link(settings_file_name);
        EXPECT_TRUE(link.isSymLink());
        // symLinkTarget gives an absolute path although the link was made with a relative one, so
        // the expected path is made absolute too.
        EXPECT_EQ(link.symLinkTarget(), QFileInfo(target).absoluteFilePath());
        EXPECT_EQ(read_file(target), settings_file_text({30, 21, 0}));
        EXPECT_EQ(entries(), QStringList({QStringLiteral("data.json"), QStringLiteral("kept")}));
    }
}

TEST_F(SettingsFile, SaveOverADirectoryFails)
{
    // The subdirectory makes data.json a non-empty directory, and its survival shows that the save
    // did not clear the way by deleting it.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("data.json/inside")));
    expect_save_fails("cannot open a new file");
    EXPECT_TRUE(QFileInfo(QStringLiteral("data.json/inside")).isDir());
}

TEST_F(SettingsFile, SaveInAReadOnlyDirectoryFails)
{
    write_file(settings_file_name, settings_file_text({1, 2, 3}));
    const QFile::Permissions writable = QFileInfo(directory.path()).permissions();
    // The owner may still list and enter the directory, so the checks can read data.json, but no
    // new file can be created in it.
    ASSERT_TRUE(QFile::setPermissions(directory.path(), QFile::ReadOwner | QFile::ExeOwner));
    // Runs however the test body ends, skipping included, and before the fixture removes the
    // directory, which needs write permission again.
    const auto restore = qScopeGuard([&] { QFile::setPermissions(directory.path(), writable); });

    // A privileged user writes regardless of permissions, so nothing would be tested.
    if (QFile probe(QStringLiteral("probe")); probe.open(QIODevice::WriteOnly)) {
        // On this path the probe was really created. It can only be tried once the permissions are
        // reduced, since before that it would succeed for everyone.
        probe.remove();
        GTEST_SKIP() << "permissions do not stop this user from writing";
    }
    expect_save_fails("cannot open a new file");
}

// A file size limit makes the final write of the new file fail the way a full disk does.
TEST_F(SettingsFile, SaveThatCannotWriteEverythingFails)
{
    write_file(settings_file_name, settings_file_text({1, 2, 3}));
    expect_save_fails("cannot write the new contents", [] {
        // Lives only inside the lambda, so it is destroyed before expect_save_fails makes its
        // checks, even when save_settings throws. The text for {30, 21, 0} is 63 bytes with LF
        // line breaks, well over 16.
        const FileSizeLimit limit(16);
        save_settings({30, 21, 0});
    });
}

} // namespace
} // namespace tarvello
