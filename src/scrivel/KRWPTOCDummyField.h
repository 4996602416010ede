#pragma once

#include "KRWPSmartField.h"

#include "KRAXMLTypes.h"

#include <cstdint>

class KRWPStorageUnarchiver;

/// What older documents wrote for a table of contents: the "toc-compat" element, whose
/// paragraphs are read as ordinary text. No field stays over them.
class KRWPTOCDummyField : public KRWPSmartField {
    TV_OBJECT(KRWPTOCDummyField)
public:
    static Ref<KRWPTOCDummyField> create() { return Ref<KRWPTOCDummyField>::adopt(new KRWPTOCDummyField); }
    /// Appends the element's paragraphs at the reader's insertion index.
    static void compatibilityUnarchiveContentsInNode(xmlNodePtr node, KRWPStorageUnarchiver& storageUnarchiver,
                                                     std::uint32_t charIndex);

protected:
    KRWPTOCDummyField() = default;
    ~KRWPTOCDummyField() override = default;
};
