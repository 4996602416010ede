#pragma once

#include "KRWPHeightInfo.h"

#include "Geometry.h"
#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <vector>

class Array;
class Dictionary;
class Font;
class KRHyphenator;
class KRUTextServices;
class KRWPCharacterStyle;
class KRWPHyphenationExceptions;
class KRWPLayoutManager;
class KRWPStorage;
class KRWPTopicNumbers;
class TextLayoutStyle;
struct KRWPLayoutState;
struct KRWPLineParamBlock;

/// One style run of the paragraph set up: where it starts (paragraph-relative) and how many storage
/// characters it covers, its character style (none when character styles are ignored; not
/// retained), its font, its `KRWPStyleRunFlag`s and the text-layout service's style for it.
struct KRWPStyleRun {
    std::uint32_t mLocalStart = 0;
    std::uint32_t mLength = 0;
    KRWPCharacterStyle* mCharacterStyle = nullptr;
    Ref<Font> mFont;
    void* mUnused = nullptr;
    int mFlags = 0;
    Ref<TextLayoutStyle> mTweaveStyle;
};

/// Flags of a style run.
enum KRWPStyleRunFlag : int {
    /// An attachment's or a footnote mark's placeholder.
    kKRWPRunPlaceholder = 0x01,
    /// The reduced-size part of a small-caps run.
    kKRWPRunSmallCapsReduced = 0x02,
    kKRWPRunGlyphVariant = 0x04,
    kKRWPRunTextShadow = 0x08,
    kKRWPRunHidden = 0x10,
    kKRWPRunTrackedChange = 0x20,
    /// A run with any of these owns its service style (made for it); the others share the
    /// paragraph style's cached one.
    kKRWPRunOwnsStyleMask = 0x57,
};

/// Turns a storage's paragraphs into lines for a layout manager, one paragraph at a time. This
/// base keeps the per-storage options (ligatures, kerning, hyphenation), the paragraph buffers
/// and style-run table that the platform typesetter fills, and the running maximum of the
/// current line's font heights. Its paragraph methods do nothing: a layout manager that used the
/// base directly would get lines that consume no text. Main thread only.
class KRWPTypesetter : public Object {
    TV_OBJECT(KRWPTypesetter)
public:
    /// Makes the typesetter of a storage (the storage and the layout manager not retained).
    using Factory = Ref<KRWPTypesetter> (*)(KRWPStorage* storage, KRUTextServices* services,
                                            KRWPLayoutManager* layoutManager, int layoutConfigFlags);

    /// The class every layout manager makes its typesetter of: the platform typesetter once it
    /// has registered itself (`registerTypesetterClass`), else this base.
    static const Class& typesetterClass();
    /// An instance of `typesetterClass` for the storage.
    static Ref<KRWPTypesetter> makeTypesetter(KRWPStorage* storage, KRUTextServices* services,
                                              KRWPLayoutManager* layoutManager, int layoutConfigFlags);
    /// Called once by the platform typesetter's own unit when the library loads.
    static void registerTypesetterClass(const Class& typesetterClass, Factory factory);

    /// The base itself (subclasses are made through `makeTypesetter`).
    static Ref<KRWPTypesetter> create(KRWPStorage* storage, KRUTextServices* services, KRWPLayoutManager* layoutManager,
                                      int layoutConfigFlags);

    /// Whether paragraph styles build their service styles for the other engine: NO here.
    static bool useRunecraftTypesetter() { return useTypeweftTypesetter(); }

    /// The width of the words of the array (strings; other objects add nothing) drawn one after
    /// the other in the font of the attributes (the system font without one).
    static float measureWordsInString(const QString& string, const Dictionary* attributes, const Array* words);

    /// Whether text is set by the text-layout service's newer interface (attribute dictionaries)
    /// rather than its older one (style records). The older one sets it in this program: its
    /// style records carry the font a run was made from, which the typesetter reads back. One
    /// choice for the whole process; main thread only.
    static bool useTypeweftTypesetter();
    /// Changes the choice, for tests of both kinds of attributes.
    static void setUseTypeweftTypesetterForTesting(bool use);

