#include "KRWPEditChangeData.h"

#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPController.h"
#include "KRWPInsertionController.h"
#include "KRWPStorage.h"

#include "KRULog.h"

#include "Format.h"
#include "String.h"

namespace {

/// The edit kinds that undo passes to the controller's text listeners.
constexpr int kEditKindUndoRemovedText = 9;
constexpr int kEditKindUndoRestoredText = 10;

/// Tells the tables that keep no undo records of their own of a replacement, so that their runs
/// follow the characters; the others are put back by their own records.
template <class Hook>
void editPlaybackTellTables(KRWPStorage* storage, Hook hook)
{
    KRWPAttributeTableContainer* container = storage->attributeTableContainer();
    for (std::uint32_t t = 0; t < container->SlotCount(); ++t) {
        KRWPAttributeTable* table = container->TableAtIndex(t);
        if (table && !table->Properties().RecordsUndo())
            hook(table);
    }
}

} // namespace

KRWPEditChangeData::KRWPEditChangeData(KRWPStorage* storage, const QString& newString, Range range)
    : KRWPChangeData(kEditTransaction)
{
    if (!storage)
        return;
    m_instructionalText = storage->isPopulatedWithInstructionalText();
    const std::uint64_t length = storage->length();
    if (range.location > length || range.end() > length) {
        KRULog(1, "KRWPUndoTransaction: bad string range passed into constructor: %d %d", range.location,
               range.length);
        return;
    }
    m_insertionRange = {range.location, std::uint32_t(newString.size())};
    if (range.length > 0)
        m_deletedText = storage->string().mid(int(range.location), int(range.length));
}

KRWPEditChangeData::~KRWPEditChangeData() = default;

QString KRWPEditChangeData::Description() const
{
    return formatted("Edit: deletedText: %@ insertionRange: %d,%d", m_deletedText, m_insertionRange.location,
                     m_insertionRange.length);
}

void KRWPEditChangeData::SetObject(Object* object)
{
    auto* text = dynamic_cast<String*>(object);
    m_deletedText = text ? text->string() : QString();
}

void KRWPEditChangeData::PlayBack(KRWPController* controller)
{
    KRWPStorage* storage = controller ? controller->storage() : nullptr;
    if (!storage)
        return;
    const Range inserted = m_insertionRange;
    if (inserted.location != Range::NotFound && inserted.length > 0) {
        editPlaybackTellTables(storage, [&](KRWPAttributeTable* t) { t->WillReplaceCharactersInRange(inserted, nullptr, 0); });
        storage->pReplaceInternalCharacterStorageInRange(inserted, QString());
        editPlaybackTellTables(storage, [&](KRWPAttributeTable* t) { t->DidReplaceCharactersInRange(inserted, nullptr, 0); });
        storage->pMarkStatisticsChangedForRange({inserted.location, 0});
        if (KRWPInsertionController* insertion = controller->insertionController())
            insertion->clearInsertionStyle();
        controller->addToEditRange(inserted, -std::int32_t(inserted.length));
        controller->didDeleteTextRange(inserted, kEditKindUndoRemovedText);
    }
    if (inserted.location != Range::NotFound && !m_deletedText.isEmpty()) {
        const Range at{inserted.location, 0};
        const std::uint32_t n = std::uint32_t(m_deletedText.size());
        const auto* buffer = reinterpret_cast<const char16_t*>(m_deletedText.utf16());
        editPlaybackTellTables(storage, [&](KRWPAttributeTable* t) { t->WillReplaceCharactersInRange(at, buffer, n); });
        storage->pReplaceInternalCharacterStorageInRange(at, m_deletedText);
        editPlaybackTellTables(storage, [&](KRWPAttributeTable* t) { t->DidReplaceCharactersInRange(at, buffer, n); });
        const Range restored{inserted.location, n};
        storage->pMarkStatisticsChangedForRange(restored);
        controller->addToEditRange(restored, std::int32_t(n));
        controller->didAddTextRange(restored, kEditKindUndoRestoredText);
    }
    storage->setPopulatedWithInstructionalText(m_instructionalText);
}
