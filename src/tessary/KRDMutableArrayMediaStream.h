#pragma once

#include "KRDBaseMediaStream.h"

#include <QString>

#include <cstdint>

class Array;
class IndexSet;
class KREDataManager;
class KRDMediaStreamEntryInfo;
class KRSStyle;
class KRSStylesheet;
class MutableArray;

// The stream's properties (defaults in brackets).
extern const QString KRDShowCommentIndicationProperty;   // "showCommentIndication" (YES)
extern const QString KRDAllowCommentAttachmentsProperty; // "allowCommentAttachments" (NO)
extern const QString KRDAllowCommentsProperty;           // "allowComments" (NO)
extern const QString KRDPhotoSizeProperty;               // "photoSize" (0)
extern const QString KRDShowContributorProperty;         // "showContributor" (YES)
extern const QString KRDAllowContributionProperty;       // "allowContribution" (NO)
/// Archiver metadata: when a true number, the entries are kept elsewhere and not written.
extern const QString kMDArchiveExternalStreamEntries;    // "MDArchiveExternalStreamEntries"

/// An ordered stream of media entries held in the document: the stream of a picture grid placed
/// on a page. It holds at most 500 entries and may be marked as a template's placeholder samples.
/// So far it takes pictures; undo, observers and movies come with the grid's editing. In an
/// archive it is a "picture-stream" element: the base part, "placeholder" when set, and the
/// entries as an "entries" child.
class KRDMutableArrayMediaStream : public KRDBaseMediaStream {
    TV_OBJECT(KRDMutableArrayMediaStream)
public:
    static constexpr std::uint32_t kMaximumEntryCount = 500;

    /// An empty stream of the stylesheet (held).
    static Ref<KRDMutableArrayMediaStream> initWithStylesheet(KRSStylesheet* stylesheet);

    std::uint32_t entryCount() const;
    /// The entry at the index; none past the end.
    KRDMediaStreamEntryInfo* entryAtIndex(std::uint32_t index) const;
    /// How many more entries the stream takes.
    std::uint32_t maxInsertCount() const;
    /// Inserts the first entries (as many as the stream takes) at the index and answers how many;
    /// an index past the end is reported and inserts nothing.
    std::uint32_t insertEntries(const Array& entries, std::uint32_t index);
    /// Removes the entries at the indexes; indexes past the end are ignored.
    void removeEntriesAtIndexes(const IndexSet& indexes);
    /// New entries for the objects, in their order, at most `maxEntryCount`: a picture (an image
    /// binary, or the picture of an image drawable) becomes a picture entry; other objects are
    /// logged and skipped.
    Ref<MutableArray> entriesForPasteboardObjects(const Array& objects, KRSStyle* layoutStyle, KRSStyle* paragraphStyle,
                                                  KREDataManager* dataManager, std::uint32_t maxEntryCount) const;

    bool isPlaceholder() const noexcept { return mIsPlaceholder; }
    void setIsPlaceholder(bool placeholder) noexcept { mIsPlaceholder = placeholder; }

    /// The entries of an entry list element: a member that cannot be read (an entry without
    /// its caption or its picture) is logged and left out, rather than losing the whole list.
    static Ref<MutableArray> readEntryList(KRAXMLUnarchiver& unarchiver, xmlNodePtr node);

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDMutableArrayMediaStream() = default;
    ~KRDMutableArrayMediaStream() override;
    Ref<Set> pProperties() const override;
    Ref<Dictionary> pDefaultPropertyValues() const override;

private:
    Ref<MutableArray> mEntries;
    bool mIsPlaceholder = false;
};
