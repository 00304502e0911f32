// The options dialog and its one-cell preview.
#include "ui/dialogs/thumbnailoptionsdialog.h"

#include "core/model/values.h"
#include "core/platform/datafolder.h"
#include "core/platform/fileutils.h"
#include "core/platform/prompter.h"
#include "core/platform/shell.h"
#include "core/settings/font.h"
#include "core/settings/settings.h"
#include "core/thumbs/jpegdecode.h"
#include "core/thumbs/thumbcache.h"
#include "core/thumbs/thumbsize.h"
#include "ui/dialogs/folderactionentry.h"
#include "ui/widgets/browseforfolder.h"
#include "ui/widgets/fontchooser.h"
#include "ui/widgets/placeformonscreen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

// The spin edits take any number; the settings clamp it.
constexpr int SpinLimit = 99999;

// Used for the width, frame and recent-count edits. The wide range lets typed values reach the
// setters, and spinFinished then shows back what the settings kept.
QSpinBox *newSpinEdit(QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(-SpinLimit, SpinLimit);
    spin->setFixedWidth(90);
    return spin;
}

} // namespace

#ifndef ORVANE_DATA_FROM_PROGRAM
// The path is relative to the program folder; a build can define it to point elsewhere.
#define ORVANE_DATA_FROM_PROGRAM "../share/orvane"
#endif

// A Sample.jpg beside the program comes first. Otherwise the path runs through the data folder and
// is normalised, e.g. /opt/orvane/bin with the default gives /opt/orvane/share/orvane/Sample.jpg.
// That second path is returned whether it exists or not.
QString DefaultSampleFile(const QString &programFolder)
{
    const QString beside = IncludeTrailingDelimiter(programFolder) + QStringLiteral("Sample.jpg");
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    return QDir::cleanPath(IncludeTrailingDelimiter(programFolder) + QStringLiteral(ORVANE_DATA_FROM_PROGRAM)
                           + QStringLiteral("/Sample.jpg"));
}

TfmThumbnailOptions::TfmThumbnailOptions(QWidget *parent, const QFont &defaultFont)
    : QDialog(parent), fDefaultFont(defaultFont), fSampleFile(DefaultSampleFile(ProgramFolder()))
{
    // Settings change live as the controls are used, and the backup taken here is what a cancel
    // restores. fBackupMade tells finishSettings whether this dialog made one.
    fBackupMade = Settings().BackupSettings();
    // The starting thumbnail size is kept so that OK can report whether it changed.
    StartBMP_WIDTH = Settings().BMP_WIDTH();
    StartBMP_HEIGHT = Settings().BMP_HEIGHT();
    IsThumsSizeChanged = false;

    setWindowTitle(QStringLiteral("Options"));
    resize(784, 561);

    auto *layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    // The pages must exist before the combos are filled and DrawGrid gets its font below, because
    // createThumbnailPage makes those widgets.
    tsThumbnailOptions = createThumbnailPage();
    tsProgramOptions = createProgramPage();
    tsCache = createCachePage();
    PageControl->addTab(tsThumbnailOptions, QStringLiteral("Thumbnails options"));
    PageControl->addTab(tsProgramOptions, QStringLiteral("Program options"));
    PageControl->addTab(tsCache, QStringLiteral("Cache options"));
    layout->addWidget(PageControl, 1);

    auto *bottom = new QHBoxLayout();
    btDefaultSettings = new QPushButton(QStringLiteral("Restore defaults"), this);
    btDefaultSettings->setAutoDefault(false);
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setAutoDefault(false);
    bottom->addWidget(btDefaultSettings);
    bottom->addStretch(1);
    bottom->addWidget(btOK);
    bottom->addWidget(btCancel);
    layout->addLayout(bottom);

    // Combo item i stands for ThumbSizes()[i]; both the activated handler and LoadControls rely on
    // this order.
    for (const TThumbSize &size : ThumbSizes()) {
        cbThumbSize->addItem(size.Description());
    }
    // Item index i means i + 1 columns, from 1 to 9.
    for (int i = 1; i <= 9; ++i) {
        cbColumnCount->addItem(QString::number(i));
    }
    DrawGrid->setFont(Settings().TEXT_FONT().font);

    // The controls are filled before any signal is connected, so loading them stores nothing back.
    LoadControls();
    UpdateCacheSizeLabel();
    connectControls();
}

