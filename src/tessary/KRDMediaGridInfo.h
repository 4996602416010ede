#pragma once

#include "KRDDrawableInfo.h"

#include "Range.h"

#include <cstdint>

class Array;
class IndexSet;
class KREDataManager;
class KRDMediaStreamEntryInfo;
class KRDMutableArrayMediaStream;

// The grid's own properties.
extern const QString KRDMediaStreamProperty;    // "mediaStream": the stream (read only here)
extern const QString KRDEntriesPerPageProperty; // "entriesPerPage": unsigned
extern const QString KRDShowAllEntriesProperty; // "showAllEntries": boolean; not undoable
extern const QString KRDShowSubscribeProperty;  // "showSubscribe": boolean, the inverse of hide-subscribe

/// A grid of pictures and movies laid out in rows and columns: the entries of one media stream,
/// a slice of it (its range) at a time. Its style (`KRDMediaGridStyle`) gives the column count,
/// spacing and captions. So far it is the model of a grid placed by the program: entries come in
/// through it, it keeps the placeholder state of template grids and fits itself into a region.
///
/// In an archive it is a "picture-matrix" element: the drawable's part, its range as a "range"
/// value, its stream as a child named after the stream's class, the set-aside samples of a
/// template grid as "placeholder-entries", and the attributes "entries-per-page" and (only when
/// set) "hide-subscribe". A grid read back shows its whole stream; one without a stream or a
/// range is no grid.
class KRDMediaGridInfo : public KRDDrawableInfo {
    TV_OBJECT(KRDMediaGridInfo)
public:
    /// The grid's margin between its bounds and its cells, on every side.
    static constexpr float kBorderThickness = 6.0f;
    /// The smallest picture box of a cell.
    static constexpr float kMinimumImageSide = 50.0f;
    /// How many entries a page of a new grid shows.
    static constexpr std::uint32_t kDefaultEntriesPerPage = 50;

    /// A grid over the range of the stream at the geometry in the style; none without a stream.
    static Ref<KRDMediaGridInfo> mediaGridForStream(KRDMutableArrayMediaStream* stream, Range range,
                                                    const KRDAffineGeometry* geometry, KRSStyle* style);

    const Class& preferredStyleClass() const override;
    std::int32_t graphicStyleType() const override { return 8; }
    int supportedStrokeTypes() const override { return 2; }

    KRDMutableArrayMediaStream* stream() const noexcept { return mStream.get(); }
    Range range() const noexcept { return mRange; }
    /// The range's length.
    std::uint32_t entryCount() const noexcept { return mRange.length; }
    /// The stream's entry at the range's location plus the index; none past the range.
    KRDMediaStreamEntryInfo* entryAtIndex(std::uint32_t index) const;
    std::uint32_t entriesPerPageCount() const noexcept { return mEntriesPerPage; }
    /// How many entries a page of a grid read without the attribute shows.
    static constexpr std::uint32_t kArchivedDefaultEntriesPerPage = 99;
    /// Whether the grid's page offers no subscription to its pictures.
    bool hidesSubscribe() const noexcept { return mHideSubscribe; }
    /// The samples a template grid set aside when real entries replaced them; none otherwise.
    const MutableArray* placeholderEntries() const noexcept { return mPlaceholderEntries.get(); }

    // Style values; a style without them is reported.
    /// "columnCount"; 0 counts as 1.
    std::uint32_t columnCount() const;
    /// "spacing"; 0 without.
    float spacing() const;

    /// How many more entries the stream takes.
    std::uint32_t maxInsertCount() const;
    /// Inserts the entries at the index of the range; the range grows by what was inserted, up to
    /// a page. Leaves the placeholder state first: real entries replace the samples.
    std::uint32_t insertEntries(const Array& entries, std::uint32_t index);
    /// Entries for the pictures among the objects (their captions in the style's caption layout),
    /// inserted at the index of the range; the number inserted.
    std::uint32_t insertPasteboardObjects(const Array& objects, std::uint32_t index);
    /// Removes the entries at the indexes of the range from the stream. A template grid emptied
    /// of the real entries that replaced its samples shows the samples again, as a placeholder.
    void removeEntriesAtIndexes(const IndexSet& indexes);
    bool isPlaceholder() const;
    void setIsPlaceholder(bool placeholder);

    /// The width part of the smallest size the grid may take: cells whose picture box is the
    /// smallest, with their spacing, and the border. Picture frames do not widen it yet.
    float minimumWidth() const;
    /// When the container is narrower than the grid but not narrower than its minimum width, the
    /// grid takes the container's width (its height is kept).
    void fitInContainerSize(Size size);

    /// The grid's own properties, then its stream's, then the drawable's.
    Ref<Object> valueForProperty(const QString& key) const override;
    /// Entries per page, subscription and the stream's properties register their undo on the
    /// drawable's undo manager; every change ends in the grid's change notification.
    void setValue(Ref<Object> value, const QString& key) override;
    bool showsAllEntries() const noexcept { return mShowAllEntries; }

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDMediaGridInfo();
    ~KRDMediaGridInfo() override;
    /// The common set-up of a new grid: the drawable's, then the stream and range.
    void initWithStream(KRDMutableArrayMediaStream* stream, Range range, const KRDAffineGeometry* geometry,
                        KRSStyle* style);

    /// The data manager that keeps the pictures of new entries: that of the document the grid is
    /// in, which only the program knows; none here.
    virtual KREDataManager* entriesDataManager() const { return nullptr; }

private:
    void pUnplaceholder();

    Ref<KRDMutableArrayMediaStream> mStream;
    Range mRange;
    std::uint32_t mEntriesPerPage = kDefaultEntriesPerPage;
    bool mHideSubscribe = false;
    bool mShowAllEntries = false;
    Ref<MutableArray> mPlaceholderEntries;
};
