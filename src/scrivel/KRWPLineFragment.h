#pragma once

#include "KRWPHeightInfo.h"

#include "Font.h"
#include "Geometry.h"
#include "Object.h"
#include "Range.h"

#include <cstdint>
#include <vector>

class KRWPAttachment;
class KRWPContainer;
class KRWPListLabel;
class KRWPParagraphStyle;
class KRSStyle;
class UserDefaults;
struct KRWPDrawingState;

/// One glyph position of a line. The x is measured from the container's frame origin; the offset
/// counts characters from the line's first one. A record "without glyph" has glyph 0xFFFF (or 0).
struct KRWPGlyphRecord {
    enum Flag : std::uint16_t {
        Whitespace = 0x01,
        Tab = 0x02,
        /// A paragraph-break marker or the end marker; neither has a glyph.
        Marker = 0x04,
        /// Stands for an attachment or a footnote mark.
        Placeholder = 0x08,
        Hidden = 0x10,
        ImposedWidth = 0x20,
    };
    static constexpr std::uint16_t NoGlyph = 0xFFFF;

    std::uint16_t glyph = NoGlyph;
    std::uint16_t flags = 0;
    float x = 0;
    std::uint32_t offset = 0;
    /// The substitute font this glyph is drawn in; null for the run's own font.
    Ref<Font> font;

    bool hasGlyph() const noexcept { return glyph != NoGlyph && glyph != 0; }
};

/// One laid-out line of a container: its characters, its box and heights, the positions of its
/// glyphs and its list label. The typesetter fills it, the layout manager places it (baseline,
/// bounds height), and caret, selection, hit-testing and drawing ask it for positions.
///
/// Geometry is in the container's coordinates, y growing downwards. The glyph vector, once the
/// typesetter has filled it, always ends with an end-marker record whose x is the end of the
/// text and whose offset is the line length; a line holding its paragraph's break character has a
/// break-marker record before it. The line owns its vector and retains its list label; it does
/// not own its partitioned attachment.
class KRWPLineFragment : public Object {
    TV_OBJECT(KRWPLineFragment)
public:
    enum Flag : std::uint32_t {
        PartitionedAttachment = 0x001,
        Hyphenated = 0x002,
        TruncatedOutline = 0x004,
        InlineAttachments = 0x008,
        AnchoredAttachments = 0x010,
        OnlyInlineDrawables = 0x020,
        TextShadow = 0x040,
        TrackedChanges = 0x080,
        OutlineAdornment = 0x100,
    };

    /// An empty line: no glyphs, no label, flags 0, the zero height record.
    static Ref<KRWPLineFragment> create();

    // Range.
    std::uint32_t startCharIndex() const { return mStartCharIndex; }
    void setStartCharIndex(std::uint32_t index) { mStartCharIndex = index; }
    std::uint32_t length() const { return mLength; }
    void setLength(std::uint32_t length) { mLength = length; }
    Range range() const { return {mStartCharIndex, mLength}; }
    void setRange(Range range)
    {
        mStartCharIndex = range.location;
        mLength = range.length;
    }
    /// The range, but of length 1 for a line that shows a piece of a partitioned attachment and
    /// holds no character of its own.
    Range rangeIncludingPartialPartitionedAttachment() const;

    // Flags.
    std::uint32_t flags() const { return mFlags; }
    void setFlags(std::uint32_t flags) { mFlags = flags; }
    bool isHyphenated() const { return mFlags & Hyphenated; }
    void setHyphenated(bool flag);
    bool containsPartitionedAttachment() const { return mFlags & PartitionedAttachment; }
    void setContainsPartitionedAttachment(bool flag);
    bool hasOutlineAdornment() const { return mFlags & OutlineAdornment; }

    // Place.
    /// The stored baseline to the nearest whole number, halfway values to the even one.
    float baseline() const;
    float unadjustedBaseline() const { return mBaseline; }
    void setBaseline(float baseline) { mBaseline = baseline; }
    /// `baseline` + descent.
    float contentBottom() const;
    /// The stored baseline + descent.
    float unadjustedContentBottom() const;
    const Rect& boundsRect() const { return mBoundsRect; }
    void setBoundsRect(const Rect& rect) { mBoundsRect = rect; }
    const Rect& erasableBounds() const { return mErasableBounds; }
    void setErasableBounds(const Rect& rect) { mErasableBounds = rect; }
    const KRWPHeightInfo& heightInfo() const { return mHeightInfo; }
    KRWPHeightInfo& heightInfo() { return mHeightInfo; }
    void setHeightInfo(const KRWPHeightInfo& info) { mHeightInfo = info; }
    Range truncatedRange() const { return mTruncatedRange; }
    void setTruncatedRange(Range range) { mTruncatedRange = range; }

