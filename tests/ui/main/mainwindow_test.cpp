// The main window on real photos: opening folders, the recent-folder menu, the status bar and the
// keyword drop written through the real ExifTool.
#include "ui/main/mainwindow.h"

#include "core/exiftool/exiftoolcommand.h"
#include "core/settings/settings.h"
#include "support/recorders.h"
#include "support/testfolders.h"
#include "support/testjpeg.h"
#include "ui/main/commands.h"
#include "ui/main/foldersession.h"
#include "ui/main/imageviewer.h"
#include "ui/main/keywordpanel.h"
#include "ui/main/progressform.h"
#include "ui/main/thumbgrid.h"
#include "ui/main/windowprogresssink.h"
#include "ui/main/windowrestore.h"
#include "ui/widgets/fontchooser.h"
#include "ui/widgets/keywordlistbox.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/modalscript.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace orvane {
namespace {

using test::ReadKeywordsWithExifTool;
using test::RunExifTool;
using test::WriteTestJpeg;

// Every test gets its own temporary folder tree, a prompter that records messages and a progress
// sink that records progress. The scoped members take the addresses of the members declared just
// before them, and C++ destroys members in reverse order, so each scope ends before the object it
// points to.
class MainWindowTest : public ::testing::Test
{
protected:
    // A failed assertion in SetUp stops the test before it can use an invalid folder.
    void SetUp() override { ASSERT_TRUE(fDir.isValid()); }

    // A folder of count small photos named p1.jpg ...; returns its path.
    QString makeFolder(const QString &name, int count)
    {
        // EXPECT rather than ASSERT is used here because googletest's ASSERT macros can only
        // appear in functions returning void.
        const QString folder = fDir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        for (int i = 1; i <= count; ++i) {
            // Each photo is 64 by 48 pixels, so folders are quick to build and load.
            EXPECT_TRUE(WriteTestJpeg(folder + QStringLiteral("/p%1.jpg").arg(i), 64, 48));
        }
        return folder;
    }

