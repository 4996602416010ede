#pragma once

#include "Object.h"

#include <cstdint>

class AttributedString;
class KRWPHyperlinkField;

/// What a storage's export to attributed strings asks of its caller. Every question is optional:
/// the export asks only those the delegate says it answers.
class KRWPAttributedStringAttributeDelegate {
public:
    virtual ~KRWPAttributedStringAttributeDelegate();

    virtual bool answersURLForHyperlinkField() const { return false; }
    /// The URL (a `URL` or a string) that the link attribute gets over the field; none leaves
    /// the text without a link.
    virtual Ref<Object> urlForHyperlinkField(KRWPHyperlinkField* field) { return nullptr; }

    virtual bool answersTextualEquivalentForGraphicalAttachment() const { return false; }
    /// The text that stands for the attachment, asked with the string built so far and the
    /// attachment character's place in it; none to ask on.
    virtual Ref<AttributedString> textualEquivalentForGraphicalAttachment(Object* attachment,
                                                                          const AttributedString& string,
                                                                          std::uint32_t index)
    {
        return nullptr;
    }

    virtual bool answersAttachmentStringForGraphicalAttachment() const { return false; }
    /// An attributed string that shows the attachment (a picture of it); none removes it.
    virtual Ref<AttributedString> attachmentStringForGraphicalAttachment(Object* attachment) { return nullptr; }
};
