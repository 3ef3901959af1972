/*
 * Starts a child process from a ProgramOptions and collects what it leaves as a ProgramOutcome.
 * The constructor sets the environment, folder and redirections before start(), because QProcess
 * applies them only at launch. finish() comes last and returns just the output that
 * read_until_newline() has not already taken; run_program() chains the two.
 */
#include "support/program_run.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace tarvello::test {
namespace {

constexpr int wait_ms = 30'000;

QProcessEnvironment environment_with(const QStringList& variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed before the case's own variables go in, so a case can still set one of these.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    // Splits at the first '=' only: "A=b=c" sets A to "b=c".
    for (const QString& variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    return environment;
}

}  // namespace

ProgramRun::ProgramRun(const ProgramOptions& options)
{
    process_.setProcessEnvironment(environment_with(options.variables));
    process_.setWorkingDirectory(options.working_directory);
    if (options.child_setup)
        process_.setChildProcessModifier(options.child_setup);
    if (!options.standard_output_file.isEmpty())
        process_.setStandardOutputFile(options.standard_output_file, QIODevice::Append);
    if (!options.standard_input_file.isEmpty())
        process_.setStandardInputFile(options.standard_input_file);
    process_.start(QStringLiteral(TARVELLO_PROGRAM), options.arguments);
    EXPECT_TRUE(process_.waitForStarted()) << process_.errorString().toStdString();
    if (!options.standard_input_file.isEmpty())
        return;
    process_.write(options.standard_input);
    // The channel closes once the pending bytes are written; without that end of input, a program
    // that reads to the end would keep finish() waiting until its timeout.
    if (!options.keep_standard_input_open)
        process_.closeWriteChannel();
}

QByteArray ProgramRun::read_until_newline()
{
    QByteArray output;
    // The wait also fails once the program has ended, so the result may lack a line end.
    while (!output.contains('\n') && process_.waitForReadyRead(wait_ms))
        output += process_.readAllStandardOutput();
    return output;
}

ProgramOutcome ProgramRun::finish()
{
    EXPECT_TRUE(process_.waitForFinished(wait_ms));
    return {process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1,
            process_.readAllStandardOutput(),
            QString::fromUtf8(process_.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts)};
}

ProgramOutcome run_program(const ProgramOptions& options)
{
    return ProgramRun(options).finish();
}

}  // namespace tarvello::test