    test::TestFolders fDir;
    test::RecordingPrompter fPrompter;
    test::ScopedPrompter fScopedPrompter{&fPrompter};
    test::RecordingProgressSink fProgress;
    test::ScopedProgressSink fScopedProgress{&fProgress};
};

TEST_F(MainWindowTest, StartsEmptyAndOpensAFolderWithItsKeywords)
{
    const QString folder = makeFolder(QStringLiteral("Trip"), 3);
    // Only p2.jpg gets keywords. The UTF-8 coded character set makes "Zürich" readable back with
    // its umlaut.
    RunExifTool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-codedcharacterset=utf8"),
                 QStringLiteral("-IPTC:Keywords+=Beach"), QStringLiteral("-IPTC:Keywords+=Zürich"),
                 folder + QStringLiteral("/p2.jpg")});

    TfmMain window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvane"));
    EXPECT_EQ(window.statusPanel(0)->text(), QStringLiteral("Keywords: 0"));
    EXPECT_EQ(window.statusPanel(1)->text(), QStringLiteral("Files: 0"));
    // Nothing was recorded by the prompter while the window was being built.
    EXPECT_TRUE(fPrompter.messages.isEmpty()); // exiftool is installed: no warning

    window.OpenFolder(folder, false);
    EXPECT_EQ(window.session().fileSet().CountFiltered(), 3);
    // The session's keyword list gathers the keywords of every photo, here only p2's two.
    EXPECT_EQ(window.session().keywords().Strings(), (QStringList{"Beach", "Zürich"}));
    EXPECT_EQ(window.statusPanel(0)->text(), QStringLiteral("Keywords: 2"));
    EXPECT_EQ(window.statusPanel(1)->text(), QStringLiteral("Files: 3"));
    EXPECT_EQ(window.windowIconText(), QStringLiteral("Trip"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvane"));
    // A display name would be appended to every window's caption by the toolkit.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    // MRU slot 1 holds the folder opened last.
    EXPECT_EQ(Settings().GetMRU(1), folder);

    // A path that is no folder changes nothing.
    window.OpenFolder(fDir.filePath(QStringLiteral("missing")), false);
    EXPECT_EQ(window.currentFolderName(), folder);
    EXPECT_EQ(window.session().fileSet().CountFiltered(), 3);

    // The filter text survives opening another folder.
    const QString other = makeFolder(QStringLiteral("Other"), 1);
    window.keywordPanel()->edFilter->setText(QStringLiteral("zz"));
    window.OpenFolder(folder, false);
    // With the filter at "zz", which neither "Beach" nor "Zürich" contains, the status panel
    // counts 0 keywords. It counts the keywords shown, not all the keywords found.
    EXPECT_EQ(window.statusPanel(0)->text(), QStringLiteral("Keywords: 0"));
    window.OpenFolder(other, false);
    EXPECT_EQ(window.keywordPanel()->edFilter->text(), QStringLiteral("zz"));
    EXPECT_EQ(window.statusPanel(1)->text(), QStringLiteral("Files: 1"));
}

TEST_F(MainWindowTest, CommandLineFolderOpensOnTheFirstActivationOnly)
{
    const QString folder = makeFolder(QStringLiteral("Arg"), 2);
    // Two arguments are passed, and the test checks only that the first becomes the current
    // folder.
    TfmMain window({folder, QStringLiteral("/ignored/second")});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The folder opens after activation rather than in the constructor, so the test polls until
    // the photos are counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.session().fileSet().CountFiltered() == 2; }));
    // FirstRun is cleared once the first activation has been handled.
    EXPECT_FALSE(window.FirstRun);
    EXPECT_EQ(window.currentFolderName(), folder);
}

// A folder named relative to the working folder is kept absolute: photo paths, thumbnails and the
// recent-folder menu must still lead to it after the working folder changes.
TEST_F(MainWindowTest, RelativeFolderOpensWithAbsolutePhotoPaths)
{
    const QString folder = makeFolder(QStringLiteral("top/sub"), 1);
    const QString oldCurrent = QDir::currentPath();
    // From "top", the relative name "sub" resolves to the folder just made.
    ASSERT_TRUE(QDir::setCurrent(fDir.filePath(QStringLiteral("top"))));
    TfmMain window({QStringLiteral("sub")});
    window.show();
    window.activateWindow();
    // All results are gathered and the working folder is restored before any ASSERT runs. A
    // failing ASSERT returns from the test and would otherwise leave the process in the temporary
    // folder.
    const bool opened = QTest::qWaitForWindowActive(&window)
                        && QTest::qWaitFor([&window] { return window.session().fileSet().CountFiltered() == 1; });
    const QString fromArgument =
        window.session().fileSet().CountAll() == 1 ? window.session().fileSet().FilesAll(0)->JpgFullName : QString();
    // "./sub/../sub/" must come out as the same absolute path, without the dot parts or the
    // trailing slash.
    window.OpenFolder(QStringLiteral("./sub/../sub/"), false);
    const QString fromOpen = window.currentFolderName();
    QDir::setCurrent(oldCurrent);
    ASSERT_TRUE(opened);
    EXPECT_EQ(fromArgument, folder + QStringLiteral("/p1.jpg"));
    EXPECT_EQ(fromOpen, folder);
    EXPECT_EQ(window.session().fileSet().FilesAll(0)->JpgFullName, folder + QStringLiteral("/p1.jpg"));
    EXPECT_EQ(Settings().GetMRU(1), folder);
}

TEST_F(MainWindowTest, RecentFolderMenuShowsAmpersandsAndOpensTheRightFolder)
{
    const QString plain = makeFolder(QStringLiteral("Plain"), 1);
    // The "&" in this name tests how the menu treats mnemonics.
    const QString amp = makeFolder(QStringLiteral("Salt & Pepper"), 2);
    TfmMain window;
    window.OpenFolder(plain, false);
    window.OpenFolder(amp, false);
    // The menu is rebuilt explicitly before its actions are read.
    window.rebuildRecentFolderMenu();
    EXPECT_EQ(window.ArrayMRU, (QStringList{amp, plain}));
    const QList<QAction *> items = window.recentFolderMenu()->actions();
    ASSERT_EQ(items.size(), 2);
    // Entries are numbered from 1, newest first. The "&" is doubled, which is how Qt shows a
    // literal ampersand instead of taking it as a mnemonic marker.
    EXPECT_EQ(items.at(0)->text(),
              QStringLiteral("1 ") + QString(amp).replace(QStringLiteral("&"), QStringLiteral("&&")));
    EXPECT_EQ(items.at(1)->text(), QStringLiteral("2 ") + plain);

    // The second entry opens plain, the folder with one photo.
    items.at(1)->trigger();
    EXPECT_EQ(window.currentFolderName(), plain);
    EXPECT_EQ(window.session().fileSet().CountFiltered(), 1);
}

TEST_F(MainWindowTest, FolderTitleIsTheLastComponent)
{
    EXPECT_EQ(FolderTitle(QStringLiteral("/photos/Trip/")), QStringLiteral("Trip"));
    EXPECT_EQ(FolderTitle(QStringLiteral("/photos/Trip")), QStringLiteral("Trip"));
    // The root folder has no last component and is returned as it stands; a name with no separator
    // is returned whole.
    EXPECT_EQ(FolderTitle(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(FolderTitle(QStringLiteral("relative")), QStringLiteral("relative"));
}

TEST_F(MainWindowTest, DropWritesTheKeywordsToTheSelectedPhotosThroughExifTool)
{
    const QString folder = makeFolder(QStringLiteral("Drop"), 3);
    // p1.jpg gets "Old" first, so the drop must add to its keywords rather than replace them.
    RunExifTool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-IPTC:Keywords+=Old"),
                 folder + QStringLiteral("/p1.jpg")});
    TfmMain window;
    window.OpenFolder(folder, false);
    ASSERT_EQ(window.session().fileSet().CountFiltered(), 3);
    const TKwStringList globalBefore = window.session().keywords();

    // Filtered rows 0 and 2 are p1 and p3; they are selected directly on the file records, without
    // the grid.
    window.session().fileSet().FilesFiltered(0)->Selected = true;
    window.session().fileSet().FilesFiltered(2)->Selected = true;
    window.dropKeywords({QStringLiteral("Beach"), QStringLiteral("Zürich")});
    // The test waits for ExifTool to go idle before reading the files back.
    WaitForExifToolIdle();

    // p1 keeps "Old" beside the dropped keywords, and p2, which was not selected, gets none.
    EXPECT_EQ(ReadKeywordsWithExifTool(folder + QStringLiteral("/p1.jpg")), (QStringList{"Beach", "Old", "Zürich"}));
    EXPECT_TRUE(ReadKeywordsWithExifTool(folder + QStringLiteral("/p2.jpg")).isEmpty());
    EXPECT_EQ(ReadKeywordsWithExifTool(folder + QStringLiteral("/p3.jpg")), (QStringList{"Beach", "Zürich"}));
    // The in-memory keyword list was updated too. The lower-case "beach" is found, so
    // ContainsString matches without regard to case.
    EXPECT_TRUE(window.session().fileSet().FilesFiltered(2)->KeywordList.ContainsString(QStringLiteral("beach")));

    EXPECT_EQ(window.session().LastDragDropKeywordList.Strings(), (QStringList{"Beach", "Zürich"}));
    // Each dropped keyword enters the recent list with count 1.
    EXPECT_EQ(window.keywordPanel()->recentCount(QStringLiteral("Beach")), 1);
    // The dropped keywords came from the keyword list, which the drop leaves alone.
    EXPECT_EQ(window.session().keywords(), globalBefore);
    EXPECT_TRUE(fPrompter.messages.isEmpty());
}

TEST_F(MainWindowTest, SelectAllActsWhereTheKeyboardFocusIs)
{
    const QString folder = makeFolder(QStringLiteral("All"), 4);
    RunExifTool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-IPTC:Keywords+=a"),
                 QStringLiteral("-IPTC:Keywords+=b"), folder + QStringLiteral("/p1.jpg")});
    TfmMain window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.OpenFolder(folder, false);

    TKeywordListView *list = window.keywordPanel()->ListBoxKeywords;
    // With the keyword list focused, Select All selects keywords and leaves the photos alone.
    list->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasFocus(); }));
    window.commands().aSelectAll->trigger();
    EXPECT_EQ(list->selectedTexts(), (QStringList{"a", "b"}));
    EXPECT_EQ(window.session().fileSet().SelectedCount(), 0);

    window.keywordPanel()->edFilter->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.keywordPanel()->edFilter->hasFocus(); }));
    // With the filter edit focused, Select All selects all four photos rather than the edit's
    // text.
    window.commands().aSelectAll->trigger();
    EXPECT_EQ(window.session().fileSet().SelectedCount(), 4);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Returning false lets every event go on to the widget; the filter only counts paints.
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

