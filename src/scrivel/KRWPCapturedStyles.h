#pragma once

#include "Object.h"
#include "Range.h"

#include <cstdint>

class KRSStyle;
class KRWPStorage;

/// The formatting of one paragraph (style, flags, level, and on request the layout style), taken
/// before an edit inserts a break so that the new paragraph can be given the same. The storage
/// must outlive it.
class KRWPCapturedStyles : public Object {
    TV_OBJECT(KRWPCapturedStyles)
public:
    /// None for no storage or the not-found index.
    static Ref<KRWPCapturedStyles> createWithParagraphStyle(KRWPStorage* storage, std::uint32_t charIndex);
    /// The same, with a copy of the layout style at the index added to its stylesheet.
    static Ref<KRWPCapturedStyles> createWithParagraphAndLayoutStyle(KRWPStorage* storage, std::uint32_t charIndex);

    KRSStyle* paragraphStyle() const { return mParagraphStyle.get(); }
    std::uint32_t paragraphFlags() const { return mParagraphFlags; }
    std::uint32_t paragraphLevel() const { return mParagraphLevel; }
    KRSStyle* layoutStyle() const { return mLayoutStyle.get(); }

    void disableParagraphFlag(std::uint32_t flags) { mParagraphFlags &= ~flags; }
    void reapplyAtCharIndex(std::uint32_t charIndex) { reapplyOverRange({charIndex, 1}); }
    /// Gives the paragraphs of the range the captured values, with change tracking off for the
    /// while: the new paragraph continues the old one and is no change of its own.
    void reapplyOverRange(Range range);

protected:
    KRWPCapturedStyles() = default;
    ~KRWPCapturedStyles() override;

private:
    static Ref<KRWPCapturedStyles> capture(KRWPStorage* storage, std::uint32_t charIndex, bool withLayoutStyle);

    KRWPStorage* mStorage = nullptr;
    Ref<KRSStyle> mParagraphStyle;
    std::uint32_t mParagraphFlags = 0;
    std::uint32_t mParagraphLevel = 0;
    Ref<KRSStyle> mLayoutStyle;
};
