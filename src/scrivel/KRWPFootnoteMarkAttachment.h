#pragma once

#include "KRWPAttachment.h"

/// The mark that opens a footnote's text in the footnote storage.
class KRWPFootnoteMarkAttachment : public KRWPAttachment {
    TV_OBJECT(KRWPFootnoteMarkAttachment)
public:
    static Ref<KRWPFootnoteMarkAttachment> make() { return Ref<KRWPFootnoteMarkAttachment>::adopt(new KRWPFootnoteMarkAttachment); }

protected:
    KRWPFootnoteMarkAttachment() = default;
    ~KRWPFootnoteMarkAttachment() override = default;
};