TEST_F(MainWindowTest, GridSelectionIsAnnouncedOnceAndRepaintsTheGrid)
{
    const QString folder = makeFolder(QStringLiteral("Pick"), 4);
    TfmMain window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.OpenFolder(folder, false);
    TThumbGrid *grid = window.grid();
    // Maps an index to its cell row by row. For example, with 3 columns, index 3 is column 0 of
    // row 1.
    const auto centreOf = [grid](int index) {
        return grid->cellRect(index % grid->colCount(), index / grid->colCount()).center();
    };
    // A cell out of view would make the clicks miss.
    ASSERT_TRUE(grid->viewport()->rect().contains(centreOf(3))) << "the grid must show every photo";

    // The spy listens on the session, so it sees selections however they are made.
    QSignalSpy told(&window.session(), &TFolderSession::selectionChanged);
    const auto click = [&](int index, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, centreOf(index));
    };
    const struct
    {
        const char *what;
        std::function<void()> input;
        int count;
    } steps[] = {
        {"click", [&] { click(1, Qt::NoModifier); }, 1},
        {"shift-click", [&] { click(3, Qt::ShiftModifier); }, 3},
        {"ctrl-click", [&] { click(2, Qt::ControlModifier); }, 2},
        {"ctrl+a", [&] { QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier); }, 4},
    };
    for (const auto &step : steps) {
        // The spy is cleared before each step so the count belongs to that step alone. The step
        // counts build on one another: the click picks photo 1, shift-click extends to 1–3,
        // ctrl-click toggles 2 off and leaves 2, and Ctrl+A takes all 4.
        told.clear();
        step.input();
        EXPECT_EQ(told.count(), 1) << step.what;
        EXPECT_EQ(window.session().fileSet().SelectedCount(), step.count) << step.what;
    }

    // A selection made outside the grid reaches it too.
    PaintCounter counter;
    // Paints still pending from the clicks are handled before the filter goes in, so they are not
    // counted.
    QCoreApplication::processEvents();
    grid->viewport()->installEventFilter(&counter);
    // The selection is cleared on the file set directly; the grid must still repaint.
    window.session().fileSet().ClearSelection();
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }));
}

