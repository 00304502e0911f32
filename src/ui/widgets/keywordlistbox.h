// The keyword lists: multi-select, a keyword drag source, optionally in columns. TKeywordListBox
// holds its own items; TKeywordListView shows a model.
#pragma once

#include <QListView>
#include <QListWidget>
#include <QStringList>

#include <functional>

namespace orvane {

class TKeywordListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit TKeywordListBox(QWidget *parent = nullptr);

    // 0 or 1: one ordinary vertical list. 2 or more: the items flow top to bottom and then into
    // the next column; that many columns of equal width share the width, scrolling sideways.
    void setColumnCount(int columns);
    int columnCount() const { return fColumns; }

    // Every item text, in list order.
    QStringList itemTexts() const;
    // The selected item texts, in list order.
    QStringList selectedTexts() const;
    // Replaces all items without redrawing in between.
    void setItemTexts(const QStringList &texts);

    // Tells a drag how many shown photos are selected (for the drag image's header).
    void setSelectedPhotoCount(std::function<int()> provider) { fSelectedPhotoCount = std::move(provider); }

Q_SIGNALS:
    // A keyword drag from this list ended, however it ended.
    void keywordDragFinished();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void updateColumnLayout();

    int fColumns = 0;
    std::function<int()> fSelectedPhotoCount;
};

// A view of a keyword model (display text in column 0), laid out and dragged like TKeywordListBox.
class TKeywordListView : public QListView
{
    Q_OBJECT

public:
    explicit TKeywordListView(QWidget *parent = nullptr);

    void setColumnCount(int columns);
    int columnCount() const { return fColumns; }

    // The number of rows shown.
    int count() const;
    // Every shown text, in list order.
    QStringList itemTexts() const;
    // The selected texts, in list order.
    QStringList selectedTexts() const;
    // Selects exactly the rows showing one of the keywords (compared as keywords) and scrolls to the
    // first of them.
    void selectKeywords(const QStringList &keywords);

    void setSelectedPhotoCount(std::function<int()> provider) { fSelectedPhotoCount = std::move(provider); }

Q_SIGNALS:
    void keywordDragFinished();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    int fColumns = 0;
    std::function<int()> fSelectedPhotoCount;
};

} // namespace orvane