    // Label and partitioned attachment.
    KRWPListLabel* listLabel() const { return mListLabel.get(); }
    void setListLabel(KRWPListLabel* label);
    KRWPAttachment* partitionedAttachment() const { return mPartitionedAttachment; }
    std::uint32_t partitionIndex() const { return mPartitionIndex; }
    /// Not retained.
    void setPartitionedAttachment(KRWPAttachment* attachment, std::uint32_t partitionIndex);

    // Glyphs.
    std::uint32_t glyphCount() const { return std::uint32_t(mGlyphVector.size()); }
    const std::vector<KRWPGlyphRecord>& glyphVector() const { return mGlyphVector; }
    std::vector<KRWPGlyphRecord>& glyphVector() { return mGlyphVector; }
    void setGlyphVector(std::vector<KRWPGlyphRecord> vector) { mGlyphVector = std::move(vector); }
    /// More than one record, and the one before the end marker is a marker.
    bool endsInBreakChar() const;
    /// Two records without glyph at x and x + width, for a line that shows an attachment piece.
    void createGlyphVectorForPartionedAttachmentAtPosition(float x, float width);

    // Heights.
    /// The height of a line with the record under the line-spacing mode and amount. A result not
    /// above 0 is reported ("bad lineheight") and still answered.
    static float heightForHeightInfo(const KRWPHeightInfo* info, int lineSpacingMode, float lineSpacingAmount,
                                     bool forLineHeightGuess, bool lineHasOnlyInlineDrawablesForQuiver);
    /// The distance from this line's top to the next line's top.
    float calculateOffsetForNextLine(int lineSpacingMode, float lineSpacingAmount) const;
    /// The same with the paragraph style's line spacing (relative 1 when it has none).
    float calculateOffsetForNextLine(const KRWPParagraphStyle* style) const;

    // Layout bookkeeping.
    /// Moves a right-aligned (1) or centred (2) line's glyphs for the width, then gives the
    /// bounds that width and shrinks the erasable width by the same amount (every alignment).
    void adjustGlyphsForAlignment(unsigned alignment, float lineWidth);
    /// Whether the other line, shifted by the character delta, would look different from this one.
    bool isDifferentFromLineFragment(const KRWPLineFragment* other, std::int32_t delta) const;
    /// Whether the rectangle's whole-point left or right edge differs from the bounds'.
    bool isPartialLine(const Rect& rect) const;

    // Positions and hit-testing (x in the container's parent's coordinates, frame x included).
    float pixelsForCharIndex(std::uint32_t index, const KRWPContainer* container) const;
    /// With bumpPastHyphen, the end of a hyphenated line lies past the hyphen; without
    /// allowPastLineBounds the answer stays left of the bounds' right edge.
    float pixelsForCharIndex(std::uint32_t index, const KRWPContainer* container, bool bumpPastHyphen,
                             bool allowPastLineBounds) const;
    /// The storage index under x. With allowNotFound, an x outside the glyphs answers
    /// `Range::NotFound`; with pastCenterGoesToNextChar the right half of a glyph answers the next
    /// character.
    std::uint32_t charIndexForPixels(float x, bool pastCenterGoesToNextChar, bool allowNotFound,
                                     const KRWPContainer* container) const;
    /// The record index of the glyph showing the storage index; the last record past the glyphs.
    std::uint32_t glyphIndexForCharIndex(std::uint32_t index) const;
    /// How many characters the glyph at the storage index shows.
    std::uint32_t characterCountOfGlyphAtCharIndex(std::uint32_t index) const;

    // Rectangles.
    Rect rectForLineRange(Range range, const KRWPContainer* container, bool includeSpaceAfter) const;
    /// The rectangle of the line's text, up to its break marker (or end).
    Rect textRect(const KRWPContainer* container) const;
    /// The ink bounds of the range's glyphs, widened by 1 on every side; the zero rectangle when
    /// no glyph has ink.
    Rect glyphRectForLineRange(Range range, const KRWPContainer* container) const;

