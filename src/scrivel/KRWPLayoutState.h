#pragma once

#include "Geometry.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <limits>

class KRRStroke;
class KRWPAttachment;
class KRWPContainer;
class KRWPFrame;
class KRWPLayoutStyle;
class KRWPListStyle;
class KRWPPadding;
class KRWPParagraphStyle;
class KRWPStorage;
class KRWPTabs;
class Object;

/// Where a layout run stands: the storage and its counts, the paragraph, layout region, column
/// and container being filled, the paragraph's resolved settings, the typesetter's positions and
/// the page's footnote bookkeeping. It is a plain record, copied whole to save a layout position
/// and to go back to it; the objects it points at belong to the storage, its styles and the
/// layout manager, never to the record.
struct KRWPLayoutState {
    std::uint32_t mApplicationKind = 0;
    KRWPStorage* mStorage = nullptr;
    int mWPKind = 0;
    std::uint32_t mCharacterCount = 0;
    std::uint32_t mParagraphCount = 0;
    std::uint32_t mAttachmentCount = 0;
    std::uint32_t mFootnoteCount = 0;
    /// 0 footnotes at the foot of the page, other values end notes.
    int mFootnoteKind = 0;
    int mFootnoteNumbering = 0;
    bool mChangeBarsVisible = false;
    bool mOutlineMode = false;
    /// 1 when the outline shows one line per topic, else 0x7fffffff.
    std::uint32_t mOutlineLineTruncationCount = 0x7fffffff;
    /// The container's layout stops before this index; 0xFFFFFFFF when unlimited.
    std::uint32_t mMaxCharIndex = 0xFFFFFFFF;
    std::uint32_t mMaxAnchoredCharIndex = 0xFFFFFFFF;
    float mMaxAttachmentPosition = std::numeric_limits<float>::max();
    std::uint32_t mCharIndex = 0;
    std::uint32_t mAnchoredCharIndex = 0;
    std::uint32_t mParagraphIndex = 0;
    Range mParagraphRange;
    KRWPParagraphStyle* mParagraphStyle = nullptr;
    std::uint32_t mParLineCount = 0;
    std::uint32_t mContainerIndex = 0;
    KRWPContainer* mContainer = nullptr;
    /// The container's frame; none when it has none.
    KRWPFrame* mTextFrame = nullptr;
    bool mParagraphIsTOCForOutline = false;
    std::uint32_t mLayoutIndex = 0;
    KRWPLayoutStyle* mLayoutStyle = nullptr;
    Range mLayoutRange;
    KRWPPadding* mLayoutMargins = nullptr;
    KRWPPadding* mLayoutPadding = nullptr;
    std::uint32_t mColumnCount = 0;
    std::uint32_t mColumnIndex = 0;
    bool mShrinkTextToFit = false;
    /// Always false.
    bool mVerticalText = false;
    KRWPListStyle* mListStyle = nullptr;
    bool mParCollapseChildren = false;
    /// -1 for body text.
    int mRawOutlineLevel = -1;
    int mOutlineLevel = 0;
    int mMostRecentHeadingOutlineLevel = 0;
    std::uint32_t mListLevel = 0;
    float mLeftIndent = 0;
    float mRightIndent = 0;
    float mFirstLineIndent = 0;
    float mOutlineIndent = 0;
    float mListLevelIndent = 0;
    float mListLabelIndent = 0;
    float mTextIndent = 0;
    /// 0 multiple (of the line height), 1 at least, 2 exactly, 3 at most, 4 between (points).
    int mLineSpacingMode = 0;
    float mLineSpacingAmount = 1;
    float mParSpaceBefore = 0;
    float mParSpaceAfter = 0;
    bool mPreventWidows = false;
    bool mKeepLinesTogether = false;
    bool mKeepWithNext = false;
    bool mPrevParKeepWithNext = false;
    bool mHasLabel = false;
    bool mHyphenateParagraph = false;
    bool mPageBreakBefore = false;
    /// 0 none, 1 rule above, 2 rule below, 3 both, 4 box.
    int mParBorderType = 0;
    KRRStroke* mParStrokeProperty = nullptr;
    float mParRuleWidth = 0;
    float mParRuleOffset = 0;
    Object* mParFillProperty = nullptr;
    float mParStrokeWidth = 0;
    unsigned mAlignment = 0;
    KRWPTabs* mTabs = nullptr;
    float mDefaultTabStop = 0;
    QString mDecimalTabString;
    KRWPAttachment* mAttachmentBeingPaginated = nullptr;
    float mAttachmentPosition = 0;
    std::uint32_t mAttachmentPartitionIndex = 0;
    bool mParHasAttachments = false;
    bool mParHasFootnotes = false;
    std::uint32_t mTypesetterCharIndex = 0;
    std::uint32_t mHiddenRangeIndex = 0;
    std::uint32_t mInitialTypesetterCharIndex = 0;
    std::uint32_t mInitialHiddenRangeIndex = 0;
    bool mFirstLineOfParagraph = false;
    bool mIgnoreFirstLineIndent = false;
    /// Offered to the typesetter for the next line.
    Rect mLineFragmentRect;
    float mMaxAutoGrowWidth = 0;
    float mAnchoredLeftMinHeight = 0;
    float mAnchoredCenterMinHeight = 0;
    float mAnchoredRightMinHeight = 0;
    bool mNoSyncOnNextUnit = false;
    Rect mBodyRect;
    std::uint32_t mCurFootnoteIndex = 0;
    Range mPageFootnoteRange;
    float mPageTotalFootnoteHeight = 0;
    float mSpaceReservedForFootnotes = 0;
    std::uint32_t mFootnoteAutoNumber = 0;
    bool mFootnotesSubtractFromContainer = false;
    Range mWordForHyphenation = Range::notFound();
    std::uint32_t mHyphenCount = 0;
    /// Forced page relayouts caused by attachments (at most 30).
    std::uint32_t mAttachmentForceLayoutCount = 0;
    bool mHitAttachmentThatNeedsPageRelayout = false;
    bool mDelegateIsAddingContainers = false;
    bool mDisableMastersWrap = false;
    bool mLabelsOutOfSync = false;
    std::uint32_t mLabelsOutOfSyncContainerIndex = 0;
    float mLineBoundsRectHeightAdj = 0;
    Range mTruncatedRange = Range::notFound();
};
