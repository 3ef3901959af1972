// `tarvello --lista`, run as a user runs it: the built program in a fresh working directory
// without any display, with the files, data.json and standard input each case gives.

#include "support/program_run.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = tarvello::test::ProgramOutcome;
using tarvello::test::ProgramRun;
using tarvello::test::run_program;
using Files = std::vector<std::pair<const char*, QByteArray>>;
using Texts = std::vector<const char*>;

// Arguments go to the program as QString, so the table texts, accents included, are decoded as
// UTF-8 here and not by the locale of the test process.
QStringList strings(const Texts& texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// What the program wrote in the spreadsheet dialect: a byte-order mark, CRLF line ends.
QByteArray spreadsheet(const QByteArray& lines_joined_by_newline)
{
    // Callers must pass plain "\n" line ends: each one becomes "\r\n" below, so text that already
    // held "\r\n" would come out as "\r\r\n".
    QByteArray text = "\xEF\xBB\xBF" + lines_joined_by_newline;
    return text.replace("\n", "\r\n");
}

// Begins with a separator so that it can be joined straight onto the last heading of a list, as
// the priced rows below are joined onto the last cell of theirs.
const QByteArray result_headers =
    ";Descuento %;Ganancia;Subtotal;Margen de ganancia %;Margen sobre costo %;IVA %;Precio final";
// Cost 100 and 50 with a commission of 30, VAT 21 and no discount, as the window shows them.
const QByteArray priced_100 = ";0,00;42,86;142,86;30,0;72,86;21,00;172,86";
// Cost 50 at a commission of 30 % gives 50 / 0.7 = 71,43 before VAT and 71,43 × 1.21 = 86,43 after
// it. The gain, 21,43, is taken before VAT, while the margin over cost uses the final price:
// (86,43 − 50) / 50 = 72,86 %. That is why both costs share the same percentages.
const QByteArray priced_50 = ";0,00;21,43;71,43;30,0;72,86;21,00;86,43";
// One separator for each result heading, so a row that could not be priced keeps the same number
// of cells as its neighbours, with the results empty.
const QByteArray not_priced = ";;;;;;;";

const QByteArray two_products = "referencia;coste\nA;100\nB;50\n";
// Giving all three percentages as options keeps a run independent of data.json, which most tests
// do not create.
const Texts percentages = {"--comision=30", "--iva=21", "--descuento=0"};

// Takes its argument by value and appends to that copy, so the options always follow the arguments
// of the case.
Texts with_percentages(Texts arguments)
{
    arguments.insert(arguments.end(), percentages.begin(), percentages.end());
    return arguments;
}

class ListCommand : public testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no program runs without its own
    // directory.
    void SetUp() override { ASSERT_TRUE(directory.isValid()); }

    // The test process reaches files by full path through this, while the program receives bare
    // names and finds them through its working directory.
    QString path(const char* name) const { return directory.filePath(QString::fromUtf8(name)); }

    // Opening for writing truncates, so a file of the same name from an earlier row is replaced
    // whole, and empty contents still create an empty file. Files that are not named are left
    // alone.
    void write(const Files& files)
    {
        for (const auto& [name, contents] : files) {
            QFile file(path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
            file.write(contents);
        }
    }

    // A file that cannot be opened reads as "(missing)", which keeps an absent file apart from an
    // empty one in the comparisons.
    QByteArray read(const char* name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // standard_output_file: a file of the directory that standard output appends to.
    Outcome run(const Texts& arguments, const QByteArray& standard_input = {},
                const char* standard_output_file = nullptr)
    {
        return run_program({.arguments = strings(arguments),
                            .working_directory = directory.path(),
                            .variables = variables,
                            .standard_input = standard_input,
                            .standard_output_file =
                                standard_output_file ? path(standard_output_file) : QString(),
                            .child_setup = child_setup});
    }

    QTemporaryDir directory;
    std::function<void()> child_setup;  // run in the child before the program starts
    QStringList variables;              // "NAME=value" for the program over this process's own
};

// One line on standard error per expected text, each holding its text.
void expect_errors(const Outcome& outcome, const Texts& expected)
{
    const std::string all = outcome.error_lines.join(u'\n').toStdString();
    // The count is a fatal check because the loop indexes error_lines by the positions of
    // expected. With an empty expected list it demands that standard error holds nothing.
    ASSERT_EQ(outcome.error_lines.size(), static_cast<qsizetype>(expected.size())) << all;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(outcome.error_lines[static_cast<qsizetype>(i)].contains(QString::fromUtf8(expected[i])))
            << all;
}

// One run of the program and what it must give. The three statuses in the table are 0 when every
// row was priced, 1 when some rows were not, and 2 when the run stopped without writing a list.
struct StatusCase {
    const char* name;
    Files files;
    Texts arguments;
    int exit_code;
    QByteArray output;     // the whole standard output; for exit status 1, empty to skip
    Texts error_lines;     // what each line on standard error holds, in order
};

TEST_F(ListCommand, ExitStatusOutputAndErrors)
{
    QByteArray many_bad = "referencia;coste\n";
    for (int row = 0; row < 25; ++row)
        many_bad += "X;abc\n";
    std::vector<std::string> capped_lines;
    for (int line = 2; line <= 21; ++line)
        capped_lines.push_back("many.csv:" + std::to_string(line) + ": columna \"coste\": no se puede leer \"abc\"");
    capped_lines.push_back("many.csv: … y 5 filas más sin precio");
    Texts capped;
    for (const std::string& line : capped_lines)
        capped.push_back(line.c_str());

    const StatusCase cases[] = {
        {"all priced", {{"p.csv", two_products}}, with_percentages({"--lista", "p.csv"}), 0,
         spreadsheet("referencia;coste" + result_headers + "\nA;100" + priced_100 + "\nB;50"
                     + priced_50 + "\n"),
         {}},
        {"a row not priced", {{"p.csv", "referencia;coste\nA;100\nB;12,5,0\nC;50\n"}},
         with_percentages({"--lista=p.csv"}), 1,
         spreadsheet("referencia;coste" + result_headers + "\nA;100" + priced_100 + "\nB;12,5,0"
                     + not_priced + "\nC;50" + priced_50 + "\n"),
         {"p.csv:3: columna \"coste\": no se puede leer \"12,5,0\""}},
        {"errors capped", {{"many.csv", many_bad}}, with_percentages({"--lista", "many.csv"}), 1,
         {}, capped},
        {"plain output", {{"p.csv", two_products}},
         with_percentages({"--lista", "p.csv", "--rfc4180"}), 0,
         "referencia,coste,Descuento %,Ganancia,Subtotal,Margen de ganancia %,"
         "Margen sobre costo %,IVA %,Precio final\r\n"
         "A,100,0.00,42.86,142.86,30.0,72.86,21.00,172.86\r\n"
         "B,50,0.00,21.43,71.43,30.0,72.86,21.00,86.43\r\n",
         {}},
        {"cost column named", {{"p.csv", "ref;compra;pvp\nA;100;120\n"}},
         with_percentages({"--lista", "p.csv", "--columna-coste", "compra"}), 0,
         spreadsheet("ref;compra;pvp" + result_headers + "\nA;100;120" + priced_100 + "\n"), {}},
        {"separator given", {{"p.csv", "coste\n100,00\n"}},
         with_percentages({"--lista", "p.csv", "--separador", "tab"}), 0,
         spreadsheet("coste\tDescuento %\tGanancia\tSubtotal\tMargen de ganancia %\t"
                     "Margen sobre costo %\tIVA %\tPrecio final\n"
                     "100,00\t0,00\t42,86\t142,86\t30,0\t72,86\t21,00\t172,86\n"),
         {}},
        // The ambiguous-decimals stop shows both readings; --decimal settles it.
        {"ambiguous decimals", {{"d.csv", "coste\n1.000\n2.500\n"}},
         with_percentages({"--lista", "d.csv"}), 2, {},
         {"tarvello: d.csv: columna \"coste\": no se sabe si el separador decimal es la coma o el punto (\"1.000\" es 1000,00 o 1,00, \"2.500\" es 2500,00 o 2,50); indique el separador decimal con --decimal coma o --decimal punto"}},
        {"decimal comma chosen", {{"d.csv", "coste\n1.000\n"}},
         with_percentages({"--lista", "d.csv", "--decimal", "coma"}), 0,
         spreadsheet("coste" + result_headers + "\n1.000;0,00;428,57;1428,57;30,0;72,86;21,00;1728,57\n"),
         {}},
        {"missing file", {}, with_percentages({"--lista", "nada.csv"}), 2, {},
         {"tarvello: nada.csv: no existe"}},
        {"a folder", {}, with_percentages({"--lista", "."}), 2, {}, {"tarvello: .: es una carpeta"}},
        {"not text", {{"foto.png", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")}},
         with_percentages({"--lista", "foto.png"}), 2, {}, {"tarvello: foto.png: no es un fichero de texto"}},
        {"no cost column", {{"p.csv", "ref;pvp;iva\nA;120;21\n"}},
         with_percentages({"--lista", "p.csv"}), 2, {},
         {"tarvello: p.csv: no hay columna de coste (coste, costo, precio de compra…); "
          "columnas: \"ref\", \"pvp\", \"iva\" (indique la del coste con --columna-coste NOMBRE, "
          "o la línea de la cabecera con --fila-cabecera N)"}},
        {"empty list", {{"p.csv", ""}}, with_percentages({"--lista", "p.csv"}), 2, {},
         {"tarvello: p.csv: "}},
        {"output into a folder", {{"p.csv", two_products}},
         with_percentages({"--lista", "p.csv", "-o", "."}), 2, {},
         {"tarvello: .: no se puede crear el fichero nuevo: es una carpeta"}},
        {"output in a missing folder", {{"p.csv", two_products}},
         with_percentages({"--lista", "p.csv", "-o", "nada/p.csv"}), 2, {},
         {"tarvello: nada/p.csv: no se puede crear el fichero nuevo: no existe el fichero o la carpeta"}},
        {"default out of range", {{"p.csv", two_products}},
         {"--lista", "p.csv", "--comision=120", "--iva=21", "--descuento=0"}, 2, {},
         {"tarvello: p.csv: la comisión por defecto"}},
        {"no value", {}, {"--lista"}, 2, {}, {"tarvello: la opción \"--lista\" necesita un valor; pruebe \"tarvello --help\""}},
        {"unreadable percentage", {}, {"--lista", "p.csv", "--iva", "1.021,5"}, 2, {},
         {"la opción \"--iva\": \"1.021,5\" no es un número (decimales con coma o con punto, "
          "sin separar los miles)"}},
        {"unknown separator", {}, {"--lista", "p.csv", "--separador", "|"}, 2, {},
         {"la opción \"--separador\": \"|\" no es \";\", \",\" ni \"tab\""}},
        {"unknown decimal", {}, {"--lista", "p.csv", "--decimal=comma"}, 2, {},
         {"la opción \"--decimal\": \"comma\" no es \"coma\" ni \"punto\""}},
        {"option twice", {}, {"--lista", "p.csv", "--lista", "q.csv"}, 2, {},
         {"la opción \"--lista\" se dio dos veces"}},
        {"extra argument", {}, {"--lista", "p.csv", "q.csv"}, 2, {},
         {"argumento de más \"q.csv\""}},
        {"list option alone", {}, {"--iva", "21"}, 2, {},
         {"la opción \"--iva\" va con --lista FICHERO"}},
    };
    for (const StatusCase& row : cases) {
        SCOPED_TRACE(row.name);
        write(row.files);
        const Outcome outcome = run(row.arguments);
        EXPECT_EQ(outcome.exit_code, row.exit_code);
        if (row.exit_code != 1 || !row.output.isEmpty()) {
            EXPECT_EQ(outcome.standard_output, row.output);
        }
        expect_errors(outcome, row.error_lines);
    }
}

// Commercial prices: the eight columns after the results, the flags counted on standard
// error, and every value the options refuse as a usage error.
TEST_F(ListCommand, CommercialPricesAndTheirUsageErrors)
{
    const QByteArray commercial_headers =
        ";PVP;Base imponible;Cuota IVA;Ganancia al PVP;Margen al PVP %;Comisión para el PVP %;"
        "Coste máximo;Aviso";
    const QByteArray up_99 = "\nA;100" + priced_100 + ";172,99;142,97;30,02;42,97;30,05;30,05;100,08;";
    const QByteArray down_5 = "\nA;100" + priced_100 + ";170,00;140,50;29,50;40,50;28,82;28,82;98,35;";
    const StatusCase cases[] = {
        {"ending ,99", {{"p.csv", "referencia;coste\nA;100\n"}},
         with_percentages({"--lista", "p.csv", "--terminacion", "0,99"}), 0,
         spreadsheet("referencia;coste" + result_headers + commercial_headers + up_99 + "\n"),
         {"p.csv: 0 filas con aviso (0 pérdida, 0 bajo el margen mínimo)"}},
        {"multiple of 5 down under a minimum", {{"p.csv", "referencia;coste\nA;100\n"}},
         with_percentages({"--lista", "p.csv", "--multiplo=5", "--sentido=abajo", "--margen-minimo", "29,5"}), 0,
         spreadsheet("referencia;coste" + result_headers + commercial_headers + down_5
                     + "bajo el margen mínimo\n"),
         {"p.csv: 1 fila con aviso (0 pérdida, 1 bajo el margen mínimo)"}},
        {"target price column", {{"p.csv", "referencia;coste;pvp\nA;100;90\nB;50;\n"}},
         with_percentages({"--lista", "p.csv", "--precio-objetivo", "PVP", "--terminacion", "9,99"}), 0,
         {}, {"p.csv: 1 fila con aviso (1 pérdida, 0 bajo el margen mínimo)"}},
        {"ending of 0", {}, {"--lista", "p.csv", "--terminacion", "0"}, 2, {},
         {"tarvello: la opción \"--terminacion\": la terminación debe ser mayor que 0 y menor que 1000"}},
        {"ending of 1000", {}, {"--lista", "p.csv", "--terminacion=1000"}, 2, {},
         {"la opción \"--terminacion\": la terminación debe ser mayor que 0 y menor que 1000"}},
        {"ending not an amount", {}, {"--lista", "p.csv", "--terminacion", "0,999"}, 2, {},
         {"la opción \"--terminacion\": «0,999» no es un importe"}},
        {"multiple of 0", {}, {"--lista", "p.csv", "--multiplo", "0,00"}, 2, {},
         {"la opción \"--multiplo\": el múltiplo debe ser mayor que 0"}},
        {"both rules", {}, {"--lista", "p.csv", "--terminacion", "0,99", "--multiplo", "5"}, 2, {},
         {"--terminacion y --multiplo no van juntas"}},
        {"direction without a rule", {}, {"--lista", "p.csv", "--sentido", "abajo"}, 2, {},
         {"--sentido necesita --terminacion o --multiplo"}},
        {"bad direction", {}, {"--lista", "p.csv", "--terminacion", "0,99", "--sentido", "up"}, 2, {},
         {"la opción \"--sentido\": \"up\" no es arriba, abajo ni cercano"}},
        {"minimum not a number", {}, {"--lista", "p.csv", "--margen-minimo", "1.000,5"}, 2, {},
         {"la opción \"--margen-minimo\": \"1.000,5\" no es un porcentaje como 25 o 25,5"}},
        {"minimum nan", {}, {"--lista", "p.csv", "--margen-minimo", "nan"}, 2, {},
         {"la opción \"--margen-minimo\": \"nan\" no es un porcentaje"}},
        {"target column missing", {{"p.csv", two_products}},
         with_percentages({"--lista", "p.csv", "--precio-objetivo", "pvp"}), 2, {},
         {"tarvello: p.csv: no hay columna \"pvp\"; columnas: \"referencia\", \"coste\""}},
        {"commercial option alone", {}, {"--terminacion", "0,99"}, 2, {},
         {"la opción \"--terminacion\" va con --lista FICHERO"}},
    };
    for (const StatusCase& row : cases) {
        SCOPED_TRACE(row.name);
        write(row.files);
        const Outcome outcome = run(row.arguments);
        EXPECT_EQ(outcome.exit_code, row.exit_code);
        if (!row.output.isEmpty()) {
            EXPECT_EQ(outcome.standard_output, row.output);
        }
        expect_errors(outcome, row.error_lines);
    }
}

// Percentages a row needs come from the options, else from data.json as the window reads
// it, else the run stops naming what is missing and why.
TEST_F(ListCommand, DefaultsFromOptionsThenDataJson)
{
    const QByteArray settings = R"({"comision": 30, "iva": "21", "descuento": 0})";
    struct Case {
        const char* name;
        QByteArray data_json;  // empty: no data.json
        Texts options;
        int exit_code;
        QByteArray first_row;  // the priced row, or what the one error line holds
    } cases[] = {
        {"all from data.json", settings, {}, 0, "A;100" + priced_100},
        {"option over data.json", settings, {"--descuento=10"}, 0,
         "A;100;10,00;28,57;128,57;22,22;55,57;21,00;155,57"},
        {"all from options", {}, percentages, 0, "A;100" + priced_100},
        {"no data.json", {}, {"--comision=30", "--descuento=0"}, 2, "data.json no existe"},
        {"unreadable in data.json", R"({"comision": 30, "iva": "21,5", "descuento": 0})", {}, 2,
         "(data.json: \"iva\" no se puede leer \"21,5\")"},
        {"missing from data.json", R"({"comision": 30, "descuento": 0})", {}, 2,
         "p.csv: falta el IVA: la lista no tiene su columna y no se dio un IVA por defecto "
         "(data.json: falta \"iva\")"},
        {"data.json damaged", R"({"comision": 30,)", {}, 2,
         "(data.json: no es JSON válido: línea 1, columna 17: se esperaba el nombre de un miembro "
         "entre comillas dobles)"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QFile::remove(path("data.json"));
        write({{"p.csv", "referencia;coste\nA;100\n"}});
        if (!row.data_json.isEmpty())
            write({{"data.json", row.data_json}});
        Texts arguments = {"--lista", "p.csv"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.exit_code, row.exit_code);
        if (row.exit_code == 0) {
            EXPECT_EQ(outcome.standard_output.split('\n').value(1), row.first_row + '\r');
            expect_errors(outcome, Texts{});
        } else {
            EXPECT_TRUE(outcome.standard_output.isEmpty());
            expect_errors(outcome, {row.first_row.constData()});
        }
        // The list command only reads data.json.
        EXPECT_EQ(read("data.json"),
                  row.data_json.isEmpty() ? QByteArray("(missing)") : row.data_json);
    }
}

// Standard input is read like a file, under its own name in the errors.
TEST_F(ListCommand, ReadsStandardInput)
{
    write({{"p.csv", "referencia;coste\nA;100\nB;x\n"}});
    const Outcome from_file = run(with_percentages({"--lista", "p.csv"}));
    // The same bytes go in through standard input, so the two outputs can be compared whole,
    // byte-order mark included.
    const Outcome from_input = run(with_percentages({"--lista", "-"}), read("p.csv"));
    EXPECT_EQ(from_input.exit_code, 1);
    EXPECT_EQ(from_input.standard_output, from_file.standard_output);
    expect_errors(from_input, {"(entrada estándar):3: columna \"coste\": no se puede leer \"x\""});
}

// -o writes the whole priced list or leaves the file as it was, and never writes over the
// list it reads, whatever name or link leads to it.
TEST_F(ListCommand, OutputFileIsReplacedWholeAndNeverTheList)
{
    write({{"p.csv", two_products}, {"old.csv", "old contents\n"}, {"bad.csv", "ref;pvp\nA;1\n"}});
    // A hard link is a second directory entry for the same file, with no path to follow back to
    // p.csv. The symbolic link below covers the case where there is one.
    ASSERT_EQ(::link(qPrintable(path("p.csv")), qPrintable(path("hard.csv"))), 0);
    ASSERT_TRUE(QFile::link(path("p.csv"), path("soft.csv")));
    const QByteArray expected = run(with_percentages({"--lista", "p.csv"})).standard_output;

    const Outcome written = run(with_percentages({"--lista", "p.csv", "-o", "old.csv"}));
    EXPECT_EQ(written.exit_code, 0);
    EXPECT_TRUE(written.standard_output.isEmpty());
    EXPECT_EQ(read("old.csv"), expected);
    // The five are the three files written above and the two links. Replacing old.csv must leave
    // that number unchanged.
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files).size(), 5) << "a temporary file was left";

    // bad.csv has no cost column, so the run stops with status 2, and old.csv must still hold the
    // result of the run before.
    const Outcome failed = run(with_percentages({"--lista", "bad.csv", "--salida", "old.csv"}));
    EXPECT_EQ(failed.exit_code, 2);
    EXPECT_EQ(read("old.csv"), expected);

    // Four ways to the same file: its own name, another spelling of the path, the hard link and
    // the symbolic link. Comparing names alone would miss the last three.
    for (const char* same : {"p.csv", "./p.csv", "hard.csv", "soft.csv"}) {
        SCOPED_TRACE(same);
        const Outcome refused = run(with_percentages({"--lista", "p.csv", "-o", same}));
        EXPECT_EQ(refused.exit_code, 2);
        expect_errors(refused, {"es la propia lista"});
        EXPECT_EQ(read("p.csv"), two_products);
    }
    // The same rule when the list is reached through standard output, as with ">>" in a shell: the
    // program is given no output name here, just an open file.
    const Outcome appended = run(with_percentages({"--lista", "p.csv"}), {}, "p.csv");
    EXPECT_EQ(appended.exit_code, 2);
    expect_errors(appended, {"salida estándar: es la propia lista"});
    EXPECT_EQ(read("p.csv"), two_products);

    // With the list on standard input, -o may create a file that did not exist, and its bytes must
    // equal those printed for p.csv.
    const Outcome from_input = run(with_percentages({"--lista", "-", "-o", "fresh.csv"}), two_products);
    EXPECT_EQ(from_input.exit_code, 0);
    EXPECT_EQ(read("fresh.csv"), expected);
}

// A child setup that makes the disk full past 16 KiB: a file size limit, and SIGXFSZ
// ignored so that it turns into the EFBIG a write then meets.
void fill_disk_at_16_kib()
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16'384, 16'384};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// A full disk while the priced list is written: one line naming the file and the reason,
// and the old file as it was.
TEST_F(ListCommand, FullDiskKeepsTheOldOutput)
{
    QByteArray long_list = "referencia;coste\n";
    for (int row = 0; row < 1000; ++row)
        long_list += "REF-" + QByteArray::number(row) + ";12,5\n";
    write({{"p.csv", long_list}, {"old.csv", "old contents\n"}});
    child_setup = fill_disk_at_16_kib;
    const Outcome outcome = run(with_percentages({"--lista", "p.csv", "-o", "old.csv"}));
    EXPECT_EQ(outcome.exit_code, 2);
    expect_errors(outcome, {"tarvello: old.csv: no se puede escribir el contenido nuevo: el fichero es demasiado grande"});
    EXPECT_EQ(read("old.csv"), "old contents\n");
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files).size(), 2) << "a temporary file was left";
}

