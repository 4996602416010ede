#include "KRWPTOCDummyField.h"

#include "KRWPStorageUnarchiver.h"

TV_DEFINE_CLASS(KRWPTOCDummyField, KRWPSmartField)

void KRWPTOCDummyField::compatibilityUnarchiveContentsInNode(xmlNodePtr node, KRWPStorageUnarchiver& storageUnarchiver,
                                                             std::uint32_t charIndex)
{
    Q_UNUSED(charIndex);
    if (node)
        storageUnarchiver.appendParagraphsFromElement(node);
}