TfmThumbnailOptions::~TfmThumbnailOptions()
{
    // A dialog destroyed without going through done() still settles the backup, as a cancel.
    if (!fSettingsFinished) {
        finishSettings(false);
    }
}

QWidget *TfmThumbnailOptions::createThumbnailPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QHBoxLayout(page);

    auto *left = new QGridLayout();
    int row = 0;
    cbThumbSize = new QComboBox(page);
    cbThumbSize->setMaxVisibleItems(16);
    left->addWidget(new QLabel(QStringLiteral("Thumbnail size (pixels)"), page), row, 0);
    left->addWidget(cbThumbSize, row++, 1);
    cbColumnCount = new QComboBox(page);
    left->addWidget(new QLabel(QStringLiteral("Keywords columns"), page), row, 0);
    left->addWidget(cbColumnCount, row++, 1);
    seTEXT_COL_WIDTH = newSpinEdit(page);
    left->addWidget(new QLabel(QStringLiteral("Column width (pixels)"), page), row, 0);
    left->addWidget(seTEXT_COL_WIDTH, row++, 1);
    seGap = newSpinEdit(page);
    left->addWidget(new QLabel(QStringLiteral("Outer frame width (pixels)"), page), row, 0);
    left->addWidget(seGap, row++, 1);
    btColor = new QPushButton(QStringLiteral("Color"), page);
    btColor->setAutoDefault(false);
    btFont = new QPushButton(QStringLiteral("Font"), page);
    btFont->setAutoDefault(false);
    auto *colorAndFont = new QHBoxLayout();
    colorAndFont->addWidget(btColor);
    colorAndFont->addWidget(btFont);
    colorAndFont->addStretch(1);
    left->addLayout(colorAndFont, row++, 0, 1, 2);
    cbShowThumbnailNumber = new QCheckBox(QStringLiteral("Show thumbnail number"), page);
    left->addWidget(cbShowThumbnailNumber, row++, 0, 1, 2);
    cbRotateImage = new QCheckBox(QStringLiteral("Rotate image according to EXIF info (if available)"), page);
    left->addWidget(cbRotateImage, row++, 0, 1, 2);
    left->setRowStretch(row, 1);
    layout->addLayout(left);

    auto *right = new QVBoxLayout();
    cbShowBorders = new QCheckBox(QStringLiteral("Show outer frame (only for preview purpose)"), page);
    right->addWidget(cbShowBorders);
    auto *scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // RefreshPreview gives the preview the size of one grid cell. With setWidgetResizable(false)
    // the scroll area keeps that size and scrolls instead of stretching it.
    DrawGrid = new TOptionsPreview(this, scroll);
    scroll->setWidget(DrawGrid);
    scroll->setWidgetResizable(false);
    right->addWidget(scroll, 1);
    layout->addLayout(right, 1);
    return page;
}

