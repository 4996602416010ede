#pragma once

#include "KRWPAttachment.h"

/// The mark that opens a footnote's text in the footnote storage.
class KRWPFootnoteMarkAttachment : public KRWPAttachment {
    TV_OBJECT(KRWPFootnoteMarkAttachment)
public:
    static Ref<KRWPFootnoteMarkAttachment> make() { return Ref<KRWPFootnoteMarkAttachment>::adopt(new KRWPFootnoteMarkAttachment); }

    /// The text the mark shows: the footnote's number or symbol.
    QString markString() const { return m_markString; }
    void setMarkString(const QString& string) { m_markString = string; }

protected:
    KRWPFootnoteMarkAttachment() = default;
    ~KRWPFootnoteMarkAttachment() override = default;

private:
    QString m_markString;
};
