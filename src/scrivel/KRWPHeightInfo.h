#pragma once

/// The heights of one line, in points, as the typesetter measures them and the layout manager and
/// the line fragments exchange them. The descent is positive (below the baseline). The zero
/// record (all seven at 0) is what a value-initialised one holds.
struct KRWPHeightInfo {
    float mSpaceBefore = 0;
    /// The tallest inline drawable of the line, its baseline shift included.
    float mAttachmentHeight = 0;
    float mAscent = 0;
    float mDescent = 0;
    float mLeadingAbove = 0;
    float mLeadingBelow = 0;
    float mSpaceAfter = 0;

    bool operator==(const KRWPHeightInfo&) const = default;
};
