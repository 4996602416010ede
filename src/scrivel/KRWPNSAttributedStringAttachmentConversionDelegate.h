#pragma once

#include "KRWPAttributedStringAttributeDelegate.h"

class KRUTextServices;

/// The export's default delegate: links of web, file and mail kind become link attributes, and
/// graphical attachments become pictures made through the text services.
class KRWPNSAttributedStringAttachmentConversionDelegate : public Object,
                                                           public KRWPAttributedStringAttributeDelegate {
    TV_OBJECT(KRWPNSAttributedStringAttachmentConversionDelegate)
public:
    static Ref<KRWPNSAttributedStringAttachmentConversionDelegate> create(KRUTextServices* services)
    {
        return create(services, true, true);
    }
    static Ref<KRWPNSAttributedStringAttachmentConversionDelegate> create(KRUTextServices* services,
                                                                          bool convertHyperlinks,
                                                                          bool convertGraphicalAttachments);

    bool answersURLForHyperlinkField() const override { return true; }
    /// The field's URL when links are converted and its kind is 2 or below.
    Ref<Object> urlForHyperlinkField(KRWPHyperlinkField* field) override;
    bool answersAttachmentStringForGraphicalAttachment() const override { return true; }
    Ref<AttributedString> attachmentStringForGraphicalAttachment(Object* attachment) override;

protected:
    KRWPNSAttributedStringAttachmentConversionDelegate() = default;
    ~KRWPNSAttributedStringAttachmentConversionDelegate() override;

private:
    KRUTextServices* m_services = nullptr;
    bool m_convertHyperlinks = true;
    bool m_convertGraphicalAttachments = true;
};
