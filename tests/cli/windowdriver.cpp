// A real main window in a process of its own, for tests where windows and orvane-cli meet on the
// same photos: opens FOLDER, selects every photo with Ctrl+A, pastes KEYWORD with Ctrl+V, and ends
// once the write is read back. Settings, cache and lock are chosen as the program chooses them.
// Exit status 0 when the window's records show KEYWORD on every photo, 1 otherwise, 2 on misuse.
#include "core/platform/busystate.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"
#include "ui/main/foldersession.h"
#include "ui/main/mainwindow.h"
#include "ui/main/thumbgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <cstdio>

namespace {

// Messages go to standard error and count as a failure; a box would wait for a click nobody makes.
class CountingPrompter : public orvane::Prompter
{
public:
    void showMessage(const QString &text) override
    {
        ++count;
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    bool askYesNo(const QString &text) override
    {
        std::fprintf(stderr, "question: %s\n", qPrintable(text));
        return true;
    }
    int count = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: %s FOLDER KEYWORD\n", argv[0]);
        return 2;
    }
    const QString folder = arguments.at(0);
    const QString keyword = arguments.at(1);
    // Named as the program is, so that it keeps the program's settings file.
    orvane::SetSettingsProgramName(QStringLiteral("orvane"));
    CountingPrompter prompter;
    orvane::SetPrompter(&prompter);

    int status = 0;
    {
        orvane::TfmMain window;
        window.show();
        window.activateWindow();
        window.OpenFolder(folder, false);
        orvane::TFileSet &photos = window.session().fileSet();
        if (photos.CountAll() == 0) {
            std::fprintf(stderr, "no photos in %s\n", qPrintable(folder));
            return 1;
        }
        QGuiApplication::clipboard()->setText(keyword);
        window.grid()->setFocus();
        QTest::keyClick(window.grid(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window.grid(), Qt::Key_V, Qt::ControlModifier);
        // A write of many photos returns when read back; a small one ends in the background.
        if (!QTest::qWaitFor([] { return !orvane::BusyState().Busy(); }, 600000)) {
            std::fprintf(stderr, "the write did not end\n");
            return 1;
        }
        for (int i = 0; i < photos.CountAll(); ++i) {
            const orvane::TFileInfo *photo = photos.FilesAll(i);
            if (!photo->KeywordList.ContainsString(keyword)) {
                std::fprintf(stderr, "without %s: %s\n", qPrintable(keyword), qPrintable(photo->JpgFullName));
                status = 1;
            }
        }
    }
    orvane::SetPrompter(nullptr);
    return prompter.count > 0 ? 1 : status;
}