// A full disk stops the run at the first write that fails, not after the whole list has
// been read and priced: of a long list of rows that cannot be priced, only those met
// before the output failed are counted.
TEST_F(ListCommand, FullDiskStopsTheRunAtOnce)
{
    constexpr int rows = 200'000;
    QByteArray list = "referencia;coste\n";
    for (int row = 0; row < rows; ++row)
        list += "X;abc\n";
    write({{"p.csv", list}});
    child_setup = fill_disk_at_16_kib;
    const Outcome outcome = run(with_percentages({"--lista", "p.csv", "-o", "new.csv"}));
    EXPECT_EQ(outcome.exit_code, 2);
    const std::string all = outcome.error_lines.join(u'\n').toStdString();
    // 20 rows shown, the rest counted, then the failure.
    ASSERT_EQ(outcome.error_lines.size(), 22) << all;
    EXPECT_EQ(outcome.error_lines[21].toStdString(),
              "tarvello: new.csv: no se puede escribir el contenido nuevo: el fichero es demasiado grande");
    static const QRegularExpression counted(
        QStringLiteral("^p\\.csv: … y (\\d+) filas más sin precio$"));
    const QRegularExpressionMatch match = counted.match(outcome.error_lines[20]);
    ASSERT_TRUE(match.hasMatch()) << all;
    EXPECT_LT(match.captured(1).toInt() + 20, rows / 10);  // well before the end of the list
    EXPECT_FALSE(QFile::exists(path("new.csv")));
}

