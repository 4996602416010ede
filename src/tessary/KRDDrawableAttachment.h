#pragma once

#include "KRDContainer.h"

#include "KRAVersion.h"
#include "KRAXMLTypes.h"

#include "KRWPAttachment.h"
#include "KRWPDrawableAttachment.h"

#include <map>

class KRDDrawableInfo;
class KRDDrawableRep;
class KRWPLayoutManager;

/// The text attachment that places a drawable inside a text storage. It owns the drawable; the
/// drawable points back at it as its owning attachment without owning it.
///
/// Text layout sees it as a drawable attachment: it floats (text wraps around it) when the
/// drawable's text wrap has its inline wrap on, and it remembers where each layout manager
/// placed it.
class KRDDrawableAttachment : public KRWPAttachment, public KRDContainer, public KRWPDrawableAttachment {
    TV_OBJECT(KRDDrawableAttachment)
public:
    /// An attachment holding the drawable (or none yet).
    static Ref<KRDDrawableAttachment> create(KRDDrawableInfo* drawable = nullptr);

    Object* drawable() const override;
    KRDDrawableInfo* drawableInfo() const noexcept { return m_drawable.get(); }
    /// Takes the drawable, making itself the drawable's owning attachment; a drawable it held
    /// before is let go and no longer points here.
    void setDrawable(KRDDrawableInfo* drawable);

    /// Where a drawable in text keeps its extra attributes: the old `mw` namespace in documents
    /// before the seventh generation, else `kr`.
    static xmlNsPtr extraInfoNamespaceForVersion(KRAVersion version);

    /// Layout in text follows the drawable; the attachment itself keeps nothing of the change.
    void drawablePropertiesChanged(KRDDrawableInfo& drawable, const Set& properties) override {}

    // Layout in text.
    /// The drawable's value for "externalTextWrap", or none.
    const KRWPExternalTextWrap* textWrap() const override;
    /// Whether the drawable floats: its text wrap's inline wrap is on.
    bool isAnchored() const override;
    /// The gap a floating drawable keeps to text: its wrap margin; 0 when it does not float.
    float wrapGutter() const;
    /// The drawable's size.
    Size attachmentSize() const override;
    /// Shrinks the drawable, keeping its proportions, until it fits the size; never enlarges it.
    void scaleToMaximumSize(Size size, KRWPContainer* container) override;
    /// The same, after a floating drawable's width loses twice its gutter (at least 1 is left).
    void scaleToAlmostMaximumSize(Size size, KRWPContainer* container, const Font* font) override;
    /// The drawable's view, made on first request; the same for every container.
    Object* drawableRepForContainer(KRWPContainer* container) const override;
    /// Kept per layout manager of the container; a container without one is reported.
    void setPosition(const Point& position, KRWPContainer* container, std::uint32_t partition) override;
    /// The position placed by the first manager, when it placed one, becomes the second's.
    void clonePositionForPrinting(KRWPLayoutManager* from, KRWPLayoutManager* to) override;
    /// Where the container's layout manager placed it, at its size; the zero rectangle when that
    /// manager has not placed it.
    Rect frameInContainer(KRWPContainer* container) const override;
    /// The frame with room for the handles drawn around a selected drawable.
    Rect erasableBoundsInContainer(KRWPContainer* container, std::uint32_t partition) const override;
    unsigned elementKind() const override;
    bool changeTrackingHasChanges() const;

protected:
    KRDDrawableAttachment() = default;
    ~KRDDrawableAttachment() override;

private:
    Ref<KRDDrawableInfo> m_drawable;
    mutable Ref<KRDDrawableRep> m_rep;
    mutable Ref<KRWPExternalTextWrap> m_textWrap;
    std::map<const KRWPLayoutManager*, Point> m_positions;
};