TEST_F(MainWindowTest, AnEmptyOrMissingFolderSaysSoInTheGrid)
{
    const QString empty = fDir.filePath(QStringLiteral("Empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    const QString missing = fDir.filePath(QStringLiteral("Missing"));
    struct Case
    {
        QString folder;
        QString says;
    };
    const QList<Case> cases = {
        {missing, QStringLiteral("The folder \"%1\" does not exist.").arg(missing)},
        {empty, QStringLiteral("There are no JPG photos in this folder or its subfolders.")},
        // A first start without a folder says how to open one.
        {QString(), QStringLiteral("Open a folder of JPG photos: File > Open Folder... (Ctrl+O) or the Select "
                                   "Folder button above.")},
    };
    for (const Case &c : cases) {
        // The case with no folder passes no arguments at all.
        TfmMain window(c.folder.isEmpty() ? QStringList() : QStringList{c.folder});
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Polls until the first activation has been handled and the grid shows the expected text.
        // On failure, the text actually shown is printed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.FirstRun && window.grid()->emptyText() == c.says; }))
            << window.grid()->emptyText().toStdString();
        EXPECT_TRUE(fPrompter.messages.isEmpty());
        // Drawn, not only remembered: the viewport is no longer one flat colour.
        const QImage image = window.grid()->viewport()->grab().toImage();
        const QColor base = window.grid()->palette().color(QPalette::Base);
        // More than 50 pixels differing from the base colour shows that the text was painted.
        int marked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                marked += image.pixelColor(x, y) != base ? 1 : 0;
            }
        }
        EXPECT_GT(marked, 50) << c.folder.toStdString();
    }
}

