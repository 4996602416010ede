#include "KRWPAttachmentIterator.h"

#include "KRWPAttachment.h"
#include "KRWPController.h"
#include "KRWPStorage.h"

KRWPAttachmentIterator::KRWPAttachmentIterator(KRWPController* controller, Range range)
    : KRWPAttachmentIterator(controller ? controller->storage() : nullptr, range)
{
}

KRWPAttachmentIterator::KRWPAttachmentIterator(KRWPStorage* storage, Range range)
    : m_storage(storage)
{
    if (!m_storage || m_storage->attachmentCount() == 0)
        return;
    m_attachmentIndexes = m_storage->attachmentRangeForTextRange(range);
    m_next = m_attachmentIndexes.location;
}

KRWPAttachment* KRWPAttachmentIterator::nextAttachment(std::uint32_t* charIndex)
{
    // Entries that are no attachment (a bad table) are passed over.
    while (m_storage && m_next < m_attachmentIndexes.end()) {
        std::uint32_t at = Range::NotFound;
        Object* object = m_storage->attachmentAtAttachmentIndex(m_next++, &at);
        if (auto* attachment = dynamic_cast<KRWPAttachment*>(object)) {
            if (charIndex)
                *charIndex = at;
            return attachment;
        }
    }
    return nullptr;
}
