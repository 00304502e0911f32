// The keyword commands of the main window.
#include "ui/main/keywordcommands.h"

#include "core/exiftool/keywordreader.h"
#include "core/exiftool/keywordwriter.h"
#include "core/model/keywordtext.h"
#include "core/platform/fileutils.h"
#include "core/platform/prompter.h"
#include "core/session/folderload.h"
#include "core/session/keywordchange.h"
#include "core/session/keywordfile.h"
#include "core/settings/settings.h"
#include "ui/dialogs/addkeyworddialog.h"
#include "ui/dialogs/deletekeyworddialog.h"
#include "ui/dialogs/replacekeyworddialog.h"
#include "ui/dialogs/selectfromfiledialog.h"
#include "ui/main/commands.h"
#include "ui/main/foldersession.h"
#include "ui/main/keywordpanel.h"
#include "ui/main/mainwindow.h"
#include "ui/main/thumbgrid.h"
#include "ui/widgets/browseforfolder.h"
#include "ui/widgets/keywordlistbox.h"
#include "ui/widgets/listcontrolsearch.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace orvane {

namespace {

const QString kTextFileFilter = QStringLiteral("Text file (*.txt)");

// The open and save dialogs of keyword list files: one filter, "txt" added to a bare name, and
// an existing file replaced without a question.
QString ChooseKeywordFile(QWidget *owner, bool save, const QString &initialFolder)
{
    QFileDialog dialog(owner);
    dialog.setNameFilter(kTextFileFilter);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (!initialFolder.isEmpty()) {
        dialog.setDirectory(initialFolder);
    }
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

QString FolderOf(const QString &fileName)
{
    return IncludeTrailingDelimiter(QFileInfo(fileName).absolutePath());
}

} // namespace

TKeywordCommands::TKeywordCommands(TfmMain *window) : QObject(window), fWindow(window)
{
    TMainCommands &c = window->commands();
    const std::pair<QAction *, void (TKeywordCommands::*)()> handlers[] = {
        {c.aDeleteKeyWord, &TKeywordCommands::DeleteKeyWord},
        {c.aDeleteAllKeyWords, &TKeywordCommands::DeleteAllKeyWords},
        {c.aReplaceKeyword, &TKeywordCommands::ReplaceKeyword},
        {c.aCopyKeywords, &TKeywordCommands::CopyKeywords},
        {c.aPasteKeywords, &TKeywordCommands::PasteKeywords},
        {c.aRepeatLastAdd, &TKeywordCommands::RepeatLastAdd},
        {c.aSelectKeywordsFromFile, &TKeywordCommands::SelectKeywordsFromFile},
        {c.aAddNewKeyword, &TKeywordCommands::AddNewKeyword},
        {c.aRemoveKeywordFromList, &TKeywordCommands::RemoveKeywordFromList},
        {c.aRefreshKeywordsFromImages, &TKeywordCommands::RefreshKeywordsFromImages},
        {c.aSaveKeywordsToFile, &TKeywordCommands::SaveKeywordsToFile},
        {c.aLoadKeywordsFromFile, &TKeywordCommands::LoadKeywordsFromFile},
        {c.aAppendKeywordsFromFile, &TKeywordCommands::AppendKeywordsFromFile},
        {c.aAppendKeywordsFromJpgFolder, &TKeywordCommands::AppendKeywordsFromJpgFolder},
    };
    for (const auto &[action, handler] : handlers) {
        connect(action, &QAction::triggered, this, handler);
        action->setEnabled(true);
    }
}

void TKeywordCommands::selectedPhotos(int &count, QString &fileName) const
{
    count = fWindow->fileSet().SelectedCount();
    fileName.clear();
    if (count == 1) {
        if (const TFileInfo *photo = fWindow->fileSet().GetIfSingleSelected()) {
            fileName = QFileInfo(photo->JpgFullName).fileName();
        }
    }
}

void TKeywordCommands::DeleteKeyWord()
{
    const TKwStringList keywords = fWindow->fileSet().GetKeywordsList(ksSelectedOnly);
    if (keywords.IsEmpty()) {
        return;
    }
    int count = 0;
    QString fileName;
    selectedPhotos(count, fileName);
    const TKwStringList toDelete = ShowDeleteKeywordDialog(keywords, count, fileName, fWindow);
    if (!toDelete.IsEmpty()) {
        fWindow->session().changeKeywords(toDelete.Strings(), koDeleteSome);
    }
}

void TKeywordCommands::DeleteAllKeyWords()
{
    fWindow->session().changeKeywords({}, koDeleteAll);
}

void TKeywordCommands::ReplaceKeyword()
{
    const TKwStringList keywords = fWindow->fileSet().GetKeywordsList(ksSelectedOnly);
    if (keywords.IsEmpty()) {
        return;
    }
    int count = 0;
    QString fileName;
    selectedPhotos(count, fileName);
    QString oldKeyword;
    QString newKeyword;
    if (!ShowReplaceKeywordDialog(keywords, oldKeyword, newKeyword, count, fileName, fWindow)) {
        return;
    }
    // Refused before any photo changes, and then not put into the keyword list either.
    if (const QStringList tooLong = UnstorableKeywords({newKeyword}); !tooLong.isEmpty()) {
        ShowMessage(UnstorableKeywordsMessage(tooLong));
        return;
    }
    fWindow->session().changeKeywords({oldKeyword, newKeyword}, koReplace);
    // Shown whatever the filter text, and with the new spelling even when it differs from a known
    // keyword only in case.
    fWindow->keywordPanel()->keepKeywordVisible(newKeyword);
    fWindow->session().putKeyword(newKeyword);
}

void TKeywordCommands::CopyKeywords()
{
    const TKeywordPanel *panel = fWindow->keywordPanel();
    const QWidget *focus = QApplication::focusWidget();
    if (focus == panel->ListBoxKeywords) {
        fWindow->CopyPasteKeywordList = TKwStringList(panel->ListBoxKeywords->selectedTexts());
    } else if (focus == panel->ListBoxRecent) {
        fWindow->CopyPasteKeywordList = TKwStringList(panel->ListBoxRecent->selectedTexts());
    } else if (isPickerVisible()) {
        const QStringList selected = fPicker->ListBoxKeywords->selectedTexts();
        fWindow->CopyPasteKeywordList =
            TKwStringList(selected.isEmpty() ? fPicker->ListBoxKeywords->itemTexts() : selected);
    } else {
        fWindow->CopyPasteKeywordList = fWindow->fileSet().GetKeywordsList(ksSelectedOnly);
    }
    putOnClipboard(fWindow->CopyPasteKeywordList);
}

void TKeywordCommands::putOnClipboard(const TKwStringList &keywords) const
{
    QGuiApplication::clipboard()->setText(KeywordListText(keywords));
}

void TKeywordCommands::PasteKeywords()
{
    fWindow->CopyPasteKeywordList = ParseKeywordText(QGuiApplication::clipboard()->text());
    if (QApplication::focusWidget() == fWindow->keywordPanel()->ListBoxKeywords) {
        fWindow->session().addKeywords(withoutTooLong(fWindow->CopyPasteKeywordList));
        return;
    }
    // The writer refuses keywords a photo cannot store before it changes any photo.
    fWindow->session().changeKeywords(fWindow->CopyPasteKeywordList.Strings(), koAddAppend);
    fWindow->LastDragDropKeywordList = fWindow->CopyPasteKeywordList;
}

void TKeywordCommands::RepeatLastAdd()
{
    fWindow->session().changeKeywords(fWindow->LastDragDropKeywordList.Strings(), koAddAppend);
}

bool TKeywordCommands::isPickerVisible() const
{
    return fPicker && fPicker->isVisible();
}

bool TKeywordCommands::selectAllInPicker()
{
    if (!isPickerVisible()) {
        return false;
    }
    fPicker->ListBoxKeywords->selectAll();
    return true;
}

void TKeywordCommands::SelectKeywordsFromFile()
{
    if (isPickerVisible()) {
        fPicker->hide();
        return;
    }
    TFileSet &fileSet = fWindow->fileSet();
    if (fileSet.SelectedCount() != 1) {
        return;
    }
    const int index = fileSet.FilteredList().indexOf(fileSet.GetIfSingleSelected());
    if (index < 0) {
        return;
    }
    const TFileInfo *photo = fileSet.FilesFiltered(index);
    if (photo->KeywordList.IsEmpty()) {
        return;
    }
    TThumbGrid *grid = fWindow->grid();
    const int columns = std::max(1, grid->colCount());
    const QRect cell = grid->cellRect(index % columns, index / columns);
    if (!fPicker) {
        fPicker = new TfmSelectFromFile(fWindow);
        connect(fPicker, &TfmSelectFromFile::keywordDragFinished, grid, &TThumbGrid::refresh);
    }
    fPicker->showKeywords(photo->KeywordList, grid->viewport()->mapToGlobal(cell.topLeft()),
                          fWindow->keywordPanel()->ListBoxKeywords->font(), cell.width(), cell.height());
}

TKwStringList TKeywordCommands::withoutTooLong(const TKwStringList &keywords) const
{
    const QStringList tooLong = UnstorableKeywords(keywords.Strings());
    if (tooLong.isEmpty()) {
        return keywords;
    }
    ShowMessage(UnstorableKeywordsMessage(tooLong));
    TKwStringList accepted;
    for (const QString &keyword : keywords) {
        if (!tooLong.contains(keyword)) {
            accepted.Add(keyword);
        }
    }
    return accepted;
}

void TKeywordCommands::AddNewKeyword()
{
    QString keyword;
    if (!ShowAddKeywordDialog(keyword, fWindow->session().keywords(), fWindow)) {
        return;
    }
    if (const QStringList tooLong = UnstorableKeywords({keyword}); !tooLong.isEmpty()) {
        ShowMessage(UnstorableKeywordsMessage(tooLong));
        return;
    }
    // Shown even when the filter text would hide it, until the filter text changes. A known keyword
    // keeps its spelling.
    TKeywordPanel *panel = fWindow->keywordPanel();
    panel->keepKeywordVisible(keyword);
    if (!fWindow->session().keywords().ContainsString(keyword)) {
        fWindow->session().addKeywords(TKwStringList(QStringList{keyword}));
    }
    panel->ListBoxKeywords->selectKeywords({keyword});
}

void TKeywordCommands::RemoveKeywordFromList()
{
    fWindow->session().removeKeywords(fWindow->keywordPanel()->ListBoxKeywords->selectedTexts());
}

void TKeywordCommands::RefreshKeywordsFromImages()
{
    fWindow->keywordPanel()->edFilter->clear();
    fWindow->session().keywordsFromPhotos();
}

void TKeywordCommands::SaveKeywordsToFile()
{
    const QString fileName = ChooseKeywordFile(fWindow, true, QString());
    if (!fileName.isEmpty()) {
        saveKeywordsTo(fileName);
    }
}

bool TKeywordCommands::saveKeywordsTo(const QString &fileName)
{
    QString error;
    if (!SaveKeywordFile(fileName, fWindow->session().keywords(), error)) {
        ShowMessage(error);
        return false;
    }
    Settings().setLastKeywordsFileFolder(FolderOf(fileName));
    return true;
}

void TKeywordCommands::LoadKeywordsFromFile()
{
    const QString fileName = ChooseKeywordFile(fWindow, false, Settings().LastKeywordsFileFolder());
    if (!fileName.isEmpty()) {
        loadKeywordsFrom(fileName, false);
    }
}

void TKeywordCommands::AppendKeywordsFromFile()
{
    const QString fileName = ChooseKeywordFile(fWindow, false, Settings().LastKeywordsFileFolder());
    if (!fileName.isEmpty()) {
        loadKeywordsFrom(fileName, true);
    }
}

bool TKeywordCommands::loadKeywordsFrom(const QString &fileName, bool append)
{
    TKwStringList keywords;
    QString error;
    if (!LoadKeywordFile(fileName, keywords, error)) {
        ShowMessage(error);
        return false;
    }
    keywords = withoutTooLong(keywords);
    if (append) {
        fWindow->session().addKeywords(keywords);
    } else {
        fWindow->session().setKeywords(keywords);
    }
    Settings().setLastKeywordsFileFolder(FolderOf(fileName));
    return true;
}

void TKeywordCommands::AppendKeywordsFromJpgFolder()
{
    const QString folder =
        BrowseForFolder(fWindow, QStringLiteral("Select folder with JPG files"), Settings().GetMRU(1));
    if (!folder.isEmpty()) {
        appendKeywordsFromFolder(folder);
    }
}

void TKeywordCommands::appendKeywordsFromFolder(const QString &folder)
{
    const QStringList files = ListJpgFiles(folder);
    fWindow->session().addKeywords(GetKeywordsOfFiles(files));
}

} // namespace orvane
