#pragma once

#include "KRWPTypesetter.h"

#include "Geometry.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <vector>

class Dictionary;
class KRWPLineFragment;
class KRWPParagraphStyle;
class TextLayout;
struct KRWPGlyphRecord;

/// One word of a string measured by `KRWPTypeweaveTypesetter::measureWordsInString`: its range
/// (in) and where it starts and ends (out, points from the string start).
struct KRWPWordPosition {
    Range mWordRange;
    float mStartPosition = 0;
    float mEndPosition = 0;
};

/// The typesetter of every storage, on the text-layout service (`TextLayout`). It works one
/// paragraph at a time: `beginParagraphLayout` turns the paragraph into a typesetter text with
/// style runs and one service layout over it; each `layoutLine` decides where the next line ends
/// (width, tabs, words, hyphenation, outline truncation) and fills the line fragment's glyph
/// vector, alignment and heights.
///
/// Three index spaces meet here. A storage index counts the storage's characters; a local index
/// counts from the paragraph start; a typesetter index counts the typesetter text, in which each
/// hidden range (tracked deleted text that is hidden) is one U+00A0 and which otherwise runs
/// parallel to the paragraph without its final break character. Footnote marks are "a" in it,
/// attachments keep their U+FFFC, capitalised runs are rewritten, and tabs are spaces in centred,
/// right-aligned and outline paragraphs. Main thread only.
class KRWPTypeweaveTypesetter : public KRWPTypesetter {
    TV_OBJECT(KRWPTypeweaveTypesetter)
public:
    static Ref<KRWPTypeweaveTypesetter> create(KRWPStorage* storage, KRUTextServices* services,
                                               KRWPLayoutManager* layoutManager, int layoutConfigFlags);

    /// Sets up the paragraph of the state's `mParagraphRange` (ending one still set up). Layout
    /// flag 0x04 asks attachments to lay out their own text.
    void beginParagraphLayout(KRWPLayoutState* state, Size maxAttachmentSize, KRWPTopicNumbers* topicNumbers,
                              int layoutFlags) override;
    /// Frees the paragraph's layout, run styles and buffers; nothing without a paragraph.
    void endParagraphLayout() override;
    /// Lays out the line that starts at the state's `mCharIndex` into the block's line fragment
    /// and answers the storage index after it.
    std::uint32_t layoutLine(KRWPLayoutState* state, KRWPLineParamBlock* paramBlock) override;
    /// Ends a line at the storage index (a table's line consumes its attachment so).
    void addLineForTable(std::uint32_t charIndex) override;
    /// Clears the soft line breaks from the typesetter index on and sets one there, so that
    /// layout can resume at it.
    void backUpToTypesetterCharIndex(std::uint32_t typesetterCharIndex) override;

    /// The width of the string set in the attributes' font (the user font of 12 points without
    /// one) and kerning (as letter spacing); each word position, when given, gets where its
    /// range starts and ends. 0 when the service cannot set the string.
    static float measureWordsInString(const QString& string, const Dictionary* attributes,
                                      std::vector<KRWPWordPosition>* words);

    // What the paragraph set up looks like, for the layout loop and tests.
    TextLayout* textLayout() const { return mTextLayout.get(); }
    const std::vector<char16_t>& typesetterText() const { return mTypeweaveTextBuffer; }
    std::uint32_t typesetterCharCount() const { return mTypeweaveCharCount; }
    const std::vector<Range>& hiddenLocalRanges() const { return mHiddenLocalRangeArray; }
    const std::vector<KRWPStyleRun>& styleRuns() const { return mStyleRunArray; }
    const std::vector<std::uint32_t>& runLengths() const { return mRunLengthArray; }

    /// The characters the hidden ranges take out of a local range (each hidden range overlapping
    /// it, of overlap n, counts n − 1); `hiddenRangeIndex`, when given, gets the index of the first
    /// hidden range that starts at or after the range's end.
    std::uint32_t pCalculateHiddenTextInLocalRange(Range localRange, std::uint32_t* hiddenRangeIndex) const;
    std::uint32_t pLocalCharIndexFromTypesetterCharIndex(std::uint32_t typesetterCharIndex) const;
    std::uint32_t pTypesetterCharIndexFromLocalCharIndex(std::uint32_t localCharIndex) const;
    std::uint32_t pFootnoteCountInLocalRange(Range localRange) const;
    /// The last run that starts at or before the local index.
    std::uint32_t pFindFontRunIndexForLocalCharIndex(std::uint32_t localCharIndex) const;
    Font* pFindFontForLocalCharIndex(std::uint32_t localCharIndex) const;
    /// The break inside the word [a, max) that the Unicode line-break rules allow (for text
    /// beyond Latin-1 only); a when there is none.
    std::uint32_t pFindLineBreakInWord(std::uint32_t localStart, std::uint32_t localMaxCharIndex) const;
    /// The word around the local index, as the hyphenator sees words.
    Range pFindWordAtCharIndex(std::uint32_t localCharIndex, const KRWPLayoutState* state) const;

