#pragma once

#include "KRWPTypesetterFunctions.h"

#include "Object.h"
#include "Range.h"

#include <cstdint>

class Font;
class KRSStyle;
struct KRWPDrawingState;

/// How one underlined run of a line being drawn is underlined: its range, the number of lines,
/// whether by word, its baseline and the underline measures of its font. Neighbouring runs of
/// different fonts merge into one state, so that the line under them is one continuous line.
class KRWPUnderlineState : public Object {
    TV_OBJECT(KRWPUnderlineState)
public:
    /// Keeps range and count; with a count, also the by-word flag resolved over the styles, the
    /// font's measures for the drawing state's application kind and the baseline.
    static Ref<KRWPUnderlineState> create(Range range, const Font* font, const KRSStyle* const* styles,
                                          unsigned styleCount, std::uint32_t underlineCount,
                                          const KRWPDrawingState* drawingState, float baseline);

    Range range() const { return mRange; }
    bool byWord() const { return mByWord; }
    std::uint32_t count() const { return mCount; }
    float baseline() const { return mBaseline; }
    const KRWPAdornmentMetrics& metrics() const { return mMetrics; }

    /// Whether the next state continues this one: equal count and by-word flag, and its range
    /// starts where this one ends.
    bool canMergeWith(const KRWPUnderlineState* next) const;
    /// Takes in the next state: the range covers both, and the position, widths and baseline are
    /// the larger of the two.
    void mergeWith(const KRWPUnderlineState* next);

protected:
    KRWPUnderlineState() = default;
    ~KRWPUnderlineState() override = default;

private:
    Range mRange;
    bool mByWord = false;
    std::uint32_t mCount = 0;
    float mBaseline = 0;
    KRWPAdornmentMetrics mMetrics;
};