    // Baselines.
    /// The baseline of the character, moved by superscript, subscript and baseline shift.
    float baselineAtCharIndex(std::uint32_t index, const KRWPContainer* container, bool forInsertionPoint) const;
    /// The lowest of those baselines over the range's character-style runs; never above `baseline`.
    float lowestBaselineInRange(Range range, const KRWPContainer* container) const;

    // List label.
    /// The zero rectangle without a text or image label.
    Rect labelRect(const KRWPContainer* container) const;
    /// A text label's glyphs within `labelRect`, on the label's baseline; other labels answer
    /// `labelRect`.
    Rect labelGlyphRect(const KRWPContainer* container) const;

    // Drawing. A container draws its lines one after the other with one drawing state.
    enum DrawFlag : std::uint32_t {
        DrawRunBackgrounds = 0x001,
        DrawText = 0x002,
        DrawAttachmentHandles = 0x004,
        DrawMisspelledWords = 0x008,
        DrawGrammarErrors = 0x010,
        /// The editing controller is active.
        DrawActive = 0x020,
        DrawAttachmentHighlights = 0x040,
        DrawLabelsOnEmptyParagraphs = 0x100,
        /// The line holds the insertion point (so an empty paragraph's label shows).
        DrawInsertionLine = DrawLabelsOnEmptyParagraphs,
    };
    /// The sizes of the dotted line under a misspelled word, in points.
    struct MisspellingMarkSizes {
        float dotHeight = 1.8f;
        float dotWidth = 2.5f;
        float dotStride = 4.0f;
    };
    /// The line's backgrounds, label, glyphs, adornments, marks and invisible characters, as the
    /// flags ask, in the drawing state's context (y growing downwards).
    void drawInRect(const Rect& rect, KRWPDrawingState* state, std::uint32_t flags);
    /// A line that shows a piece of a partitioned attachment: places the piece and lets it draw.
    void drawPartitionedAttachmentInRect(const Rect& rect, KRWPDrawingState* state, std::uint32_t flags);
    /// Whether the line must be clipped to the container, and to what.
    bool shouldClip(const KRWPDrawingState* state, std::uint32_t flags, Rect* rect) const;
    /// The underline states of the line's underlined runs into the drawing state, neighbours of
    /// equal count and by-word setting merged.
    void pCalculateUnderlineStates(KRWPDrawingState* state, const KRSStyle* paragraphStyle) const;
    void drawMisspelledWordMarkings(KRWPDrawingState* state) const;
    void drawGrammarErrorMarkings(KRWPDrawingState* state) const;
    /// Draws count lines of the thickness from x over the length, each two thicknesses below the
    /// one before, snapped to device pixels where the line is seen on screen.
    void drawAdornmentLineStartingAt(Point start, float length, float thickness, std::uint32_t count,
                                     const KRWPDrawingState* state) const;
    /// The built-in sizes, each replaced by the default of the same name ("spellDotHeight",
    /// "spellDotWidth", "spellDotStride") when that is a positive finite number; the stride is
    /// never below the dot width.
    static MisspellingMarkSizes misspellingMarkSizesFromDefaults(const UserDefaults& defaults);
    /// The sizes from the standard defaults, read once per process.
    static const MisspellingMarkSizes& misspellingMarkSizes();
    /// The font of the invisible-character symbols, or none when the library has none.
    static Font* invisibleFontRef();
    /// "InvisibleFontSize", 10 when 0 or absent.
    static float invisibleFontSize();

protected:
    KRWPLineFragment();
    ~KRWPLineFragment() override;

private:
    /// The advance of "-" in the storage's font at the index, at the container's text scale.
    float hyphenWidth(const KRWPContainer* container, std::uint32_t index) const;

    std::uint32_t mStartCharIndex = 0;
    std::uint32_t mLength = 0;
    std::uint32_t mFlags = 0;
    float mBaseline = 0;
    Rect mBoundsRect;
    Rect mErasableBounds;
    KRWPHeightInfo mHeightInfo;
    Ref<KRWPListLabel> mListLabel;
    KRWPAttachment* mPartitionedAttachment = nullptr;
    std::uint32_t mPartitionIndex = 0;
    std::vector<KRWPGlyphRecord> mGlyphVector;
    Range mTruncatedRange = Range::notFound();
};