QWidget *TfmThumbnailOptions::createProgramPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);

    auto *confirm = new QGroupBox(QStringLiteral(" Confirm keyword deletion "), page);
    auto *confirmLayout = new QVBoxLayout(confirm);
    rbAlways = new QRadioButton(QStringLiteral("Always confirm"), confirm);
    rbNever = new QRadioButton(QStringLiteral("Never confirm"), confirm);
    rbMany = new QRadioButton(QStringLiteral("Confirm only if more than one file is involved "), confirm);
    auto *confirmGroup = new QButtonGroup(confirm);
    // The ids mirror the ConfirmKeywordDel values 1 to 3, though confirmationClicked tells the
    // buttons apart by pointer.
    confirmGroup->addButton(rbAlways, 1);
    confirmGroup->addButton(rbNever, 2);
    confirmGroup->addButton(rbMany, 3);
    for (QRadioButton *button : {rbAlways, rbNever, rbMany}) {
        confirmLayout->addWidget(button);
    }
    layout->addWidget(confirm);

    auto *fileDate = new QGroupBox(QStringLiteral("File date modified when editing keywords"), page);
    auto *fileDateLayout = new QVBoxLayout(fileDate);
    rbPreserve = new QRadioButton(QStringLiteral("Preserve original date modified"), fileDate);
    rbDontPreserve = new QRadioButton(QStringLiteral("Don't preserve date modified"), fileDate);
    auto *fileDateGroup = new QButtonGroup(fileDate);
    fileDateGroup->addButton(rbPreserve);
    fileDateGroup->addButton(rbDontPreserve);
    fileDateLayout->addWidget(rbPreserve);
    fileDateLayout->addWidget(rbDontPreserve);
    layout->addWidget(fileDate);

    auto *xmp = new QGroupBox(QStringLiteral(" XMP "), page);
    auto *xmpLayout = new QVBoxLayout(xmp);
    cbXmpInStep = new QCheckBox(QStringLiteral("Keep XMP keywords in step"), xmp);
    cbXmpForAll = new QCheckBox(QStringLiteral("Also write XMP to photos that have none"), xmp);
    xmpLayout->addWidget(cbXmpInStep);
    xmpLayout->addWidget(cbXmpForAll);
    layout->addWidget(xmp);

    auto *integration = new QGroupBox(QStringLiteral(" Integration "), page);
    auto *integrationLayout = new QVBoxLayout(integration);
    cbContextMenu = new QCheckBox(
        QStringLiteral("Add context menu \"Open with Orvane\" for folders in windows exporer."), integration);
    integrationLayout->addWidget(cbContextMenu);
    layout->addWidget(integration);

    auto *recent = new QGroupBox(QStringLiteral(" Recent keywords "), page);
    auto *recentLayout = new QHBoxLayout(recent);
    seRecent = newSpinEdit(recent);
    recentLayout->addWidget(new QLabel(QStringLiteral("Count of recent keywords"), recent));
    recentLayout->addWidget(seRecent);
    recentLayout->addStretch(1);
    layout->addWidget(recent);

    auto *toolBar = new QGroupBox(QStringLiteral(" ToolBar"), page);
    auto *toolBarLayout = new QVBoxLayout(toolBar);
    cbShowToolBar = new QCheckBox(QStringLiteral("Show Tool Bar"), toolBar);
    toolBarLayout->addWidget(cbShowToolBar);
    layout->addWidget(toolBar);
    layout->addStretch(1);

    // Both groups share one slot, which tells their buttons apart.
    connect(confirmGroup, &QButtonGroup::buttonClicked, this, &TfmThumbnailOptions::confirmationClicked);
    connect(fileDateGroup, &QButtonGroup::buttonClicked, this, &TfmThumbnailOptions::confirmationClicked);
    return page;
}

QWidget *TfmThumbnailOptions::createCachePage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *group = new QGroupBox(QStringLiteral("Thumbnails Cache Folder"), page);
    auto *grid = new QGridLayout(group);
    rbWindowsTemp = new QRadioButton(QStringLiteral("Use Windows Temp folder"), group);
    rbCustomFolder = new QRadioButton(QStringLiteral("Specific folder:"), group);
    edCustomFolder = new QLineEdit(group);
    edCustomFolder->setReadOnly(true);
    btSelectFolder = new QPushButton(QStringLiteral("Select Folder"), group);
    btSelectFolder->setAutoDefault(false);
    lbCacheFolderSize = new QLabel(group);
    btOpenCacheFolder = new QPushButton(QStringLiteral("Open Cache Folder"), group);
    btOpenCacheFolder->setAutoDefault(false);
    grid->addWidget(rbWindowsTemp, 0, 0, 1, 3);
    grid->addWidget(rbCustomFolder, 1, 0);
    grid->addWidget(edCustomFolder, 1, 1);
    grid->addWidget(btSelectFolder, 1, 2);
    grid->addWidget(lbCacheFolderSize, 2, 0, 1, 3);
    auto *open = new QHBoxLayout();
    open->addWidget(btOpenCacheFolder);
    open->addStretch(1);
    grid->addLayout(open, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
    layout->addStretch(1);

    // The group makes the two cache radios exclusive and reports a click on either.
    auto *cacheGroup = new QButtonGroup(group);
    cacheGroup->addButton(rbWindowsTemp);
    cacheGroup->addButton(rbCustomFolder);
    connect(cacheGroup, &QButtonGroup::buttonClicked, this, &TfmThumbnailOptions::cacheRadioClicked);
    return page;
}