// In a sticky folder such as /tmp only a file's owner may rename over it, so -o onto
// another user's file that this user may write falls back to rewriting it in place: the
// list is priced a second time, and each row that cannot be priced is still reported once.
TEST_F(ListCommand, RowsAreReportedOnceWhenTheOutputIsRewrittenInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a file of another user, which only root can make";
    write({{"p.csv", "referencia;coste\nA;100\nB;x\nC;y\n"}, {"old.csv", "old contents\n"}});
    const QByteArray expected = run(with_percentages({"--lista", "p.csv"})).standard_output;
    ASSERT_EQ(::chmod(qPrintable(path("old.csv")), 0666), 0);
    ASSERT_EQ(::chmod(qPrintable(directory.path()), 01777), 0);
    struct stat before {};
    ASSERT_EQ(::stat(qPrintable(path("old.csv")), &before), 0);
    child_setup = [] {
        constexpr uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0
            || ::setresuid(nobody, nobody, nobody) != 0)
            ::_exit(120);  // never run the case as root
    };
    const Outcome outcome = run(with_percentages({"--lista", "p.csv", "-o", "old.csv"}));
    EXPECT_EQ(outcome.exit_code, 1);
    expect_errors(outcome, {"p.csv:3: columna \"coste\": no se puede leer \"x\"",
                            "p.csv:4: columna \"coste\": no se puede leer \"y\""});
    EXPECT_EQ(read("old.csv"), expected);
    struct stat after {};
    ASSERT_EQ(::stat(qPrintable(path("old.csv")), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced, not rewritten in place";
    EXPECT_EQ(after.st_uid, 0U);
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files).size(), 2)
        << "a temporary file was left";
}

