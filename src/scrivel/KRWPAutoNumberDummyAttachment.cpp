#include "KRWPAutoNumberDummyAttachment.h"

#include "KRWPStorageUnarchiver.h"
#include "KRWPlibxmlUtils.h"

TV_DEFINE_CLASS(KRWPAutoNumberDummyAttachment, KRWPAttachment)

void KRWPAutoNumberDummyAttachment::compatibilityUnarchiveContentsInNode(xmlNodePtr node,
                                                                        KRWPStorageUnarchiver& storageUnarchiver,
                                                                        std::uint32_t charIndex)
{
    Q_UNUSED(charIndex);
    if (!node)
        return;
    const QString text = CreateTextContentFromElement(node);
    if (!text.isEmpty())
        storageUnarchiver.appendPlainTextString(text);
}
