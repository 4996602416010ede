#include "KRWPNSAttributedStringAttachmentConversionDelegate.h"

#include "KRWPHyperlinkField.h"
#include "KRWPStorage.h"

#include "AttributedString.h"
#include "URL.h"

TV_DEFINE_CLASS(KRWPNSAttributedStringAttachmentConversionDelegate, Object)

KRWPAttributedStringAttributeDelegate::~KRWPAttributedStringAttributeDelegate() = default;

KRWPNSAttributedStringAttachmentConversionDelegate::~KRWPNSAttributedStringAttachmentConversionDelegate() = default;

Ref<KRWPNSAttributedStringAttachmentConversionDelegate>
KRWPNSAttributedStringAttachmentConversionDelegate::create(KRUTextServices* services, bool convertHyperlinks,
                                                           bool convertGraphicalAttachments)
{
    auto delegate = Ref<KRWPNSAttributedStringAttachmentConversionDelegate>::adopt(
        new KRWPNSAttributedStringAttachmentConversionDelegate);
    delegate->m_services = services;
    delegate->m_convertHyperlinks = convertHyperlinks;
    delegate->m_convertGraphicalAttachments = convertGraphicalAttachments;
    return delegate;
}

Ref<Object> KRWPNSAttributedStringAttachmentConversionDelegate::urlForHyperlinkField(KRWPHyperlinkField* field)
{
    if (!m_convertHyperlinks || !field || field->scheme() > 2)
        return nullptr;
    return URL::make(field->URL());
}

Ref<AttributedString>
KRWPNSAttributedStringAttachmentConversionDelegate::attachmentStringForGraphicalAttachment(Object* attachment)
{
    if (!m_convertGraphicalAttachments)
        return nullptr;
    return KRWPStorage::attachmentStringForGraphicalAttachment(attachment, m_services);
}
