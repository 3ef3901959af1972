#pragma once

// The built program run as a user runs it, for the tests that check what it prints and
// how it ends: started with its arguments in a working directory, with this process's
// environment minus the display variables (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM,
// XDG_SESSION_TYPE) plus the case's own, fed its standard input, then waited for.
//   run_program({.arguments = {QStringLiteral("--version")}, .working_directory = dir})
//       .standard_output == "tarvello 1.0.0\n"
// A test that acts while the program runs starts a ProgramRun, uses process() and ends
// with finish(). A program that does not start or end within 30 s fails the test.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarvello::test {

// Fields left out of a designated initializer are empty.
struct ProgramOptions {
    QStringList arguments = {};
    QString working_directory = {};
    QStringList variables = {};              // "NAME=value", set after the display ones are gone
    QByteArray standard_input = {};          // written, then standard input is closed...
    bool keep_standard_input_open = false;   // ...unless this asks to leave it open
    QString standard_input_file = {};        // else: standard input read from this file
    QString standard_output_file = {};       // empty: standard output is read; else appended to it
    std::function<void()> child_setup = {};  // run in the child just before the program starts
};

struct ProgramOutcome {
    int exit_code;               // -1 when the program did not exit by itself (a signal)
    QByteArray standard_output;  // empty when it went to standard_output_file
    QStringList error_lines;     // standard error's lines, empty ones left out
};

class ProgramRun {
public:
    explicit ProgramRun(const ProgramOptions& options);

    // Reads standard output until what was read holds a line end, or 30 s pass without
    // output; returns all it read.
    QByteArray read_until_newline();

    // Waits for the end (after a kill too) and collects what is left of the output.
    ProgramOutcome finish();

    QProcess& process() { return process_; }

private:
    QProcess process_;
};

ProgramOutcome run_program(const ProgramOptions& options);

}  // namespace tarvello::test