    /// How many words were sent to the shared hyphenator in this process, to show that a word
    /// without hyphenation points is not sent again.
    static std::uint32_t hyphenatorQueryCountForTesting();

protected:
    KRWPTypeweaveTypesetter(KRWPStorage* storage, KRUTextServices* services, KRWPLayoutManager* layoutManager,
                            int layoutConfigFlags);
    ~KRWPTypeweaveTypesetter() override;

private:
    // Paragraph set-up.
    std::uint32_t pAddRunAt(std::uint32_t storageIndex, KRWPLayoutState* state, class KRWPChangeRangeEnumerator& changes,
                            int layoutFlags, std::uint32_t* footnotesNumbered);
    void pAppendRun(KRWPStyleRun run, std::uint32_t typesetterLength, Ref<Object> object);
    void pChangeTextToUppercaseForTypesetterRange(Range typesetterRange);
    void pChangeTextToTitledForTypesetterRange(Range typesetterRange, Range localRange);
    void pChangeToSmallCapsForTypesetterRange(Range typesetterRange, Range localRange, std::uint32_t runIndex);
    void pRescaleAllAttachments(KRWPLayoutState* state);

    // Line breaking.
    void pSetUpTabArrayWithState(const KRWPLayoutState* state, float start, float end);
    int pHyphenateWordAtRange(Range word, KRWPLayoutState* state, std::uint32_t lineStart, std::uint32_t* lineEnd);
    std::uint32_t pTruncateLineAtCharIndex(std::uint32_t localEnd, std::uint32_t localStart, std::uint32_t typesetterStart);
    float pHyphenWidthAtLocalCharIndex(std::uint32_t localCharIndex) const;
    float pSpecialCharacterWidthAtLocalCharIndex(std::uint32_t localCharIndex, char16_t character) const;
    void pSetSoftBreak(std::uint32_t typesetterIndex);
    std::uint32_t pComposedCharacterEnd(std::uint32_t localCharIndex) const;
    /// Outline mode: ends the line at its ellipsis when it is the last line shown; answers whether
    /// it did.
    bool pApplyOutlineTruncation(KRWPLineFragment* line, KRWPLayoutState* state, std::uint32_t localStart,
                                 std::uint32_t* localEnd, std::uint32_t typesetterStart);
    /// Gives the first line of a labelled paragraph its label and moves the text start past it;
    /// false when the label does not fit and the line must stay empty.
    bool pSetUpListLabel(KRWPLineFragment* line, KRWPLayoutState* state, KRWPLineParamBlock* paramBlock, float x,
                         float* start, float end);
    void pAddListLabelToErasableBounds(KRWPLineFragment* line, KRWPLayoutState* state, const Rect& bounds,
                                       Rect* erasable) const;

    // Glyph vectors, alignment and heights.
    void pCreateGlyphVectorForLineFragment(KRWPLineFragment* line, KRWPLayoutState* state, Range localLineRange,
                                           Range typesetterRange, float start, float end);
    void pCreateGlyphVectorForEmptyLineFragment(KRWPLineFragment* line, bool breakChar, float position, float end);
    void pAdjustGlyphPositionsForLineFragment(KRWPLineFragment* line, std::uint32_t startGlyphIndex,
                                              std::uint32_t stopGlyphIndex, Range localLineRange,
                                              Range typesetterRange, std::uint32_t typesetterAdjustStartCharIndex,
                                              float start);
    void pAdjustGlyphVectorForLineFragment(KRWPLineFragment* line, KRWPLayoutState* state,
                                           KRWPLineParamBlock* paramBlock, Range localLineRange,
                                           Range typesetterRange, float start, float end);
    void pCreateFullJustifiedGlyphVectorForLineFragment(KRWPLineFragment* line, KRWPLayoutState* state,
                                                        KRWPLineParamBlock* paramBlock, Range localLineRange,
                                                        Range typesetterRange, float start, float end);
    void pCalcHeightInfo(KRWPLayoutState* state, KRWPLineParamBlock* paramBlock, Range localLineRange);
    Rect pCalcStyleRunsHeightInfo(KRWPLayoutState* state, KRWPLineParamBlock* paramBlock, const Rect& lineRect,
                                  std::uint32_t styleRunIndex, Range localLineRange);
    void pAdjustMaxHeightInfo(KRWPLineParamBlock* paramBlock, Font* font, const KRWPStyleRun* run);
    void pLayOutGlyphs(KRWPLineFragment* line, KRWPLayoutState* state, KRWPLineParamBlock* paramBlock,
                       Range localLineRange, Range typesetterRange, float start, float end);
    bool pTypesetterCharacterIsTab(std::uint32_t typesetterIndex) const;

    Ref<TextLayout> mTextLayout;
    std::vector<Ref<TextLayoutStyle>> mTweaveStyleArray;
    std::vector<char16_t> mTypeweaveTextBuffer;
    std::uint32_t mTypeweaveCharCount = 0;
    /// The attachment or footnote of each placeholder run, parallel to the runs.
    std::vector<Ref<Object>> mRunObjectArray;
    KRWPTopicNumbers* mTopicNumbers = nullptr;
    int mScalePercent = 100;
    KRWPParagraphStyle* mParagraphStyle = nullptr;
};
