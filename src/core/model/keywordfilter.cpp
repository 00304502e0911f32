// Keyword filter criteria and the test a photo must pass.
#include "core/model/keywordfilter.h"

#include "core/model/keywordtext.h"

namespace orvane {

// The -1 bounds matter only while UseCount is on; Passes ignores them otherwise.
void TKeywordFilter::ClearFilter()
{
    UseCount = false;
    CountFrom = -1;
    CountTo = -1;
    ContainCascade.clear();
    ContainAll.Clear();
    ContainSome.Clear();
    ContainNone.Clear();
    ContainPart.Clear();
}

// ContainCascade is not checked: SetFilterFromCascade also puts its keywords into ContainAll,
// which is.
bool TKeywordFilter::IsFilterEmpty() const
{
    return ContainAll.IsEmpty() && ContainSome.IsEmpty() && ContainNone.IsEmpty() && ContainPart.IsEmpty() && !UseCount;
}

bool TKeywordFilter::Passes(const TKwStringList &keywords) const
{
    // The emptiness guard is needed because ContainsStrings returns false for an empty list.
    if (!ContainAll.IsEmpty() && !keywords.ContainsStrings(ContainAll)) {
        return false;
    }
    if (!ContainSome.IsEmpty() && keywords.MatchingStrings(ContainSome) == 0) {
        return false;
    }
    // No guard: an empty ContainNone matches nothing and so rejects nothing.
    if (keywords.MatchingStrings(ContainNone) > 0) {
        return false;
    }
    // Passes when any non-empty fragment occurs in any keyword, compared upper-cased by the
    // locale; a list holding only empty fragments rejects every photo.
    if (!ContainPart.IsEmpty()) {
        bool found = false;
        for (const QString &fragment : ContainPart) {
            if (fragment.isEmpty()) {
                continue;
            }
            const QString upperFragment = LocaleUpper(fragment);
            for (const QString &keyword : keywords) {
                if (LocaleUpper(keyword).contains(upperFragment, Qt::CaseSensitive)) {
                    found = true;
                    break;
                }
            }
            if (found) {
                break;
            }
        }
        if (!found) {
            return false;
        }
    }
    if (UseCount) {
        const int count = keywords.Count();
        // Both bounds are inclusive: CountFrom 2 and CountTo 4 pass photos with 2, 3 or 4
        // keywords.
        if (!(CountFrom <= count && count <= CountTo)) {
            return false;
        }
    }
    return true;
}

} // namespace orvane