// Whether process pid holds a file open in folder (a canonical path), named or not.
bool holds_file_in(qint64 pid, const QString& folder)
{
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    for (const QString& descriptor :
         descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t length =
            ::readlink(qPrintable(descriptors.filePath(descriptor)), target, sizeof target);
        if (length > 0 && QByteArrayView(target, length).startsWith(prefix))
            return true;
    }
    return false;
}

// --lista - copies standard input to a file it can read twice. That copy holds the user's
// whole list, so it never outlives the command: not after a list priced, a list refused or
// a copy that failed, and not when the command is stopped while it copies.
TEST_F(ListCommand, StandardInputLeavesNoCopyBehind)
{
    ASSERT_TRUE(QDir(directory.path()).mkdir(QStringLiteral("spool")));
    const QString spool = QFileInfo(path("spool")).canonicalFilePath();
    variables = {QStringLiteral("TMPDIR=") + spool};
    const auto left_behind = [&spool] {
        return QDir(spool).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                     | QDir::NoDotAndDotDot);
    };
    const struct {
        const char* name;
        QByteArray input;
        int exit_code;
    } cases[] = {
        {"priced", two_products, 0},
        {"refused", "ref;pvp\nA;1\n", 2},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(run(with_percentages({"--lista", "-"}), row.input).exit_code, row.exit_code);
        EXPECT_TRUE(left_behind().isEmpty()) << left_behind().join(u' ').toStdString();
    }
    {
        SCOPED_TRACE("standard input a folder, which cannot be read");
        ProgramRun copying_a_folder(
            {.arguments = strings(with_percentages({"--lista", "-"})),
             .working_directory = directory.path(),
             .variables = variables,
             .standard_input_file = directory.path()});
        const Outcome outcome = copying_a_folder.finish();
        EXPECT_EQ(outcome.exit_code, 2);
        EXPECT_TRUE(outcome.error_lines.join(u'\n').contains(
            QStringLiteral("(entrada estándar): no se puede copiar")));
        EXPECT_TRUE(left_behind().isEmpty()) << left_behind().join(u' ').toStdString();
    }
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        // Part of a list and no end: the copy waits for more.
        ProgramRun run({.arguments = strings(with_percentages({"--lista", "-"})),
                        .working_directory = directory.path(),
                        .variables = variables,
                        .standard_input = "referencia;coste\nA;100\n",
                        .keep_standard_input_open = true});
        QProcess& process = run.process();
        ASSERT_TRUE(process.waitForBytesWritten(30'000));
        QDeadlineTimer copying(30'000);
        while (!holds_file_in(process.processId(), spool) && !copying.hasExpired())
            QThread::msleep(5);
        ASSERT_FALSE(copying.hasExpired()) << "the copy never started";
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), signal), 0);
        EXPECT_EQ(run.finish().exit_code, -1);  // ended by the signal
        EXPECT_TRUE(left_behind().isEmpty()) << left_behind().join(u' ').toStdString();
    }
}

