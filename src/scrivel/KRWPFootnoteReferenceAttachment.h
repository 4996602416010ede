#pragma once

#include "KRWPAttachment.h"

/// The footnote object anchored on a U+000E in the body text.
class KRWPFootnoteReferenceAttachment : public KRWPAttachment {
    TV_OBJECT(KRWPFootnoteReferenceAttachment)
public:
    std::uint32_t attributeTableType() const override { return 15; }
    static Ref<KRWPFootnoteReferenceAttachment> make() { return Ref<KRWPFootnoteReferenceAttachment>::adopt(new KRWPFootnoteReferenceAttachment); }

protected:
    KRWPFootnoteReferenceAttachment() = default;
    ~KRWPFootnoteReferenceAttachment() override = default;
};
