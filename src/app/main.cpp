// orvane: the desktop program. Creates the application and the main window.
#include "core/settings/settings.h"
#include "ui/main/mainwindow.h"
#include "ui/main/messageboxprompter.h"
#include "ui/main/quitsignals.h"
#include "ui/main/windowprogresssink.h"
#include "ui/widgets/themes.h"

#include "core/platform/fileutils.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QScreen>

#include <cstdio>
#include <cstring>

namespace {

const char *const Usage = "Usage: orvane [FOLDER]\n"
                          "       orvane --help | --version\n"
                          "\n"
                          "Opens the Orvane window, a tagger for the IPTC keywords of JPEG photos, and shows\n"
                          "every JPEG photo of FOLDER and of its subfolders. Keywords are read and written\n"
                          "through ExifTool. orvane-cli does the same from scripts. A photo given instead of\n"
                          "FOLDER opens its folder with that photo selected.\n"
                          "\n"
                          "  -h, --help       print this text and exit\n"
                          "  -V, --version    print the version and exit\n"
                          "  --               take the next argument as FOLDER even if it begins with a dash\n"
                          "\n"
                          "The usual options of Qt programs (-platform, -style, ...) are accepted as well.\n"
                          "Exit status: 0 when the window was closed; 2 on a usage error.\n";

// Help and version are answered before the application exists, so they work without a display.
// Returns the exit status, or -1 to go on.
int AnswerInformationRequest(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *word = argv[i];
        if (std::strcmp(word, "--") == 0) {
            break;
        }
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(word, "--version") == 0 || std::strcmp(word, "-V") == 0) {
            std::fputs("orvane " ORVANE_VERSION "\n", stdout);
            return 0;
        }
    }
    return -1;
}

int UsageFailure(const QString &message)
{
    std::fprintf(stderr, "orvane: %s\nTry orvane --help\n", message.toLocal8Bit().constData());
    return 2;
}

QIcon ApplicationIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        icon.addFile(QStringLiteral(":/icons/orvane-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace

int main(int argc, char **argv)
{
    const int answered = AnswerInformationRequest(argc, argv);
    if (answered >= 0) {
        return answered;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvane"));
    QApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Vantrel"));
    // Lets the desktop match the window to its launcher entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("orvane"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("orvane"), ApplicationIcon()));

    // Qt has taken its own options out by now; whatever still looks like an option is not ours.
    QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty() && arguments.first() == QStringLiteral("--")) {
        arguments.removeFirst();
    } else if (!arguments.isEmpty() && arguments.first().startsWith(QLatin1Char('-'))
               && arguments.first() != QStringLiteral("-")) {
        return UsageFailure(QStringLiteral("Unknown option ") + arguments.first());
    }
    // The folder is remembered among the recent folders, so it must not depend on where we were started.
    if (!arguments.isEmpty() && !arguments.first().isEmpty()) {
        arguments.first() = QDir::cleanPath(QFileInfo(arguments.first()).absoluteFilePath());
    }

    // The settings file keeps the program's name, whatever the binary is called, so that the window
    // and orvane-cli share it.
    orvane::SetSettingsProgramName(QStringLiteral("orvane"));

    // Messages and progress of the core reach the user from the very first start-up step.
    orvane::MessageBoxPrompter prompter;
    orvane::WindowProgressSink progress;
    orvane::SetPrompter(&prompter);
    orvane::SetProgressSink(&progress);
    orvane::QuitOnTerminationSignals();
    orvane::RaiseOpenFileLimit();

    orvane::ApplyDesignFont();
    orvane::ApplyTheme(QStringLiteral("Amakrits"));

    int result = 0;
    {
        orvane::TfmMain window(arguments);
        // Fill the screen even where no window manager carries out the maximizing.
        if (const QScreen *screen = window.screen()) {
            window.setGeometry(screen->availableGeometry());
        }
        window.showMaximized();
        result = QApplication::exec();
    }
    orvane::SetProgressSink(nullptr);
    orvane::SetPrompter(nullptr);
    return result;
}
