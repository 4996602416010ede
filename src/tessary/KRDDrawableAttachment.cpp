#include "KRDDrawableAttachment.h"

#include "KRDArchiving.h"
#include "KRDDrawableInfo.h"
#include "KRDDrawableRep.h"

#include "KRWPContainer.h"
#include "KRWPExternalTextWrap.h"
#include "KRWPTextStyleProperties.h"

#include "KRUAssert.h"

#include <algorithm>

#include "KRACommon.h"

TV_DEFINE_CLASS(KRDDrawableAttachment, KRWPAttachment)

Ref<KRDDrawableAttachment> KRDDrawableAttachment::create(KRDDrawableInfo* drawable)
{
    Ref<KRDDrawableAttachment> attachment = Ref<KRDDrawableAttachment>::adopt(new KRDDrawableAttachment);
    attachment->setDrawable(drawable);
    return attachment;
}

KRDDrawableAttachment::~KRDDrawableAttachment()
{
    // The drawable may outlive its attachment (an undo keeps it); it must not point at freed memory.
    if (m_drawable && m_drawable->owningAttachment() == this)
        m_drawable->setOwningAttachment(nullptr);
}

Object* KRDDrawableAttachment::drawable() const
{
    return m_drawable.get();
}

void KRDDrawableAttachment::setDrawable(KRDDrawableInfo* drawable)
{
    if (drawable == m_drawable.get())
        return;
    if (m_drawable && m_drawable->owningAttachment() == this)
        m_drawable->setOwningAttachment(nullptr);
    m_drawable = Ref<KRDDrawableInfo>::retain(drawable);
    if (m_drawable)
        m_drawable->setOwningAttachment(this);
}

xmlNsPtr KRDDrawableAttachment::extraInfoNamespaceForVersion(KRAVersion version)
{
    return version < KRA07MinimumDocumentVersion ? KRDObsoleteDrawableAttachmentNamespace : KeyrackNamespace;
}

const KRWPExternalTextWrap* KRDDrawableAttachment::textWrap() const
{
    // The value is held here so that the pointer handed out stays valid while the drawable's
    // style changes.
    m_textWrap = m_drawable ? objectCast<KRWPExternalTextWrap>(m_drawable->valueForProperty(KRWPExternalTextWrapProperty()))
                            : Ref<KRWPExternalTextWrap>();
    return m_textWrap.get();
}

bool KRDDrawableAttachment::isAnchored() const
{
    const KRWPExternalTextWrap* wrap = textWrap();
    return wrap && wrap->inlineWrapEnabled();
}

float KRDDrawableAttachment::wrapGutter() const
{
    const KRWPExternalTextWrap* wrap = textWrap();
    return wrap && wrap->inlineWrapEnabled() ? wrap->margin() : 0;
}

Size KRDDrawableAttachment::attachmentSize() const
{
    return m_drawable ? m_drawable->size() : Size{};
}

void KRDDrawableAttachment::scaleToMaximumSize(Size size, KRWPContainer*)
{
    if (!m_drawable)
        return;
    const Size current = m_drawable->size();
    if (current.width <= size.width && current.height <= size.height)
        return;
    if (!(current.width > 0) || !(current.height > 0))
        return;
    const float scale = std::min(size.width / current.width, size.height / current.height);
    if (!(scale > 0))
        return;
    m_drawable->setSize(Size{std::max(current.width * scale, 1.0f), std::max(current.height * scale, 1.0f)});
}

void KRDDrawableAttachment::scaleToAlmostMaximumSize(Size size, KRWPContainer* container, const Font*)
{
    if (isAnchored())
        size.width = std::max(size.width - 2 * wrapGutter(), 1.0f);
    scaleToMaximumSize(size, container);
}

Object* KRDDrawableAttachment::drawableRepForContainer(KRWPContainer*) const
{
    if (!m_rep && m_drawable)
        m_rep = m_drawable->createDrawableRep();
    return m_rep.get();
}

void KRDDrawableAttachment::setPosition(const Point& position, KRWPContainer* container, std::uint32_t)
{
    const KRWPLayoutManager* manager = container ? container->layoutManager() : nullptr;
    if (!manager) {
        KRU_FAIL("Container has no layout manager");
        return;
    }
    m_positions[manager] = position;
}

void KRDDrawableAttachment::clonePositionForPrinting(KRWPLayoutManager* from, KRWPLayoutManager* to)
{
    const auto found = m_positions.find(from);
    if (found != m_positions.end() && to)
        m_positions[to] = found->second;
}

Rect KRDDrawableAttachment::frameInContainer(KRWPContainer* container) const
{
    const KRWPLayoutManager* manager = container ? container->layoutManager() : nullptr;
    const auto found = m_positions.find(manager);
    if (!manager || found == m_positions.end())
        return Rect::zero();
    return Rect::make(found->second, attachmentSize());
}

Rect KRDDrawableAttachment::erasableBoundsInContainer(KRWPContainer* container, std::uint32_t) const
{
    const Rect frame = frameInContainer(container);
    if (frame.size.width <= 0 && frame.size.height <= 0)
        return frame;
    constexpr float kHandleRoom = 12;
    return Rect::makeXYWH(frame.origin.x - kHandleRoom, frame.origin.y - kHandleRoom, frame.size.width + 2 * kHandleRoom,
                          frame.size.height + 2 * kHandleRoom);
}

unsigned KRDDrawableAttachment::elementKind() const
{
    return m_drawable ? unsigned(m_drawable->elementKind()) : 0;
}

bool KRDDrawableAttachment::changeTrackingHasChanges() const
{
    return m_drawable && m_drawable->changeTrackingHasChanges();
}
