// One photo of the open folder.
#pragma once

#include "core/model/fileidentity.h"
#include "core/model/kwstringlist.h"

#include <QString>

namespace orvane {

// How a photo must be turned for display, from its EXIF orientation.
enum TRotateAngle { rotNone, rotAngle90, rotAngle180, rotAngle270 };

// Which photos a keyword union covers.
enum TKeywordSelection { ksAll, ksSelectedOnly };

// What a keyword write must know of a photo's XMP to keep it in step with IPTC.
struct TXmpState
{
    // The photo has an XMP block: its dc:subject is written with every keyword change.
    bool HasXmp = false;
    // The photo has a Photoshop IPTC digest, which must be made current after IPTC changes.
    bool HasIptcDigest = false;
    // The keywords of IPTC and of XMP dc:subject as stored. The photo shows one of them; a keyword
    // change must also know the other, because what it removes goes from the hierarchies too.
    QStringList IptcKeywords;
    QStringList DcSubject;
    // Hierarchical keyword lists as stored: Lightroom's "a|b|leaf", digiKam's "a/b/leaf", Media
    // Pro's "a|b|leaf" and Windows Photo Gallery's "a/b/leaf".
    QStringList LrHierarchicalSubject;
    QStringList DigiKamTagsList;
    QStringList MediaProCatalogSets;
    QStringList MicrosoftLastKeywordXmp;
    // The items of Windows' own list, the EXIF XPKeywords text "a;b;c"; empty when it has none.
    QStringList XpKeywords;

    bool operator==(const TXmpState &other) const = default;
};

class TFileInfo
{
public:
    explicit TFileInfo(const QString &aJpgFullName) : JpgFullName(aJpgFullName) {}

    // Position in the filtered list counting from 1; kept when the photo drops out of the filter.
    int Number = 0;
    TRotateAngle RotateAngle = rotNone;
    TKwStringList KeywordList;
    // The identity of the record; never changes.
    const QString JpgFullName;
    // Written by the thumbnail builder of the record's share while a folder loads.
    QString BmpThumbFullName;
    // Why the photo has no thumbnail, where its builder could tell (too large to decode, say).
    QString ThumbProblem;
    bool Selected = false;
    bool InFilter = true;
    // The IPTC record carries no CodedCharacterSet; the next write records it.
    bool IsEncodeFlagMissing = false;
    // False until ExifTool has reported the photo. An unread photo shows no keywords, but that
    // means nothing is known: no write may compute a new keyword set from it.
    bool KeywordsRead = false;
    // The file as it was when its keywords were read; a write first reads again a photo whose
    // file has changed since. For an unread photo, the file as it was when a read last found
    // nothing in it, when known: following the folder leaves it alone until it changes.
    TFileIdentity Identity;
    TXmpState Xmp;
};

} // namespace orvane
