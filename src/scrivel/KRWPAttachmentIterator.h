#pragma once

#include "Object.h"
#include "Range.h"

#include <cstdint>

class KRWPAttachment;
class KRWPController;
class KRWPStorage;

/// Walks the attachments of a range of a controller's storage in character order. The
/// attachment table is read as it stands at each step.
class KRWPAttachmentIterator {
public:
    KRWPAttachmentIterator(KRWPController* controller, Range range);
    KRWPAttachmentIterator(KRWPStorage* storage, Range range);

    /// The next attachment and, when asked, its character index; none at the end.
    KRWPAttachment* nextAttachment(std::uint32_t* charIndex = nullptr);

private:
    KRWPStorage* m_storage = nullptr;
    Range m_attachmentIndexes{0, 0};
    std::uint32_t m_next = 0;
};