// While a folder loads, nothing says it has no photos: the grid only says so once the walk found none.
TEST_F(MainWindowTest, ALoadingFolderIsNeverCalledEmpty)
{
    // Forty photos make the load last long enough to be sampled.
    const QString folder = makeFolder(QStringLiteral("Loading"), 40);
    TfmMain window;
    window.show();
    QStringList seen;
    int samples = 0;
    QTimer sampler;
    // The sampler fires every 2 ms. It can only fire inside OpenFolder if the load lets the event
    // loop run, which the check on samples confirms.
    sampler.setInterval(2);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        ++samples;
        if (!seen.contains(window.grid()->emptyText())) {
            seen.append(window.grid()->emptyText());
        }
    });
    sampler.start();
    window.OpenFolder(folder, false);
    sampler.stop();
    EXPECT_GT(samples, 0);
    EXPECT_FALSE(seen.contains(QStringLiteral("There are no JPG photos in this folder or its subfolders.")))
        << seen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window.session().fileSet().CountAll(), 40);
    // Once photos are loaded, the grid shows no empty-folder text.
    EXPECT_TRUE(window.grid()->emptyText().isEmpty());
}

// A load cancelled from its progress window, by a real click on Cancel or by Esc, ends early: the
// thumbnails made so far stay, the other photos have none, and no keyword is read.
TEST_F(MainWindowTest, ALoadCanBeCancelledFromItsProgressWindow)
{
    const QString folder = fDir.filePath(QStringLiteral("Big"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // 300 photos of 1200 by 900 make the load long enough to be cancelled partway.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(WriteTestJpeg(folder + QStringLiteral("/p%1.jpg").arg(i, 3, 10, QLatin1Char('0')), 1200, 900));
    }
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Esc" : "Cancel button");
        // A real progress window replaces the recording sink for this pass, so there is a Cancel
        // button to press.
        WindowProgressSink sink;
        test::ScopedProgressSink scoped(&sink);
        TfmMain window;
        window.show();
        bool pressed = false;
        QTimer presser;
        presser.setInterval(5);
        QObject::connect(&presser, &QTimer::timeout, [&] {
            TProgressForm *form = sink.window();
            // The timer presses only once, and only when the progress form and its Cancel button
            // are visible.
            if (pressed || !form || !form->isVisible() || !form->CancelButton->isVisible()) {
                return;
            }
            pressed = true;
            if (byKey) {
                QTest::keyClick(form, Qt::Key_Escape);
            } else {
                QTest::mouseClick(form->CancelButton, Qt::LeftButton);
            }
        });
        presser.start();
        window.OpenFolder(folder, true);
        presser.stop();
        ASSERT_TRUE(pressed);
        const TFileSet &photos = window.session().fileSet();
        ASSERT_EQ(photos.CountAll(), 300);
        int withThumb = 0;
        for (int i = 0; i < photos.CountAll(); ++i) {
            const TFileInfo *photo = photos.FilesAll(i);
            // A cancelled load reads no keywords for any photo.
            EXPECT_FALSE(photo->KeywordsRead) << photo->JpgFullName.toStdString();
            // A thumbnail name is kept only for a thumbnail file that exists.
            if (!photo->BmpThumbFullName.isEmpty()) {
                EXPECT_TRUE(QFile::exists(photo->BmpThumbFullName));
                ++withThumb;
            }
        }
        // Fewer than all 300 have thumbnails, so the load did stop early.
        EXPECT_LT(withThumb, 300);
        // The progress window is gone after the cancel.
        EXPECT_EQ(sink.window(), nullptr);
        EXPECT_EQ(window.statusPanel(1)->text(), QStringLiteral("Files: 300"));
    }
}