    /// Sets `mInLayout`, clears `mParagraphSetUp` and keeps the flag.
    void beginLayout(bool ignoreCharacterStyles);
    /// Ends the set-up paragraph, if any, and clears `mInLayout`.
    void endLayout();
    bool inLayout() const { return mInLayout; }
    /// Whether a paragraph is set up, and which (storage indexes).
    bool paragraphSetUp() const { return mParagraphSetUp; }
    Range paragraphRange() const { return mParagraphRange; }

    // Overridden by the platform typesetter; the base versions do nothing.
    virtual void beginParagraphLayout(KRWPLayoutState* state, Size maxAttachmentSize, KRWPTopicNumbers* topicNumbers,
                                      int layoutFlags);
    virtual void endParagraphLayout();
    /// The storage index after the line; the base answers `state->mCharIndex` (nothing consumed).
    virtual std::uint32_t layoutLine(KRWPLayoutState* state, KRWPLineParamBlock* paramBlock);
    virtual void addLineForTable(std::uint32_t charIndex);
    virtual void backUpToTypesetterCharIndex(std::uint32_t typesetterCharIndex);

    KRWPStorage* storage() const { return mWPStorage; }
    int wpKind() const { return mWPKind; }
    KRUTextServices* services() const { return mServices; }
    KRWPLayoutManager* layoutManager() const { return mLayoutManager; }
    int layoutConfigFlags() const { return mLayoutConfigFlags; }
    bool allowLigatures() const { return mAllowLigatures; }
    bool noKerning() const { return mNoKerning; }
    bool hyphenateDocument() const { return mHyphenateDocument; }
    float hyphenationZone() const { return mHyphenationZone; }
    KRHyphenator* hyphenator() const { return mHyphenator; }
    KRWPHyphenationExceptions* hyphenationExceptions() const { return mHyphExceptions; }
    bool ignoresCharacterStyles() const { return mIgnoreCharacterStyles; }
    const KRWPHeightInfo& maxFontHeightInfo() const { return mMaxFontHeightInfo; }

    /// The application kind of this program's services, under which table cells and everything
    /// else are set without kerning.
    static std::uint32_t quiverApplicationKind();
    /// The kind of the family's word processor, which sets only its table cells without kerning.
    static std::uint32_t wordProcessorApplicationKind();

protected:
    KRWPTypesetter(KRWPStorage* storage, KRUTextServices* services, KRWPLayoutManager* layoutManager,
                   int layoutConfigFlags);
    ~KRWPTypesetter() override;

    KRWPStorage* mWPStorage = nullptr;
    int mWPKind = 0;
    KRUTextServices* mServices = nullptr;
    bool mHasTrackedChanges = false;
    KRWPLayoutManager* mLayoutManager = nullptr;
    int mLayoutConfigFlags = 0;
    bool mHangingPunctuation = false;
    bool mAllowLigatures = false;
    bool mNoKerning = false;
    bool mHyphenateDocument = false;
    float mHyphenationZone = 18;
    KRHyphenator* mHyphenator = nullptr;
    KRWPHyphenationExceptions* mHyphExceptions = nullptr;
    bool mInLayout = false;
    bool mIgnoreCharacterStyles = false;
    std::uint32_t mCharacterCount = 0;
    Range mParagraphRange;
    bool mParagraphSetUp = false;
    std::vector<char16_t> mTextBuffer;
    bool mHyphenate = false;
    bool mParEndsInBreakCharacter = false;
    bool mParEndsInSpecialBreak = false;
    std::uint32_t mRunCount = 0;
    std::uint32_t mMaxRunCount = 0;
    std::vector<KRWPStyleRun> mStyleRunArray;
    std::vector<std::uint32_t> mRunLengthArray;
    std::uint32_t mHiddenRangeCount = 0;
    std::uint32_t mMaxHiddenRangeCount = 0;
    std::vector<Range> mHiddenLocalRangeArray;
    Size mMaxAttachmentSize;
    float mLineWidth = 0;
    float mTabStart = 0;
    float mTabEnd = 0;
    KRWPHeightInfo mMaxFontHeightInfo;
    bool mLineFullJustified = false;
    float mHyphenWidthOnCurrentLine = 0;
};
