#pragma once

#include "KRWPAttachment.h"

#include "KRAXMLTypes.h"

#include <cstdint>

class KRWPStorageUnarchiver;

/// What older documents wrote for an auto-number: the "num-compat" element, read as the plain
/// text the number showed. Nothing of it stays in the text but that text.
class KRWPAutoNumberDummyAttachment : public KRWPAttachment {
    TV_OBJECT(KRWPAutoNumberDummyAttachment)
public:
    static Ref<KRWPAutoNumberDummyAttachment> create()
    {
        return Ref<KRWPAutoNumberDummyAttachment>::adopt(new KRWPAutoNumberDummyAttachment);
    }
    /// Appends the element's text at the reader's insertion index.
    static void compatibilityUnarchiveContentsInNode(xmlNodePtr node, KRWPStorageUnarchiver& storageUnarchiver,
                                                     std::uint32_t charIndex);

protected:
    KRWPAutoNumberDummyAttachment() = default;
    ~KRWPAutoNumberDummyAttachment() override = default;
};
