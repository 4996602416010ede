#pragma once

#include "KRWPHeightInfo.h"

#include "Geometry.h"

#include <cstdint>

class KRWPLineFragment;
class KRWPTopicNumbers;

/// What the layout loop hands the typesetter with each line besides the layout state: the
/// container, the line's starting heights, and the empty line fragment to fill. The typesetter
/// writes the line's last character back.
struct KRWPLineParamBlock {
    Rect mContainerBounds;
    int mAutoSizeFlags = 0;
    int mLayoutFlags = 0;
    /// The run's running list numbers.
    KRWPTopicNumbers* mTopicNumbers = nullptr;
    Size mMaxAttachmentSize;
    /// In: the line's space before, leading above at the most negative float, the rest zero.
    KRWPHeightInfo mHeightInfo;
    /// The typesetter keeps the line's largest ascent plus leading above here.
    float mReserved = 0;
    bool mOverrideStyle = false;
    /// The typesetter must take at least one character, breaking inside a word if it has to.
    bool mFullWidth = false;
    /// A narrow span may stay empty.
    bool mMayStayEmpty = false;
    bool mUnused = false;
    KRWPLineFragment* mLineFragment = nullptr;
    float mUnusedFloats[2] = {0, 0};
    /// Out: the line's last character.
    std::uint16_t mLastCharacter = 0;
};