void TfmThumbnailOptions::connectControls()
{
    // activated fires only on a user choice, not on setCurrentIndex in LoadControls. The range
    // check covers index -1, which LoadControls leaves when the stored size matches no entry.
    connect(cbThumbSize, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < ThumbSizes().size()) {
            Settings().setBMP_WIDTH(ThumbSizes().at(index).Width());
            Settings().setBMP_HEIGHT(ThumbSizes().at(index).Height());
            RefreshPreview();
        }
    });
    connect(cbColumnCount, &QComboBox::activated, this, [this](int index) {
        // E.g. index 2 stores 3 columns.
        Settings().setTEXT_COL_COUNT(index + 1);
        RefreshPreview();
    });
    for (QSpinBox *spin : {seTEXT_COL_WIDTH, seGap, seRecent}) {
        // valueChanged stores each step at once, and editingFinished then shows the value the
        // settings kept.
        connect(spin, &QSpinBox::valueChanged, this, [this, spin](int value) { spinChanged(spin, value); });
        connect(spin, &QSpinBox::editingFinished, this, [this, spin] { spinFinished(spin); });
        // The filter catches Enter in these edits; see eventFilter.
        spin->installEventFilter(this);
    }
    connect(btColor, &QPushButton::clicked, this, &TfmThumbnailOptions::chooseColor);
    connect(btFont, &QPushButton::clicked, this, &TfmThumbnailOptions::chooseFont);
    // clicked, unlike toggled, is not sent by setChecked, so LoadControls and RestoreDefaults do
    // not write the boxes back.
    connect(cbShowThumbnailNumber, &QCheckBox::clicked, this, [this](bool checked) {
        Settings().setShowThumbnailNumber(checked);
        RefreshPreview();
    });
    connect(cbRotateImage, &QCheckBox::clicked, this, [this](bool checked) {
        Settings().setRotateImage(checked);
        RefreshPreview();
    });
    connect(cbXmpInStep, &QCheckBox::clicked, this, [this](bool checked) {
        Settings().setKeepXmpInStep(checked);
        // The second XMP box applies only with the first one on, so it is enabled to match.
        cbXmpForAll->setEnabled(checked);
    });
    connect(cbXmpForAll, &QCheckBox::clicked, this, [](bool checked) { Settings().setWriteXmpToAll(checked); });
    connect(cbShowToolBar, &QCheckBox::clicked, this, [this](bool checked) {
        Settings().setShowToolBar(checked);
        RefreshPreview();
    });
    // toggled is used here because the frame is only a preview aid and is stored nowhere.
    connect(cbShowBorders, &QCheckBox::toggled, this, [this](bool checked) {
        DrawGrid->ShowBorders = checked;
        DrawGrid->update();
    });
    connect(cbContextMenu, &QCheckBox::clicked, this, &TfmThumbnailOptions::contextMenuToggled);
    connect(btSelectFolder, &QPushButton::clicked, this, &TfmThumbnailOptions::selectCacheFolder);
    connect(btOpenCacheFolder, &QPushButton::clicked, this, &TfmThumbnailOptions::openCacheFolder);
    connect(btDefaultSettings, &QPushButton::clicked, this, &TfmThumbnailOptions::RestoreDefaults);
    connect(btOK, &QPushButton::clicked, this, &TfmThumbnailOptions::okClicked);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmThumbnailOptions::LoadControls()
{
    const TSettings &settings = Settings();
    fLoading = true;
    // -1 leaves the size combo blank when the stored width and height match no listed size.
    int sizeIndex = -1;
    for (int i = 0; i < ThumbSizes().size(); ++i) {
        if (ThumbSizes().at(i).Width() == settings.BMP_WIDTH()
            && ThumbSizes().at(i).Height() == settings.BMP_HEIGHT()) {
            sizeIndex = i;
            break;
        }
    }
    cbThumbSize->setCurrentIndex(sizeIndex);
    // A column count of n shows as item n - 1.
    cbColumnCount->setCurrentIndex(settings.TEXT_COL_COUNT() - 1);
    seTEXT_COL_WIDTH->setValue(settings.TEXT_COL_WIDTH());
    seGap->setValue(settings.GAP());
    // Any value other than 1 or 2 shows as the third choice.
    switch (settings.ConfirmKeywordDel()) {
    case 1:
        rbAlways->setChecked(true);
        break;
    case 2:
        rbNever->setChecked(true);
        break;
    default:
        rbMany->setChecked(true);
        break;
    }
    (settings.UseWinTmpFolder() ? rbWindowsTemp : rbCustomFolder)->setChecked(true);
    edCustomFolder->setText(settings.FolderThumbsRootPlace());
    (settings.PreserveFileDateTime() ? rbPreserve : rbDontPreserve)->setChecked(true);
    // The box shows whether the desktop entry file exists now, not a stored setting.
    cbContextMenu->setChecked(ExplorerEntryExists());
    seRecent->setValue(settings.RecentCount());
    cbShowThumbnailNumber->setChecked(settings.ShowThumbnailNumber());
    cbRotateImage->setChecked(settings.RotateImage());
    cbShowToolBar->setChecked(settings.ShowToolBar());
    cbXmpInStep->setChecked(settings.KeepXmpInStep());
    cbXmpForAll->setChecked(settings.WriteXmpToAll());
    cbXmpForAll->setEnabled(settings.KeepXmpInStep());
    fLoading = false;
}

