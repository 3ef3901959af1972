// The program's command line and start-up without a display, run as a user runs it: the
// built program in a fresh working directory, with the display variables the case names.

#include "app/command_line.h"
#include "support/program_run.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello {
namespace {

// --ventana-lista opens the price-list window beside the main one, with a file or a dialog.
TEST(ParseCommandLine, PriceListWindow)
{
    const struct {
        const char* name;
        std::vector<std::string_view> arguments;
        CommandAction action;
        std::optional<std::string> list_window;
    } cases[] = {
        {"none", {}, CommandAction::run, std::nullopt},
        {"without a file", {"--ventana-lista"}, CommandAction::run, ""},
        {"with a file", {"--ventana-lista", "precios.csv"}, CommandAction::run, "precios.csv"},
        {"an option after it", {"--ventana-lista", "-session", "1a"}, CommandAction::run, ""},
        {"two files", {"--ventana-lista", "a.csv", "b.csv"}, CommandAction::usage_error,
         std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Command command = parse_command_line(row.arguments);
        EXPECT_EQ(command.action, row.action);
        EXPECT_EQ(command.list_window, row.list_window);
    }
}

// --ventana-precio opens the sale-price window beside the main one, alone or with the list.
TEST(ParseCommandLine, SalePriceWindow)
{
    const struct {
        const char* name;
        std::vector<std::string_view> arguments;
        CommandAction action;
        bool sale_price_window;
    } cases[] = {
        {"none", {}, CommandAction::run, false},
        {"alone", {"--ventana-precio"}, CommandAction::run, true},
        {"with the list window", {"--ventana-lista", "a.csv", "--ventana-precio"}, CommandAction::run, true},
        {"with an argument", {"--ventana-precio", "a.csv"}, CommandAction::usage_error, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Command command = parse_command_line(row.arguments);
        EXPECT_EQ(command.action, row.action);
        if (row.action == CommandAction::run) {
            EXPECT_EQ(command.sale_price_window, row.sale_price_window);
        }
    }
}

struct DisplayCase {
    const char* name;
    DisplayEnvironment environment;  // QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY
    bool has_display;
};

TEST(MissingDisplay, FollowsThePlatformsQtWouldTry)
{
    const DisplayCase cases[] = {
        {"nothing set", {"", "", ""}, false},
        {"X11", {"", ":0", ""}, true},
        {"Wayland", {"", "", "wayland-0"}, true},
        {"offscreen needs no server", {"offscreen", "", ""}, true},
        {"offscreen with options", {"offscreen:fontengine=freetype", "", ""}, true},
        {"xcb without DISPLAY", {"xcb", "", "wayland-0"}, false},
        {"xcb with DISPLAY", {"xcb:nograb", ":1", ""}, true},
        {"wayland without WAYLAND_DISPLAY", {"wayland-egl", ":0", ""}, false},
        {"second choice has a display", {"wayland;xcb", ":0", ""}, true},
        {"neither choice has one", {"wayland;xcb", "", ""}, false},
        {"headless second choice", {"xcb;vnc", "", ""}, true},
        {"empty entries only", {";;", ":0", ""}, false},
    };
    for (const DisplayCase& row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<std::string> problem = missing_display(row.environment);
        EXPECT_EQ(!problem.has_value(), row.has_display);
        if (problem) {
            EXPECT_EQ(problem->find('\n'), std::string::npos);
        }
    }
}

using test::ProgramOutcome;
using test::ProgramRun;

class Program : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(directory.isValid()); }

    // The program started with arguments and, beside this environment's, the variables.
    std::unique_ptr<ProgramRun> start(const QStringList& arguments, const QStringList& variables)
    {
        return std::make_unique<ProgramRun>(test::ProgramOptions{
            .arguments = arguments, .working_directory = directory.path(), .variables = variables});
    }

    QTemporaryDir directory;
};

struct ExitCase {
    const char* name;
    QStringList arguments;
    QStringList variables;
    int exit_code;
    const char* output;       // the whole standard output, or its start when it ends in "..."
    const char* error_about;  // what the one line on standard error says; null for none
};

TEST_F(Program, AnswersWithoutOpeningAWindow)
{
    const ExitCase cases[] = {
        {"help", {QStringLiteral("--help")}, {}, 0, "Uso: tarvello [OPCIÓN]\n...", nullptr},
        {"short help", {QStringLiteral("-h")}, {}, 0, "Uso: tarvello [OPCIÓN]\n...", nullptr},
        {"version", {QStringLiteral("--version")}, {}, 0, "tarvello " TARVELLO_VERSION "\n", nullptr},
        {"help wins", {QStringLiteral("-v"), QStringLiteral("-h")}, {}, 0, "Uso: ...", nullptr},
        {"unknown option", {QStringLiteral("--bogus")}, {}, 2, "", "opción desconocida \"--bogus\"; pruebe \"tarvello --help\""},
        {"error wins over help", {QStringLiteral("--help"), QStringLiteral("-x")}, {}, 2, "",
         "opción desconocida \"-x\""},
        {"Qt's own option", {QStringLiteral("-reverse")}, {}, 2, "", "opción desconocida \"-reverse\""},
        {"argument", {QStringLiteral("prices.json")}, {}, 2, "",
         "argumento de más \"prices.json\""},
        {"session without id", {QStringLiteral("-session")}, {}, 2, "", "necesita el identificador de la sesión"},
        {"no display", {}, {}, 1, "", "no se puede abrir la ventana: no hay pantalla: ni DISPLAY ni WAYLAND_DISPLAY tienen valor"},
        {"xcb without DISPLAY", {}, {QStringLiteral("QT_QPA_PLATFORM=xcb")}, 1, "",
         "xcb necesita DISPLAY"},
        // DISPLAY names a server that is not there: Qt's plugin fails after the check.
        {"display does not answer", {},
         {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=:1999")}, 1, "",
         "could not connect to display :1999"},
    };
    for (const ExitCase& row : cases) {
        SCOPED_TRACE(row.name);
        const ProgramOutcome outcome = start(row.arguments, row.variables)->finish();
        EXPECT_EQ(outcome.exit_code, row.exit_code);
        const QByteArray output(row.output);
        if (output.endsWith("..."))
            EXPECT_TRUE(outcome.standard_output.startsWith(output.chopped(3)))
                << outcome.standard_output.toStdString();
        else
            EXPECT_EQ(outcome.standard_output, output);
        if (row.error_about == nullptr) {
            EXPECT_TRUE(outcome.error_lines.isEmpty()) << outcome.error_lines.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(outcome.error_lines.size(), 1) << outcome.error_lines.join(u'\n').toStdString();
            EXPECT_TRUE(outcome.error_lines.front().startsWith(QStringLiteral("tarvello: ")));
            EXPECT_TRUE(outcome.error_lines.front().contains(QString::fromUtf8(row.error_about)))
                << outcome.error_lines.front().toStdString();
        }
    }
}

// With no arguments, or with the session id a session manager adds, the window opens:
// its start-up line about the missing settings file comes, and the program runs on.
TEST_F(Program, OpensTheWindow)
{
    const QStringList cases[] = {{}, {QStringLiteral("-session"), QStringLiteral("1a2b3c")}};
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const std::unique_ptr<ProgramRun> program =
            start(arguments, {QStringLiteral("QT_QPA_PLATFORM=offscreen")});
        EXPECT_EQ(program->read_until_newline(), "No existe el Json\n");
        EXPECT_EQ(program->process().state(), QProcess::Running);
        program->process().kill();
        program->process().waitForFinished();
    }
}

// Qt's warnings while the application is built are held back through the start-up checks,
// then passed on once: a style that does not exist is still reported.
TEST_F(Program, StartUpWarningsReachStandardError)
{
    const std::unique_ptr<ProgramRun> program =
        start({}, {QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                   QStringLiteral("QT_STYLE_OVERRIDE=nosuchstyle")});
    // The window is built, start-up is over.
    EXPECT_EQ(program->read_until_newline(), "No existe el Json\n");
    program->process().kill();
    program->process().waitForFinished();
    const QStringList errors =
        QString::fromUtf8(program->process().readAllStandardError()).split(u'\n');
    EXPECT_EQ(errors.filter(QStringLiteral("'nosuchstyle'")).size(), 1)
        << errors.join(u'\n').toStdString();
}

}  // namespace
}  // namespace tarvello
