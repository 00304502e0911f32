// The windowed program as orvane sets it up (progress window, silent prompter), whose main window
// is closed while work runs, as by a click on its close button: "load" closes it as soon as the
// progress window of the folder load shows, "write" once a keyword write to every photo of the
// loaded folder shows its progress. Prints "closing" when it closes the window; returns what the
// application's loop returned.
//
// Usage: orvane_close_probe load|write FOLDER DATAFOLDER
#include "core/exiftool/exiftoolcommand.h"
#include "core/platform/datafolder.h"
#include "core/platform/progresssink.h"
#include "ui/main/foldersession.h"
#include "ui/main/mainwindow.h"
#include "ui/main/windowprogresssink.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 4
        || (arguments.at(1) != QStringLiteral("load") && arguments.at(1) != QStringLiteral("write"))) {
        std::fputs("Usage: orvane_close_probe load|write FOLDER DATAFOLDER\n", stderr);
        return 2;
    }
    const bool write = arguments.at(1) == QStringLiteral("write");
    const QString folder = arguments.at(2);
    orvane::SetDataFolder(arguments.at(3) + QLatin1Char('/'));
    orvane::WindowProgressSink progress;
    orvane::SetProgressSink(&progress);

    int result = 0;
    {
        // Loading, the folder opens on the first activation, as from the command line.
        orvane::TfmMain window(write ? QStringList() : QStringList{folder});
        window.show();
        if (write) {
            window.OpenFolder(folder, false);
            orvane::TFileSet &photos = window.session().fileSet();
            photos.SelectAll();
            // Every ExifTool process pauses before each photo, so that the write outlasts the
            // delay before its progress shows whatever the number of processes.
            const int perProcess = std::max(1, photos.CountAll() / std::max(1, QThread::idealThreadCount()));
            orvane::SetExtraExifToolArgumentsForTests(
                {QStringLiteral("-common_args"), QStringLiteral("-if"),
                 QStringLiteral("select(undef,undef,undef,%1);1").arg(3.0 / perProcess)});
            QTimer::singleShot(0, &window, [&window] {
                window.session().changeKeywords({QStringLiteral("Closed")}, orvane::koAddAppend);
            });
        }
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &window, [&] {
            if (progress.window() && progress.window()->isVisible()) {
                watch.stop();
                std::puts("closing");
                std::fflush(stdout);
                window.close();
            }
        });
        watch.start(10);
        result = QApplication::exec();
    }
    orvane::SetProgressSink(nullptr);
    return result;
}