struct ShopCase {
    const char* name;
    const char* fixture;   // in tests/pricelist/fixtures/
    Texts options;         // besides --lista and the three percentages
    int exit_code;
    Texts error_lines;
    int line;              // a line of standard output (0 the first), when exit_code < 2; -1 none
    QByteArray expected;   // that line, without its CR LF
};

// Lists as shops export them, each priced with the option a shopkeeper needs for it, and
// refused without it in words that point to that option.
TEST_F(ListCommand, PricesShopsListsWithTheirOptions)
{
    const ShopCase cases[] = {
        {"a banner above the header", "shop_banner.csv", {"--fila-cabecera", "4"}, 0, {}, 1,
         "Tarifa de precios 2025 — precios sin IVA;;;"},
        {"the banner's rows keep their line numbers", "shop_banner.csv", {"--fila-cabecera=4"}, 0,
         {}, 4, "DL-01;Tornillos 4x40 (caja 100);3,20;21;0,00;1,37;4,57;30,0;72,86;21,00;5,53"},
        {"a banner without the option", "shop_banner.csv", {}, 2,
         {"tarvello: shop_banner.csv: no hay columna de coste (coste, costo, precio de compra…); "
          "columnas: \"Distribuciones López S.L.\", \"\", \"\", \"\" (la cabecera parece estar "
          "en la línea 4: --fila-cabecera 4)"},
         0, {}},
        {"a header line past the end", "shop_banner.csv", {"--fila-cabecera", "40"}, 2,
         {"tarvello: shop_banner.csv: la lista acaba antes de la línea 40"}, 0, {}},
        {"an English header finds its cost", "shop_english.csv", {}, 0, {}, 1,
         "GB-100,\"Mug, white\",2.40,5.99,120,0.00,1.03,3.43,30.0,72.86,21.00,4.15"},
        {"an English price to price from", "shop_english.csv", {"--columna-coste", "Price"}, 0, {}, 1,
         "GB-100,\"Mug, white\",2.40,5.99,120,0.00,2.57,8.56,30.0,72.86,21.00,10.35"},
        {"a camelCase cost", "shop_camel_case_windows1252.csv", {"--columna-coste", "unitCost"}, 0,
         {}, 1, "1;Vela aromática;1,80;40;0,00;0,77;2,57;30,0;72,86;21,00;3,11"},
        {"a VAT column of text", "shop_vat_as_text.csv", {}, 1,
         {"shop_vat_as_text.csv:2: columna \"IVA\": no se puede leer \"IVA superreducido\"",
          "shop_vat_as_text.csv:3: columna \"IVA\": no se puede leer \"IVA reducido\"",
          "shop_vat_as_text.csv:4: columna \"IVA\": no se puede leer \"IVA general\""},
         -1, {}},
        {"a VAT column of text set aside", "shop_vat_as_text.csv", {"--columna-iva", "ninguna"}, 0,
         {}, 3, "F-3;Detergente;3,05;IVA general;0,00;1,31;4,36;30,0;72,86;21,00;5,27"},
        {"merged header cells", "shop_merged_header.csv", {}, 2,
         {"tarvello: shop_merged_header.csv: la línea 2 tiene 5 campos y la cabecera 4 "
          "(¿celdas de cabecera combinadas?)"},
         0, {}},
    };
    for (const ShopCase& row : cases) {
        SCOPED_TRACE(row.name);
        QFile fixture(QStringLiteral(TARVELLO_PRICELIST_FIXTURES "/") + QString::fromLatin1(row.fixture));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        write({{row.fixture, fixture.readAll()}});
        Texts arguments = with_percentages({"--lista", row.fixture});
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.exit_code, row.exit_code);
        expect_errors(outcome, row.error_lines);
        if (row.exit_code == 2) {
            EXPECT_TRUE(outcome.standard_output.isEmpty());
        } else if (row.line >= 0) {
            const QByteArray line = outcome.standard_output.sliced(3).split('\n').value(row.line);
            EXPECT_EQ(line.toStdString(), (row.expected + '\r').toStdString());
        }
    }
}

