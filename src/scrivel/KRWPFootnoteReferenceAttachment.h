#pragma once

#include "KRWPAttachment.h"

#include "WeakRef.h"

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
    /// Whether the mark shows the note's number; no custom marks exist, so every note is
    /// numbered.
    bool isAutoNumbered() const { return true; }
    /// The container of the note's text in the footnote layout manager, which keeps it; none
    /// before the note was laid out or once that manager dropped it.
    KRWPContainer* container() const;
    void setContainer(KRWPContainer* container);
    /// Whether the anchor lies in hidden text, so that no page shows the note.
    bool isHidden() const override { return mHidden; }
    void setIsHidden(bool hidden) { mHidden = hidden; }
    /// The name of the PDF destination the mark links to (the note's own mark in the footnote
    /// text); null until PDF anchors are computed.
    QString pdfLinkString() const { return mPDFLink; }
    void setPDFLinkString(const QString& name) { mPDFLink = name; }
    /// The mark's size in the font.
    Size sizeWithFont(const Font* font, KRWPContainer* container, std::uint32_t charIndex) const override;
    static Ref<KRWPFootnoteReferenceAttachment> make() { return Ref<KRWPFootnoteReferenceAttachment>::adopt(new KRWPFootnoteReferenceAttachment); }

protected:
    KRWPFootnoteReferenceAttachment() = default;
    ~KRWPFootnoteReferenceAttachment() override = default;

private:
    std::uint32_t mAutoNumber = 0;
    WeakRef<KRWPContainer> mContainer;
    bool mHidden = false;
    QString mPDFLink;
};