// What a file manager's "Open with" hands over: the photo's folder opens with that photo alone
// selected and in view, far down a long folder.
TEST_F(MainWindowTest, APhotoOnTheCommandLineOpensItsFolderWithItSelected)
{
    const QString folder = makeFolder(QStringLiteral("Long"), 60);
    const QString photo = folder + QStringLiteral("/p57.jpg");
    TfmMain window({photo});
    // At 900 by 600, p57 lies below the first screen of the grid, so being in view needs
    // scrolling.
    window.resize(900, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.session().fileSet().CountAll() == 60; }));
    EXPECT_EQ(window.currentFolderName(), folder);
    const TFileSet &photos = window.session().fileSet();
    ASSERT_EQ(photos.SelectedCount(), 1);
    int selected = -1;
    // Finds the filtered row of the one selected photo.
    for (int i = 0; i < photos.CountFiltered(); ++i) {
        if (photos.FilteredList().at(i)->Selected) {
            selected = i;
        }
    }
    ASSERT_GE(selected, 0);
    EXPECT_EQ(photos.FilteredList().at(selected)->JpgFullName, photo);
    // Scrolled into view: the grid no longer shows its first row.
    EXPECT_GT(window.grid()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(window.grid()->emptyText().isEmpty());
}

// Ctrl+O asks for a folder and opens it; Ctrl+Q closes the window.
TEST_F(MainWindowTest, CtrlOOpensAFolderAndCtrlQQuits)
{
    const QString folder = makeFolder(QStringLiteral("Chosen"), 2);
    TfmMain window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    {
        // The script plays the dialog's part once it appears. accept() is reached through QDialog,
        // where it is public; being virtual, it still runs the file dialog's own accept. The
        // script's scope ends right after the key click.
        const test::ModalScript<QFileDialog> chooser([&](QFileDialog &dialog) {
            // The folder shown is the one chosen when nothing in it is picked.
            dialog.setDirectory(folder);
            // As the dialog's Choose button does.
            static_cast<QDialog &>(dialog).accept();
        });
        // Ctrl+O is sent to the grid, a child of the window, so the window's shortcut handles it.
        QTest::keyClick(window.grid(), Qt::Key_O, Qt::ControlModifier);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.session().fileSet().CountAll() == 2; }));
    EXPECT_EQ(window.currentFolderName(), folder);

    // As the window manager hands the activation back once the dialog is gone.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.grid(), Qt::Key_Q, Qt::ControlModifier);
    // Ctrl+Q closes the window, which then reports it is not visible.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
}

TEST_F(MainWindowTest, RestoredFromMaximizedTheWindowsTakeTheirSizeCentred)
{
    TfmMain window;
    // The expected positions are worked out from the available area of the window's screen.
    const QRect available = window.screen()->availableGeometry();
    // The way the program opens: screen-sized first, for platforms that do not maximize.
    window.setGeometry(available);
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.showNormal();
    // Restored, the main window takes 1028 by 636, centred in the available area.
    const QRect expected = CentredRect(available, QSize(1028, 636));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.geometry() == expected; }))
        << window.geometry().width() << "x" << window.geometry().height();
    // The centred window does not start above the available area, for instance under a top panel.
    EXPECT_GE(window.geometry().top(), available.top());

    // The viewer needs only a file set with one entry; the photo file itself is never written.
    TFileSet photos;
    photos.Add(fDir.filePath(QStringLiteral("p.jpg")));
    photos.ArrangeFilter();
    TfmView viewer(&photos, 0, &window);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    ASSERT_TRUE(viewer.isMaximized());
    viewer.showNormal();
    // The viewer restores to three quarters of the available size, centred. For example, 1920 by
    // 1080 gives 1440 by 810.
    const QRect viewerExpected = CentredRect(available, available.size() * 3 / 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.geometry() == viewerExpected; }));
    EXPECT_LT(viewer.width(), available.width());
}