// The options that say how to read a list: each value read or refused in Spanish, and the
// percentages with either decimal mark.
TEST_F(ListCommand, ReadsTheListOptionsValues)
{
    write({{"p.csv", "ref;coste;iva;tipo\nA;100;21;4\n"}});
    const struct {
        const char* name;
        Texts options;
        int exit_code;
        const char* result;  // the priced row's last cell, or what the one error line holds
    } cases[] = {
        {"a decimal comma", {"--lista", "p.csv", "--comision", "30", "--iva", "21", "--descuento=2,5"}, 0,
         "168,54"},
        {"a decimal point", {"--lista", "p.csv", "--comision", "30", "--iva", "21", "--descuento=2.5"}, 0,
         "168,54"},
        {"a column named for the VAT", with_percentages({"--lista", "p.csv", "--columna-iva", "Tipo"}), 0,
         "148,57"},
        {"a named column that is not there",
         with_percentages({"--lista", "p.csv", "--columna-descuento", "dto"}), 2,
         "tarvello: p.csv: no hay columna \"dto\"; columnas: \"ref\", \"coste\", \"iva\", \"tipo\""},
        {"none without a default", {"--lista", "p.csv", "--comision", "30", "--descuento", "0",
                                    "--columna-iva", "ninguna"}, 2,
         "tarvello: p.csv: falta el IVA: no se toma de ninguna columna y no se dio un IVA por defecto"},
        {"a header line of 0", with_percentages({"--lista", "p.csv", "--fila-cabecera", "0"}), 2,
         "tarvello: la opción \"--fila-cabecera\": \"0\" no es un número de línea (1, 2, 3…); "
         "pruebe \"tarvello --help\""},
        {"a header line that is no number", with_percentages({"--lista", "p.csv", "--fila-cabecera=2a"}), 2,
         "la opción \"--fila-cabecera\": \"2a\" no es un número de línea"},
        {"a column choice without its value", with_percentages({"--lista", "p.csv", "--columna-iva="}), 2,
         "la opción \"--columna-iva\" necesita un valor"},
        {"a value for --rfc4180", with_percentages({"--lista", "p.csv", "--rfc4180=si"}), 2,
         "la opción \"--rfc4180\" no lleva valor"},
        {"an unknown option", with_percentages({"--lista", "p.csv", "--columna-precio", "x"}), 2,
         "opción desconocida \"--columna-precio\""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Outcome outcome = run(row.options);
        EXPECT_EQ(outcome.exit_code, row.exit_code);
        if (row.exit_code == 0) {
            expect_errors(outcome, Texts{});
            EXPECT_TRUE(outcome.standard_output.split('\n').value(1).endsWith(QByteArray(row.result) + '\r'))
                << outcome.standard_output.toStdString();
        } else {
            expect_errors(outcome, {row.result});
        }
    }
}

// A list priced before gets its results anew in their place: priced again with other
// percentages, the output is what pricing the original list with them gives.
TEST_F(ListCommand, RepricingAPricedListReplacesItsResults)
{
    write({{"p.csv", two_products}});
    ASSERT_EQ(run(with_percentages({"--lista", "p.csv", "-o", "priced.csv"})).exit_code, 0);
    const Texts other = {"--comision=40", "--iva=10", "--descuento=5"};
    Texts from_priced = {"--lista", "priced.csv"};
    Texts from_original = {"--lista", "p.csv"};
    from_priced.insert(from_priced.end(), other.begin(), other.end());
    from_original.insert(from_original.end(), other.begin(), other.end());
    const Outcome again = run(from_priced);
    EXPECT_EQ(again.exit_code, 0);
    EXPECT_EQ(again.standard_output, run(from_original).standard_output);
    EXPECT_EQ(again.standard_output.split('\n').value(0).count("Precio final"), 1);
}

// A list priced with the commercial columns carries fifteen results: priced again, they are
// all replaced by this run's set, as pricing the original list with the same options gives.
TEST_F(ListCommand, RepricingACommerciallyPricedListReplacesAllFifteen)
{
    write({{"p.csv", "referencia;coste;pvp\nA;100;180\nB;50;\n"}});
    ASSERT_EQ(run(with_percentages({"--lista", "p.csv", "--terminacion", "0,99", "-o", "priced.csv"}))
                  .exit_code, 0);
    const struct {
        const char* name;
        Texts options;
        qsizetype pvp_headers;
    } cases[] = {
        {"another rule and percentages", {"--multiplo=5", "--sentido=abajo", "--comision=40"}, 1},
        {"a target price column", {"--precio-objetivo=pvp", "--comision=40"}, 1},
        {"no commercial option: the seven alone", {"--comision=40"}, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Texts from_priced = {"--lista", "priced.csv", "--iva=21", "--descuento=0"};
        Texts from_original = {"--lista", "p.csv", "--iva=21", "--descuento=0"};
        from_priced.insert(from_priced.end(), row.options.begin(), row.options.end());
        from_original.insert(from_original.end(), row.options.begin(), row.options.end());
        const Outcome again = run(from_priced);
        EXPECT_EQ(again.exit_code, 0);
        EXPECT_EQ(again.standard_output, run(from_original).standard_output);
        const QByteArray header = again.standard_output.split('\n').value(0);
        EXPECT_EQ(header.count("Precio final"), 1);
        EXPECT_EQ(header.count(";PVP;"), row.pvp_headers);
    }
}

// Lists as LibreOffice Calc saves them in a Spanish locale (tests/app/lista/, written by
// calc_check.py): ";" with decimal comma, and "," with the decimals quoted, which the
// results must be too.
TEST_F(ListCommand, PricesCalcExports)
{
    // The row's own VAT of 10 must win over --iva=21: 1234,56 / 0.7 = 1763,66, and with 10 % VAT
    // 1940,02. In the comma file each result is quoted because its decimal comma would otherwise
    // split the cell.
    const struct {
        const char* name;
        QByteArray lamp_row;  // "Lámpara de pie — latón", cost 1234,56 with its own VAT of 10
    } cases[] = {
        {"calc-es-punto-y-coma.csv",
         "LAM-003;Lámpara de pie — latón;1234,56;10;0,00;529,10;1763,66;30,0;57,14;10,00;1940,02\r"},
        {"calc-es-coma.csv",
         "LAM-003,Lámpara de pie — latón,\"1234,56\",10,\"0,00\",\"529,10\",\"1763,66\",\"30,0\","
         "\"57,14\",\"10,00\",\"1940,02\"\r"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QFile fixture(QStringLiteral(TARVELLO_LIST_FIXTURES "/") + QString::fromLatin1(row.name));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        const QByteArray list = fixture.readAll();
        // Passing the list through standard input means that nothing is copied into or written
        // beside the fixture files.
        const Outcome outcome = run(with_percentages({"--lista", "-"}), list);
        EXPECT_EQ(outcome.exit_code, 0);
        expect_errors(outcome, Texts{});
        const QList<QByteArray> lines = outcome.standard_output.split('\n');
        // The output ends with a line end, so splitting leaves one empty element after the last
        // line. The sizes agree when no line was lost or added.
        ASSERT_EQ(lines.size(), list.count('\n') + 1);
        // Index 3 is the third product, after the headings. Both sides become std::string so that
        // a failure prints readable text.
        EXPECT_EQ(lines[3].toStdString(), row.lamp_row.toStdString());
    }
}

}  // namespace