void TfmThumbnailOptions::spinChanged(QSpinBox *spin, int value)
{
    // Set while LoadControls or spinFinished writes values into the edits, so that those writes
    // are not stored again.
    if (fLoading) {
        return;
    }
    if (spin == seTEXT_COL_WIDTH) {
        Settings().setTEXT_COL_WIDTH(value);
    } else if (spin == seGap) {
        Settings().setGAP(value);
    } else {
        // The recent count does not change the cell, so it returns before the redraw.
        Settings().setRecentCount(value);
        return;
    }
    RefreshPreview();
}

void TfmThumbnailOptions::spinFinished(QSpinBox *spin)
{
    // Stores the final value, then shows back what the settings kept. E.g. if a setter keeps 300
    // for a typed 500, the edit is reset to 300 without storing again.
    spinChanged(spin, spin->value());
    int stored = 0;
    if (spin == seTEXT_COL_WIDTH) {
        stored = Settings().TEXT_COL_WIDTH();
    } else if (spin == seGap) {
        stored = Settings().GAP();
    } else {
        stored = Settings().RecentCount();
    }
    if (spin->value() != stored) {
        fLoading = true;
        spin->setValue(stored);
        fLoading = false;
    }
}

bool TfmThumbnailOptions::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in a spin edit only stores and shows the clamped value; it does not press OK.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (QSpinBox *spin : {seTEXT_COL_WIDTH, seGap, seRecent}) {
                if (watched == spin) {
                    // interpretText commits text still being typed, so value() is current before
                    // it is stored.
                    spin->interpretText();
                    spinFinished(spin);
                    spin->selectAll();
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmThumbnailOptions::chooseColor()
{
    const QColor chosen = QColorDialog::getColor(ColorToQColor(Settings().COLOR()), this, QStringLiteral("Color"));
    // A cancelled colour dialog returns an invalid colour, which leaves the setting unchanged.
    if (!chosen.isValid()) {
        return;
    }
    Settings().setCOLOR(QColorToColor(chosen));
    RefreshPreview();
}

void TfmThumbnailOptions::chooseFont()
{
    TFont font = Settings().TEXT_FONT();
    if (!ChooseFont(this, font, QStringLiteral("Font"), ColorToQColor(Settings().COLOR()))) {
        return;
    }
    // A cancelled font dialog has already returned above, so only an accepted font is stored.
    Settings().setTEXT_FONT(font);
    RefreshPreview();
}

void TfmThumbnailOptions::confirmationClicked(QAbstractButton *button)
{
    if (button == rbAlways) {
        Settings().setConfirmKeywordDel(1);
    } else if (button == rbNever) {
        Settings().setConfirmKeywordDel(2);
    } else if (button == rbMany) {
        Settings().setConfirmKeywordDel(3);
    } else if (button == rbPreserve || button == rbDontPreserve) {
        Settings().setPreserveFileDateTime(button == rbPreserve);
    }
    RefreshPreview();
}

void TfmThumbnailOptions::cacheRadioClicked(QAbstractButton *button)
{
    TSettings &settings = Settings();
    // The click is recorded first; the custom-folder branch below may take it back.
    settings.setUseWinTmpFolder(button == rbWindowsTemp);
    if (button == rbCustomFolder) {
        // Without a usable folder of its own the cache would land in the working folder: ask for one.
        const QString place = settings.FolderThumbsRootPlace();
        if (place.isEmpty() || !QFileInfo(place).isDir()) {
            settings.setUseWinTmpFolder(true);
            selectCacheFolder();
            // selectCacheFolder clears the flag only when a folder was picked. After a cancel, the
            // Temp radio is checked again to match the setting.
            if (settings.UseWinTmpFolder()) {
                rbWindowsTemp->setChecked(true);
            }
        }
    }
    // The edit always shows the stored place, even when the Temp folder is in use.
    edCustomFolder->setText(settings.FolderThumbsRootPlace());
    UpdateCacheSizeLabel();
}

void TfmThumbnailOptions::selectCacheFolder()
{
    const QString folder =
        BrowseForFolder(this, QStringLiteral("Select Thumbnails Cache Folder"), edCustomFolder->text());
    if (folder.isEmpty()) {
        return;
    }
    TSettings &settings = Settings();
    // The folder gets a trailing delimiter before it is shown and stored, and picking one also
    // switches the cache to it.
    edCustomFolder->setText(IncludeTrailingDelimiter(folder));
    settings.setFolderThumbsRootPlace(edCustomFolder->text());
    rbCustomFolder->setChecked(true);
    settings.setUseWinTmpFolder(false);
    // The cache folders are made at once for the new place, before its size is shown.
    CreateCacheFolders();
    UpdateCacheSizeLabel();
}

void TfmThumbnailOptions::openCacheFolder()
{
    try {
        // A shell failure arrives as EShellError and is shown as a message instead of leaving the
        // dialog.
        ShellExecuteFile(Settings().FolderThumbsRoot());
    } catch (const EShellError &error) {
        ShowMessage(error.message());
    }
}

void TfmThumbnailOptions::contextMenuToggled(bool checked)
{
    // A failure leaves the box as the user set it, without a message.
    if (checked) {
        AddExplorerEntry();
    } else {
        RemoveExplorerEntry();
    }
}

void TfmThumbnailOptions::UpdateCacheSizeLabel()
{
    // Called on opening and whenever the cache place changes; the size is read from the folder
    // each time.
    lbCacheFolderSize->setText(QStringLiteral("Cache Folder Size: ")
                               + FormatThousands(qint64(FolderSize(Settings().FolderThumbsRoot())))
                               + QStringLiteral(" bytes"));
}

// Writes the defaults into the live settings, not the saved ones, so a cancel still restores the
// backup. The default font is the one passed in by the caller. The cache place, the cache choice
// and the desktop entry are left as they are.
void TfmThumbnailOptions::RestoreDefaults()
{
    TSettings &settings = Settings();
    const TSettingDefaults &d = kSettingDefaults;
    settings.setGAP(d.Gap.Default);
    settings.setBMP_WIDTH(d.BmpWidth.Default);
    settings.setBMP_HEIGHT(d.BmpHeight.Default);
    settings.setTEXT_COL_WIDTH(d.TextColWidth.Default);
    settings.setTEXT_COL_COUNT(d.TextColCount.Default);
    settings.setTEXT_FONT(TFont(fDefaultFont));
    settings.setCOLOR(d.Color);
    settings.setConfirmKeywordDel(d.ConfirmKeywordDel.Default);
    settings.setPreserveFileDateTime(d.PreserveFileDateTime);
    settings.setKeepXmpInStep(d.KeepXmpInStep);
    settings.setWriteXmpToAll(d.WriteXmpToAll);
    settings.setRecentCount(d.RecentCount.Default);
    settings.setShowThumbnailNumber(d.ShowThumbnailNumber);
    settings.setRotateImage(d.RotateImage);
    settings.setShowToolBar(d.ShowToolBar);
    // LoadControls sets fLoading, so refilling the controls does not store the values again.
    LoadControls();
    RefreshPreview();
}

void TfmThumbnailOptions::RefreshPreview()
{
    const TSettings &settings = Settings();
    DrawGrid->setFont(settings.TEXT_FONT().font);
    // The preview is sized to exactly one grid cell as the current settings lay it out.
    DrawGrid->setFixedSize(settings.GridColWidth(), settings.GridRowHeight());
    DrawGrid->update();
}

void TfmThumbnailOptions::setSampleFile(const QString &fileName)
{
    fSampleFile = fileName;
    // Clearing the cached image and size makes the next paint build the sample again.
    fSampleThumbnail = QImage();
    fSampleSize = QSize();
    fSampleFailed = false;
}

QImage TfmThumbnailOptions::SampleThumbnail()
{
    // Made for the device pixels of the preview, like the grid's thumbnails.
    const qreal ratio = DrawGrid->devicePixelRatioF();
    const QSize size = ThumbPixelBox(Settings().BMP_WIDTH(), Settings().BMP_HEIGHT(), ratio);
    // The sample is kept per pixel box, so it is made again only when the thumbnail size or the
    // preview's pixel ratio changes.
    if (size == fSampleSize) {
        return fSampleThumbnail;
    }
    // The size is stored before the attempt, so a missing file or a failed decode is not retried
    // until the size changes.
    fSampleSize = size;
    fSampleThumbnail = QImage();
    if (!QFileInfo::exists(fSampleFile)) {
        return fSampleThumbnail;
    }
    // The decoder writes to a uniquely named BMP in the temporary folder, which is removed after
    // loading whatever the outcome.
    const QString bmp = QStringLiteral("%1%2.bmp").arg(Settings().FolderTemp(), NewGuidString());
    try {
        if (MakeThumbnail(fSampleFile, bmp, size.width(), size.height())) {
            fSampleThumbnail = QImage(bmp, "BMP");
            fSampleThumbnail.setDevicePixelRatio(ratio);
        }
    } catch (const ETurboJPEG &error) {
        // Once per dialog: the preview is drawn again on every change.
        if (!fSampleFailed) {
            fSampleFailed = true;
            ShowMessage(error.message());
        }
    }
    QFile::remove(bmp);
    return fSampleThumbnail;
}

void TfmThumbnailOptions::okClicked()
{
    // The size is compared with the one at opening, so changing it and changing it back reports no
    // change.
    IsThumsSizeChanged = Settings().BMP_WIDTH() != StartBMP_WIDTH || Settings().BMP_HEIGHT() != StartBMP_HEIGHT;
    accept();
    // accept() has already confirmed the settings through done(), so the folders are made for the
    // kept cache place.
    CreateCacheFolders();
}

void TfmThumbnailOptions::done(int result)
{
    if (!fSettingsFinished) {
        // Each close passes here once: acceptance keeps the new settings, and anything else
        // restores the backup.
        finishSettings(result == QDialog::Accepted);
    }
    QDialog::done(result);
}

void TfmThumbnailOptions::finishSettings(bool confirmed)
{
    fSettingsFinished = true;
    if (confirmed) {
        Settings().AbandonBackup();
    } else if (fBackupMade) {
        // Only the backup this dialog made; one left behind by an earlier run is never restored.
        Settings().RestoreBackup();
    }
}

void TfmThumbnailOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!fPlaced) {
        fPlaced = true;
        // Placing, the switch to the first page and the first sizing happen only on the first
        // show, so a later show keeps the user's position and page.
        PlaceFormOnScreen(this, 20, 15);
        PageControl->setCurrentWidget(tsThumbnailOptions);
        RefreshPreview();
    }
}