TEST_F(MainWindowTest, HoveringButtonsAndMenuItemsKeepsTheCountsInTheStatusBar)
{
    TfmMain window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(window.toolBar()->isVisible());
    // The toolbar button for Replace Keyword must exist to be hovered.
    QWidget *replace = window.toolBar()->widgetForAction(window.commands().aReplaceKeyword);
    ASSERT_NE(replace, nullptr);
    QTest::mouseMove(replace, replace->rect().center());
    // An explicit enter event puts the button into its hovered state, as a real pointer would.
    QEnterEvent enter(replace->rect().center(), replace->mapTo(&window, replace->rect().center()),
                      replace->mapToGlobal(replace->rect().center()));
    QApplication::sendEvent(replace, &enter);
    QCoreApplication::processEvents();
    // Hovering puts no message in the status bar, and both count panels stay visible.
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(window.statusPanel(0)->isVisible());
    EXPECT_TRUE(window.statusPanel(1)->isVisible());
    EXPECT_EQ(replace->toolTip(), QStringLiteral("Replace Keyword... (Ctrl+R)"));

    // Walking through a menu with the keyboard.
    QTest::keyClick(&window, Qt::Key_E, Qt::AltModifier);
    QMenu *menu = nullptr;
    // Alt+E opens a menu; the test polls until its popup is active.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    // Moving the highlight through menu items must not replace the counts either.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(window.statusPanel(0)->isVisible());
    EXPECT_TRUE(window.statusPanel(1)->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
}

TEST_F(MainWindowTest, FilterStripButtonsKeepTheirCaptionsWhateverTheWidth)
{
    TfmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList captions = {"Filter", "Cascade Filter", "Refresh Filter", "Clear Filter", "Filter Only Selected"};
    QList<QPushButton *> buttons;
    for (const QString &caption : captions) {
        // Buttons are collected in the order of the captions, so the last one is "Filter Only
        // Selected".
        for (QPushButton *button : window.findChildren<QPushButton *>()) {
            if (button->text() == caption) {
                buttons << button;
            }
        }
    }
    // Each caption must match exactly one button.
    ASSERT_EQ(buttons.size(), captions.size());
    // The first button's parent is taken as the panel all the buttons must fit inside.
    QWidget *panel = buttons.first()->parentWidget();

    for (const int width : {1028, 560}) {
        window.resize(width, 636);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.width() == width; }));
        QCoreApplication::processEvents();
        // At each width, every button keeps at least its size-hint width, so its caption is not
        // cut. Each stays inside the panel and clear of the grid. The last button ends 3 pixels in
        // from the panel's right edge; for example, a 1000-pixel panel puts its right edge at 996.
        for (QPushButton *button : buttons) {
            const std::string what = button->text().toStdString() + " at " + std::to_string(width);
            EXPECT_GE(button->width(), button->sizeHint().width()) << what;
            EXPECT_TRUE(panel->rect().contains(button->geometry())) << what;
            EXPECT_FALSE(button->geometry().intersects(window.grid()->geometry())) << what;
        }
        // "Filter Only Selected" keeps to the right edge.
        EXPECT_EQ(buttons.last()->geometry().right(), panel->width() - 1 - 3) << width;
    }
    // Wide: one row, as designed.
    window.resize(1028, 636);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.width() == 1028; }));
    QCoreApplication::processEvents();
    for (QPushButton *button : buttons) {
        EXPECT_EQ(button->y(), buttons.first()->y()) << button->text().toStdString();
    }
}

TEST_F(MainWindowTest, TheKeywordListFontChooserShowsTheListsFaceWithoutAColourRow)
{
    TfmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TKeywordListView *list = window.keywordPanel()->ListBoxKeywords;
    // A face that does not exist makes the font system substitute another.
    QFont missing = list->font();
    missing.setFamily(QStringLiteral("No Such Face")); // as a stored "Tahoma" is on most systems
    list->setFont(missing);
    // QFontInfo reports the face actually used in place of the missing one.
    const QString shownFamily = QFontInfo(missing).family();
    {
        const test::ModalScript<TFontChooser> chooser([&](TFontChooser &dialog) {
            // The chooser shows the face actually used, not the missing name.
            EXPECT_EQ(dialog.currentFont().family(), shownFamily);
            EXPECT_FALSE(dialog.btColor->isVisible());
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        // A click at x = 4 lands on the main part of the button and opens the chooser.
        QToolButton *button = window.keywordPanel()->btFont;
        // The main part of the split button, away from its arrow.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    }
    // Confirmed unchanged: the list keeps its font, no other face slips in.
    EXPECT_EQ(list->font().family(), QStringLiteral("No Such Face"));
    // The settings keep the stored face name, not the substituted one.
    EXPECT_EQ(Settings().KeywordListFont().font.family(), QStringLiteral("No Such Face"));
}

} // namespace
} // namespace orvane
