#pragma once

#include "Object.h"

#include <cstdint>

class Array;
class IndexSet;
class KREDataManager;
class KRDMediaStreamEntryInfo;
class KRSStyle;
class KRSStylesheet;
class MutableArray;

/// An ordered stream of media entries held in the document: the stream of a picture grid placed
/// on a page. It holds at most 500 entries and may be marked as a template's placeholder samples.
/// So far it takes pictures; undo, observers and movies come with the grid's editing.
class KRDMutableArrayMediaStream : public Object {
    TV_OBJECT(KRDMutableArrayMediaStream)
public:
    static constexpr std::uint32_t kMaximumEntryCount = 500;

    /// An empty stream of the stylesheet (held).
    static Ref<KRDMutableArrayMediaStream> initWithStylesheet(KRSStylesheet* stylesheet);

    KRSStylesheet* stylesheet() const noexcept { return mStylesheet.get(); }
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

protected:
    KRDMutableArrayMediaStream() = default;
    ~KRDMutableArrayMediaStream() override;

private:
    Ref<KRSStylesheet> mStylesheet;
    Ref<MutableArray> mEntries;
    bool mIsPlaceholder = false;
};
