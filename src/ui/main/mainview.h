// What the commands need from the window beyond the folder session: focus, the keywords selected
// in the keyword lists, the grid's focus cell and scrolling. The main window implements it, so the
// commands depend on neither its widgets nor their classes.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

namespace orvane {

class TFileInfo;

// The window's keyword lists, for the commands that act on whichever has the keyboard focus.
enum class TKeywordListId { None, Keywords, Recent };

class TMainView
{
public:
    virtual ~TMainView() = default;

    // The keyword list that has the keyboard focus, None when neither has.
    virtual TKeywordListId focusedKeywordList() const = 0;
    // The selected keywords of a list, in list order; empty for None.
    virtual QStringList selectedKeywords(TKeywordListId list) const = 0;
    // Selects exactly these keywords (ignoring case) in the folder keyword list.
    virtual void selectKeywords(const QStringList &keywords) = 0;
    // Shows the keyword in the folder keyword list even where the filter text would hide it, until
    // the filter text changes.
    virtual void keepKeywordVisible(const QString &keyword) = 0;
    virtual void clearKeywordFilterText() = 0;
    virtual QFont keywordListFont() const = 0;

    // The photo of the grid's focus cell, null when there is none.
    virtual TFileInfo *focusedPhoto() const = 0;
    // The grid cell of a shown photo, in screen coordinates.
    virtual QRect photoCellOnScreen(int index) const = 0;
    // Makes the row of the shown photo the top row; row 0 for an index outside the shown photos.
    virtual void scrollToPhoto(int index) = 0;
    // Gives the grid the keyboard focus.
    virtual void focusPhotos() = 0;

    // The folder as the window shows it.
    virtual QString shownFolder() const = 0;
    // After the options dialog: tool bar and grid take the stored settings; a new thumbnail size
    // reads the folder again.
    virtual void applySettings(bool thumbSizeChanged) = 0;

protected:
    TMainView() = default;
    TMainView(const TMainView &) = default;
    TMainView &operator=(const TMainView &) = default;
};

} // namespace orvane
