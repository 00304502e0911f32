// Case-insensitive lookups over the items of list controls.
#include "ui/widgets/listcontrolsearch.h"

#include "core/model/keywordtext.h"

#include <QComboBox>
#include <QListWidget>

namespace orvane {

// Linear scan that returns the first match, so among entries equal under the keyword comparison
// the lowest index wins. A null control gives -1, the same as no match.
int TextIndexInList(const QListWidget *list, const QString &text)
{
    if (!list) {
        return -1;
    }
    const int count = list->count();
    for (int i = 0; i < count; ++i) {
        if (SameKeyword(list->item(i)->text(), text)) {
            return i;
        }
    }
    return -1;
}

// Keeps only whether the index search found anything.
bool TextInList(const QListWidget *list, const QString &text)
{
    return TextIndexInList(list, text) >= 0;
}

// Same scan as the list-widget overload, reading the item texts through the combo box.
int TextIndexInList(const QComboBox *list, const QString &text)
{
    if (!list) {
        return -1;
    }
    const int count = list->count();
    for (int i = 0; i < count; ++i) {
        if (SameKeyword(list->itemText(i), text)) {
            return i;
        }
    }
    return -1;
}

bool TextInList(const QComboBox *list, const QString &text)
{
    return TextIndexInList(list, text) >= 0;
}

} // namespace orvane
