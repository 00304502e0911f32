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
#include "ui/main/mainview.h"
#include "ui/widgets/browseforfolder.h"
#include "ui/widgets/keywordlistbox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>

namespace orvane {

namespace {

// The only filter offered, used by both the open and the save dialog.
const QString kTextFileFilter = QStringLiteral("Text file (*.txt)");

// The open and save dialogs of keyword list files: one filter, "txt" added to a bare name, and
// an existing file replaced without a question.
QString ChooseKeywordFile(QWidget *owner, bool save, const QString &initialFolder)
{
    // Returns the chosen path, or an empty string on cancel; every caller treats an empty string
    // as cancel.
    QFileDialog dialog(owner);
    dialog.setNameFilter(kTextFileFilter);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // An empty folder leaves the dialog at its default directory. The save command always passes
    // an empty folder.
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
    // Both file modes accept a single file, so the first selected entry is the choice.
    return dialog.selectedFiles().constFirst();
}

QString FolderOf(const QString &fileName)
{
    // The absolute folder of the file, ending in a delimiter. The load and append dialogs open
    // there next time.
    return IncludeTrailingDelimiter(QFileInfo(fileName).absolutePath());
}

} // namespace

// Parented to the window, so the command object lives as long as the window. Each table entry
// pairs an action with the handler it triggers.
TKeywordCommands::TKeywordCommands(TFolderSession &session, TMainView &view, TMainCommands &c, QWidget *window)
    : QObject(window), fSession(session), fView(view), fWindow(window)
{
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
    // All fourteen actions are connected and enabled here whatever the selection. Handlers such as
    // DeleteKeyWord and ReplaceKeyword return early when the selected photos have no keywords.
    for (const auto &[action, handler] : handlers) {
        connect(action, &QAction::triggered, this, handler);
        action->setEnabled(true);
    }
}

void TKeywordCommands::selectedPhotos(int &count, QString &fileName) const
{
    // The file name, without its folder, is filled in only when exactly one photo is selected.
    // Otherwise it is left empty for the dialogs.
    count = fSession.fileSet().SelectedCount();
    fileName.clear();
    if (count == 1) {
        if (const TFileInfo *photo = fSession.fileSet().GetIfSingleSelected()) {
            fileName = QFileInfo(photo->JpgFullName).fileName();
        }
    }
}

void TKeywordCommands::DeleteKeyWord()
{
    // The dialog offers only the keywords of the selected photos; with none, no dialog opens.
    const TKwStringList keywords = fSession.fileSet().GetKeywordsList(ksSelectedOnly);
    if (keywords.IsEmpty()) {
        return;
    }
    int count = 0;
    QString fileName;
    selectedPhotos(count, fileName);
    const TKwStringList toDelete = ShowDeleteKeywordDialog(keywords, count, fileName, fWindow);
    // A cancelled dialog or an empty choice changes nothing.
    if (!toDelete.IsEmpty()) {
        fSession.changeKeywords(toDelete.Strings(), koDeleteSome);
    }
}

void TKeywordCommands::DeleteAllKeyWords()
{
    // No dialog or confirmation is shown for this command; the empty list goes out with
    // koDeleteAll.
    fSession.changeKeywords({}, koDeleteAll);
}

void TKeywordCommands::ReplaceKeyword()
{
    const TKwStringList keywords = fSession.fileSet().GetKeywordsList(ksSelectedOnly);
    if (keywords.IsEmpty()) {
        return;
    }
    int count = 0;
    QString fileName;
    selectedPhotos(count, fileName);
    QString oldKeyword;
    QString newKeyword;
    // Returns false on cancel.
    if (!ShowReplaceKeywordDialog(keywords, oldKeyword, newKeyword, count, fileName, fWindow)) {
        return;
    }
    // Refused before any photo changes, and then not put into the keyword list either.
    if (const QStringList tooLong = UnstorableKeywords({newKeyword}); !tooLong.isEmpty()) {
        ShowMessage(UnstorableKeywordsMessage(tooLong));
        return;
    }
    // The old and new keywords are passed in that order as a two-element list.
    fSession.changeKeywords({oldKeyword, newKeyword}, koReplace);
    // Shown whatever the filter text, and with the new spelling even when it differs from a known
    // keyword only in case.
    fView.keepKeywordVisible(newKeyword);
    // The keyword is kept visible before it enters the list, so the filter accepts the new row as
    // soon as the model inserts it.
    fSession.putKeyword(newKeyword);
}

void TKeywordCommands::CopyKeywords()
{
    // The source is picked in this order. First, the selection of a focused keyword list. Next,
    // the visible picker's selection, or all its keywords when nothing is selected. Last, the
    // keywords of the selected photos. The result is stored in the session and put on the
    // clipboard.
    if (const TKeywordListId focused = fView.focusedKeywordList(); focused != TKeywordListId::None) {
        fSession.CopyPasteKeywordList = TKwStringList(fView.selectedKeywords(focused));
    } else if (isPickerVisible()) {
        const QStringList selected = fPicker->ListBoxKeywords->selectedTexts();
        fSession.CopyPasteKeywordList =
            TKwStringList(selected.isEmpty() ? fPicker->ListBoxKeywords->itemTexts() : selected);
    } else {
        fSession.CopyPasteKeywordList = fSession.fileSet().GetKeywordsList(ksSelectedOnly);
    }
    putOnClipboard(fSession.CopyPasteKeywordList);
}

void TKeywordCommands::putOnClipboard(const TKwStringList &keywords) const
{
    QGuiApplication::clipboard()->setText(KeywordListText(keywords));
}

void TKeywordCommands::PasteKeywords()
{
    // Parsing the clipboard replaces whatever Copy stored, so text copied from another program can
    // be pasted too.
    fSession.CopyPasteKeywordList = ParseKeywordText(QGuiApplication::clipboard()->text());
    // With the folder keyword list focused, the keywords extend that list, minus those too long to
    // store. Otherwise they go to the selected photos.
    if (fView.focusedKeywordList() == TKeywordListId::Keywords) {
        fSession.addKeywords(withoutTooLong(fSession.CopyPasteKeywordList));
        return;
    }
    fSession.addKeywordsToSelected(fSession.CopyPasteKeywordList);
}

void TKeywordCommands::RepeatLastAdd()
{
    // Applies the last list dropped by drag and drop again, with koAddAppend.
    fSession.changeKeywords(fSession.LastDragDropKeywordList.Strings(), koAddAppend);
}

bool TKeywordCommands::isPickerVisible() const
{
    // False before the picker is first created.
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
    // The command toggles: invoking it while the picker shows only hides it.
    if (isPickerVisible()) {
        fPicker->hide();
        return;
    }
    TFileSet &fileSet = fSession.fileSet();
    // Needs exactly one selected photo. Its position in the filtered list finds its cell on
    // screen, where the picker opens.
    if (fileSet.SelectedCount() != 1) {
        return;
    }
    const int index = fileSet.FilteredList().indexOf(fileSet.GetIfSingleSelected());
    // A selected photo that the filter hides opens nothing.
    if (index < 0) {
        return;
    }
    const TFileInfo *photo = fileSet.FilesFiltered(index);
    if (photo->KeywordList.IsEmpty()) {
        return;
    }
    const QRect cell = fView.photoCellOnScreen(index);
    // Created once as a child of the window and reused. Its drag-finished signal is forwarded
    // through this object's own signal.
    if (!fPicker) {
        fPicker = new TfmSelectFromFile(fWindow);
        connect(fPicker, &TfmSelectFromFile::keywordDragFinished, this, &TKeywordCommands::keywordDragFinished);
    }
    // The picker is placed at the cell's top-left corner, with the cell's size and the keyword
    // list font.
    fPicker->showKeywords(photo->KeywordList, cell.topLeft(), fView.keywordListFont(), cell.width(), cell.height());
}

TKwStringList TKeywordCommands::withoutTooLong(const TKwStringList &keywords) const
{
    const QStringList tooLong = UnstorableKeywords(keywords.Strings());
    if (tooLong.isEmpty()) {
        return keywords;
    }
    // Shows one message for all rejected keywords, then returns a copy without them, in the same
    // order.
    ShowMessage(UnstorableKeywordsMessage(tooLong));
    TKwStringList accepted;
    for (const QString &keyword : keywords) {
        // QStringList::contains matches exactly and with case by default.
        if (!tooLong.contains(keyword)) {
            accepted.Add(keyword);
        }
    }
    return accepted;
}

void TKeywordCommands::AddNewKeyword()
{
    QString keyword;
    // The dialog sees the current list; it returns false on cancel.
    if (!ShowAddKeywordDialog(keyword, fSession.keywords(), fWindow)) {
        return;
    }
    if (const QStringList tooLong = UnstorableKeywords({keyword}); !tooLong.isEmpty()) {
        ShowMessage(UnstorableKeywordsMessage(tooLong));
        return;
    }
    // Shown even when the filter text would hide it, until the filter text changes. A known keyword
    // keeps its spelling.
    fView.keepKeywordVisible(keyword);
    // Added only when not already known. Either way it is then selected in the view.
    if (!fSession.keywords().ContainsString(keyword)) {
        fSession.addKeywords(TKwStringList(QStringList{keyword}));
    }
    fView.selectKeywords({keyword});
}

void TKeywordCommands::RemoveKeywordFromList()
{
    // The selection of the folder keyword list goes to removeKeywords.
    fSession.removeKeywords(fView.selectedKeywords(TKeywordListId::Keywords));
}

void TKeywordCommands::RefreshKeywordsFromImages()
{
    // The filter text is cleared first, so the rebuilt list shows in full.
    fView.clearKeywordFilterText();
    fSession.keywordsFromPhotos();
}

void TKeywordCommands::SaveKeywordsToFile()
{
    // Saving starts in the dialog's default directory, not in the last keyword-file folder.
    const QString fileName = ChooseKeywordFile(fWindow, true, QString());
    if (!fileName.isEmpty()) {
        saveKeywordsTo(fileName);
    }
}

bool TKeywordCommands::saveKeywordsTo(const QString &fileName)
{
    QString error;
    if (!SaveKeywordFile(fileName, fSession.keywords(), error)) {
        ShowMessage(error);
        return false;
    }
    // The folder is remembered only after a successful write.
    Settings().setLastKeywordsFileFolder(FolderOf(fileName));
    return true;
}

void TKeywordCommands::LoadKeywordsFromFile()
{
    // Load and Append both open at the folder remembered from the last save or load.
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
    // Keywords too long to store are dropped before the list is replaced or extended.
    keywords = withoutTooLong(keywords);
    if (append) {
        fSession.addKeywords(keywords);
    } else {
        // Replaces the folder's keyword list with the file's keywords.
        fSession.setKeywords(keywords);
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
    // Every JPG file in the folder is listed, and the keywords read from those files are added to
    // the folder's keyword list.
    const QStringList files = ListJpgFiles(folder);
    fSession.addKeywords(GetKeywordsOfFiles(files));
}

} // namespace orvane
