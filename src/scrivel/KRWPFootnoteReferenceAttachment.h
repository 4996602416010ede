#pragma once

#include "KRWPAttachment.h"

/// The footnote object anchored on a U+000E in the body text.
class KRWPFootnoteReferenceAttachment : public KRWPAttachment {
    TV_OBJECT(KRWPFootnoteReferenceAttachment)
public:
    std::uint32_t attributeTableType() const override { return 15; }
    /// The footnote's number as its mark shows it: the number layout gave it, else its place
    /// among the storage's footnotes, from 1; none outside a storage.
    QString markString() const;
    /// The number layout gives the footnote when the document numbers its footnotes on from a
    /// start; 0 for none.
    std::uint32_t autoNumber() const { return mAutoNumber; }
    void setAutoNumber(std::uint32_t number) { mAutoNumber = number; }
    /// The mark's size in the font.
    Size sizeWithFont(const Font* font, KRWPContainer* container, std::uint32_t charIndex) const override;
    static Ref<KRWPFootnoteReferenceAttachment> make() { return Ref<KRWPFootnoteReferenceAttachment>::adopt(new KRWPFootnoteReferenceAttachment); }

protected:
    KRWPFootnoteReferenceAttachment() = default;
    ~KRWPFootnoteReferenceAttachment() override = default;

private:
    std::uint32_t mAutoNumber = 0;
};
