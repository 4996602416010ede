#include "KRDDrawableAttachment.h"

#include "KRDArchiving.h"
#include "KRDDrawableInfo.h"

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
