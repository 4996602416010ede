#include "KRWPAttachmentAttributeTable.h"

#include "KRWPAttachment.h"
#include "KRWPStorage.h"

#include "KRUAssert.h"

#include "String.h"

namespace {
bool attachmentTableSendsLifeCycle(Object* object)
{
    auto* attachment = dynamic_cast<KRWPAttachment*>(object);
    return attachment && attachment->doSendDocumentObjectLifeCycleMessages();
}
} // namespace

KRWPAttachmentAttributeTable::KRWPAttachmentAttributeTable(std::uint32_t type, std::uint32_t identifier,
                                                           KRWPStorage* storage)
{
    InitializeProperties(type, identifier, storage);
}

KRWPAttachmentAttributeTable::KRWPAttachmentAttributeTable(const KRWPAttachmentAttributeTable& other)
    : KRWPAttributeTable(other), m_attributes(other.m_attributes)
{
    for (std::uint32_t i = 0; i < Count(); ++i)
        AdjustUsageCount(i, +1);
    if (Properties().skipObjectNotifications)
        return;
    for (std::uint32_t i = 0; i < Count(); ++i) {
        auto* attachment = dynamic_cast<KRWPAttachment*>(Attributes().ObjectAtIndex(i));
        if (attachment && attachment->parentStorage() == Storage())
            attachment->setParentStorage(nullptr);
    }
}

KRWPAttachmentAttributeTable::~KRWPAttachmentAttributeTable()
{
    for (std::uint32_t i = 0; i < Count(); ++i) {
        if (auto* attachment = dynamic_cast<KRWPAttachment*>(Attributes().ObjectAtIndex(i)))
            attachment->cleanup(Storage());
    }
    for (std::uint32_t i = 0; i < Count(); ++i)
        AdjustUsageCount(i, -1);
}

std::uint32_t KRWPAttachmentAttributeTable::IndexOfFirstObjectToShiftRight(std::uint32_t c, std::uint32_t)
{
    return CharacterIndexToIndex(c);
}

void KRWPAttachmentAttributeTable::WillReplaceCharactersInRange(Range range, const char16_t*, std::uint32_t)
{
    if (BackupBreakMode() || range.length == 0)
        return;
    DeleteObjectsForRange(range);
    IncrementCharacterIndexesAtCharacterIndex(range.location + range.length, -std::int32_t(range.length));
}

void KRWPAttachmentAttributeTable::ScanForNewMarkers(Range range, const char16_t* buffer, std::uint32_t newLength)
{
    if (!buffer)
        return;
    const char16_t anchor = Properties().type == kFootnoteAttachmentTable ? char16_t(0x0E) : char16_t(0xFFFC);
    for (std::uint32_t i = 0; i < newLength; ++i) {
        if (buffer[i] == anchor)
            AddObjectAndEndObjectForRange(kPlaceholderStringValue(), nullptr, {range.location + i, 0}, true, false);
    }
}

void KRWPAttachmentAttributeTable::DidAddObjectAtCharacterIndex(Object* object, std::uint32_t)
{
    auto* attachment = dynamic_cast<KRWPAttachment*>(object);
    KRU_CASSERT(attachment, "Bad attachment.");
    if (!attachment || !Storage())
        return;
    if (Properties().type == kFootnoteAttachmentTable)
        Storage()->setFootnoteAddedOrRemovedSinceLayout(true);
    attachment->setParentStorage(Storage());
    attachment->didAddToStorage(Storage());
    if (attachment->doSendDocumentObjectLifeCycleMessages())
        Storage()->markObjectAsAdded(object);
}

void KRWPAttachmentAttributeTable::WillRemoveObjectAtIndex(Object* object, std::uint32_t)
{
    auto* attachment = dynamic_cast<KRWPAttachment*>(object);
    if (!attachment || !Storage())
        return;
    attachment->willRemoveFromStorage(Storage());
    if (attachment->doSendDocumentObjectLifeCycleMessages())
        Storage()->markObjectAsRemoved(object);
    if (Properties().type == kFootnoteAttachmentTable)
        Storage()->setFootnoteAddedOrRemovedSinceLayout(true);
}

void KRWPAttachmentAttributeTable::SendWillBeAddedToDocumentToObject(Object* object)
{
    if (attachmentTableSendsLifeCycle(object))
        KRWPAttributeTable::SendWillBeAddedToDocumentToObject(object);
}

void KRWPAttachmentAttributeTable::SendWillBeRemovedFromDocumentToObject(Object* object)
{
    if (attachmentTableSendsLifeCycle(object))
        KRWPAttributeTable::SendWillBeRemovedFromDocumentToObject(object);
}
