// orvane-cli: the command-line companion of Orvane.
#include "cli/clicommands.h"
#include "cli/terminalui.h"

#include "core/platform/fileutils.h"
#include "core/settings/settings.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    // Fonts are measured for the settings even without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    orvane::RaiseOpenFileLimit();
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
    // Drops the program name: RunCliCommand takes only the command line after it.
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    orvane::TerminalProgressSink progress;
    orvane::TerminalPrompter prompter;
    // The core reports through these locals, which outlive the command run below.
    orvane::SetProgressSink(&progress);
    orvane::SetPrompter(&prompter);

    QTextStream out(stdout);
    int status = orvane::RunCliCommand(arguments, out);
    out.flush();
    orvane::FreeSettings();
    // A command that returned 0 but showed a message still ends with status 1; notices do not
    // count.
    if (status == 0 && prompter.messageCount() > 0) {
        status = 1;
    }
    return status;
}