TOptionsPreview::TOptionsPreview(TfmThumbnailOptions *dialog, QWidget *parent) : QWidget(parent), fDialog(dialog)
{
    // The paint handler fills every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TOptionsPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TSettings &settings = Settings();
    const QRect cell = rect();
    // InitCellData lays out BmpRect, TextRect, LabelRect and RowCount for a cell of this size; the
    // drawing below reads them back from the settings.
    settings.InitCellData(cell);
    const QColor background = ColorToQColor(settings.COLOR());
    painter.fillRect(cell, background);

    const QRect bmpRect = settings.BmpRect;
    const QImage thumbnail = fDialog->SampleThumbnail();
    if (!thumbnail.isNull()) {
        painter.save();
        // The clip keeps a thumbnail larger than its box from spilling into the text.
        painter.setClipRect(bmpRect);
        painter.drawImage(CentredPicturePosition(bmpRect, thumbnail.size(), thumbnail.devicePixelRatio()), thumbnail);
        painter.restore();
    }

    painter.setFont(settings.TEXT_FONT().font);
    painter.setPen(settings.TEXT_FONT().cellTextColor());
    const int lineHeight = settings.TEXT_HEIGHT();
    const int textFlags = Qt::AlignTop | Qt::TextSingleLine;
    int counter = 1;
    // Text columns are numbered from 1. The sample keywords count down each column and on into the
    // next, e.g. with 2 columns of 3 rows the second column starts at "4 Sample Keyword".
    for (int i = 1; i <= settings.TEXT_COL_COUNT(); ++i) {
        const QRect textRect = settings.TextRect[i];
        painter.save();
        painter.setClipRect(textRect);
        QRect line(textRect.left(), textRect.top(), textRect.width(), lineHeight);
        for (int r = 0; r < settings.RowCount; ++r) {
            painter.drawText(line, textFlags | Qt::AlignLeft, QStringLiteral("%1 Sample Keyword").arg(counter));
            ++counter;
            line.translate(0, lineHeight);
        }
        painter.restore();
    }

    const QRect labelRect = settings.LabelRect;
    painter.save();
    painter.setClipRect(labelRect);
    const QString fileName = QStringLiteral("Sample file name.jpg");
    // With numbers shown, the name sits left and a sample number right; without them, the name is
    // centred.
    if (settings.ShowThumbnailNumber()) {
        painter.drawText(labelRect, textFlags | Qt::AlignLeft, fileName);
        painter.drawText(labelRect, textFlags | Qt::AlignRight, QStringLiteral("123/9999"));
    } else {
        painter.drawText(labelRect, textFlags | Qt::AlignHCenter, fileName);
    }
    painter.restore();

    if (ShowBorders) {
        // The inverted background colour keeps the outlines visible on any background, and pen
        // width 0 draws a one-pixel cosmetic line.
        painter.setPen(QPen(ColorToQColor(InvertColor(settings.COLOR())), 0));
        painter.setBrush(Qt::NoBrush);
        // Outlines inside each box, as the boxes' right and bottom edges are exclusive.
        painter.drawRect(bmpRect.adjusted(0, 0, -1, -1));
        painter.drawRect(labelRect.adjusted(0, 0, -1, -1));
        for (int i = 1; i <= settings.TEXT_COL_COUNT(); ++i) {
            painter.drawRect(settings.TextRect[i].adjusted(0, 0, -1, -1));
        }
    }
}

bool ShowOptionsDialog(QWidget *parent, bool &sizeChanged)
{
    // The parent's font becomes the default for Restore defaults; without a parent it is a
    // default-constructed QFont.
    TfmThumbnailOptions dialog(parent, parent ? parent->font() : QFont());
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Read even after a cancel; it is then false, as only okClicked sets it.
    sizeChanged = dialog.IsThumsSizeChanged;
    return ok;
}

} // namespace orvane
