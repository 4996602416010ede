#pragma once

#include "KRWPAttachment.h"

/// The footnote object anchored on a U+000E in the body text.
class KRWPFootnoteReferenceAttachment : public KRWPAttachment {
    TV_OBJECT(KRWPFootnoteReferenceAttachment)
public:
    std::uint32_t attributeTableType() const override { return 15; }
    /// The footnote's number as its mark shows it: its place among the storage's footnotes,
    /// from 1; none outside a storage.
    QString markString() const;
    /// The mark's size in the font.
    Size sizeWithFont(const Font* font, KRWPContainer* container, std::uint32_t charIndex) const override;
    static Ref<KRWPFootnoteReferenceAttachment> make() { return Ref<KRWPFootnoteReferenceAttachment>::adopt(new KRWPFootnoteReferenceAttachment); }

protected:
    KRWPFootnoteReferenceAttachment() = default;
    ~KRWPFootnoteReferenceAttachment() override = default;
};
