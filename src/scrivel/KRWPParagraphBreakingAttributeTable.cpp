#include "KRWPParagraphBreakingAttributeTable.h"

#include "KRWPAttributeTableContainer.h"
#include "KRWPGhostTextField.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"
#include "KRWPStorage.h"

#include "KRUAssert.h"

#include "Null.h"
#include "String.h"

namespace {
bool paragraphBreakingTableBreaksAt(char16_t c, std::uint32_t type)
{
    switch (type) {
    case kSectionTable:
        return c == 0x04;
    case kLayoutStyleTable:
        return c == 0x04 || c == 0x07;
    default:
        return KRWPIsBreakCharacter(c);
    }
}

std::uint32_t paragraphBreakingBackupType(std::uint32_t type)
{
    return type == kSectionTable       ? kSectionBackupTable
           : type == kLayoutStyleTable ? kLayoutStyleBackupTable
                                       : kParagraphBackupTable;
}
} // namespace

KRWPParagraphBreakingAttributeTable::KRWPParagraphBreakingAttributeTable(std::uint32_t type, std::uint32_t identifier,
                                                                         KRWPStorage* storage)
{
    InitializeProperties(type, identifier, storage);
}

KRWPParagraphBreakingAttributeTable::KRWPParagraphBreakingAttributeTable(
    const KRWPParagraphBreakingAttributeTable& other)
    : KRWPAttributeTable(other),
      m_attributes(other.m_attributes),
      m_paragraphRangeBefore(other.m_paragraphRangeBefore),
      m_characterCountBefore(other.m_characterCountBefore),
      m_fieldsSaved(other.m_fieldsSaved),
      m_savedFlags(other.m_savedFlags),
      m_savedLevel(other.m_savedLevel),
      m_overrideStyle(other.m_overrideStyle)
{
    for (std::uint32_t i = 0; i < Count(); ++i)
        AdjustUsageCount(i, +1);
}

KRWPParagraphBreakingAttributeTable::~KRWPParagraphBreakingAttributeTable()
{
    for (std::uint32_t i = 0; i < Count(); ++i)
        AdjustUsageCount(i, -1);
}

std::uint32_t KRWPParagraphBreakingAttributeTable::FlagsAtIndex(std::uint32_t i) const
{
    const KRWPParagraphAttribute* record = ParagraphAttributeAtIndex(i);
    return record ? record->flags : 0;
}

std::uint32_t KRWPParagraphBreakingAttributeTable::LevelAtIndex(std::uint32_t i) const
{
    const KRWPParagraphAttribute* record = ParagraphAttributeAtIndex(i);
    return record ? record->level : 0;
}

std::uint32_t KRWPParagraphBreakingAttributeTable::BackupBreakAtIndex(std::uint32_t i) const
{
    const KRWPParagraphAttribute* record = ParagraphAttributeAtIndex(i);
    return record ? record->backupBreak : 0;
}

bool KRWPParagraphBreakingAttributeTable::CanInsertStatistics() const
{
    return Properties().type == kParagraphTable && Storage() && Storage()->statisticsTrackingDepth() == 2;
}

const KRWPStatistics* KRWPParagraphBreakingAttributeTable::StatisticsAtIndex(std::uint32_t i, std::uint32_t* stamp)
{
    const KRWPParagraphAttribute* record = ParagraphAttributeAtIndex(i);
    if (!record)
        return nullptr;
    if (stamp)
        *stamp = record->statisticsStamp;
    return record->statistics.get();
}

void KRWPParagraphBreakingAttributeTable::SetStatisticsAtIndex(std::uint32_t i, bool has, const KRWPStatistics* block,
                                                               std::uint32_t stamp)
{
    KRWPParagraphAttribute* record = ParagraphAttributeAtIndex(i);
    if (!record)
        return;
    record->statistics = has && block ? std::make_unique<KRWPStatistics>(*block) : nullptr;
    record->statisticsStamp = stamp;
}

void KRWPParagraphBreakingAttributeTable::InvalidateStatisticsWithStart(std::uint32_t first, std::uint32_t last)
{
    for (std::uint32_t i = first; i <= last && i < Count(); ++i) {
        KRWPParagraphAttribute* record = ParagraphAttributeAtIndex(i);
        if (record->statistics)
            record->statistics->valid = false;
        record->statisticsStamp = 0xFFFFFFFF;
    }
}

void KRWPParagraphBreakingAttributeTable::ResetStatistics(bool resetStamps)
{
    for (std::uint32_t i = 0; i < Count(); ++i) {
        KRWPParagraphAttribute* record = ParagraphAttributeAtIndex(i);
        record->statistics.reset();
        if (resetStamps)
            record->statisticsStamp = 0xFFFFFFFF;
    }
}

std::unique_ptr<KRWPAttribute> KRWPParagraphBreakingAttributeTable::NewAttribute(std::uint32_t offset,
                                                                                 Object* object) const
{
    auto record = std::make_unique<KRWPParagraphAttribute>(offset, Ref<Object>::retain(object));
    if (CanInsertStatistics())
        record->statistics = std::make_unique<KRWPStatistics>();
    return record;
}

std::unique_ptr<KRWPAttribute> KRWPParagraphBreakingAttributeTable::NewAttribute(const KRWPAttribute* record) const
{
    if (!record) {
        KRU_CFAIL("Bad attribute.");
        return nullptr;
    }
    auto copy = std::make_unique<KRWPParagraphAttribute>(*static_cast<const KRWPParagraphAttribute*>(record));
    if (!CanInsertStatistics())
        copy->statistics.reset();
    else if (!copy->statistics)
        copy->statistics = std::make_unique<KRWPStatistics>();
    return copy;
}

void KRWPParagraphBreakingAttributeTable::ReplaceAttributeAtIndex(std::unique_ptr<KRWPAttribute> record,
                                                                  std::uint32_t i)
{
    ReplaceAttributeAtIndex(std::move(record), i, false);
}

void KRWPParagraphBreakingAttributeTable::ReplaceAttributeAtIndex(std::unique_ptr<KRWPAttribute> record,
                                                                  std::uint32_t i, bool keepFields)
{
    if (!record || !record->object) {
        KRU_CFAIL("Bad object.");
        return;
    }
    if (i < Count() && Attributes().AttributeAtIndex(i) == record.get())
        return;
    const bool restoreFields = Properties().type == kParagraphTable && !keepFields && i < Count();
    const std::uint32_t flags = restoreFields ? FlagsAtIndex(i) : 0;
    const std::uint32_t level = restoreFields ? LevelAtIndex(i) : 0;
    KRWPAttributeTable::ReplaceAttributeAtIndex(std::move(record), i);
    if (restoreFields && (flags != 0 || level != 0))
        SetFlagsAndLevelAndBackupBreak(i, flags, level, 0, false);
}

bool KRWPParagraphBreakingAttributeTable::CaptureRemovedObjectAtIndex(std::uint32_t) const
{
    return Properties().type == kSectionTable;
}

void KRWPParagraphBreakingAttributeTable::DidAddObjectAtCharacterIndex(Object* object, std::uint32_t)
{
    const std::uint32_t type = Properties().type;
    if (type == kSectionTable) {
        if (Storage() && Storage()->doesSkipSections())
            return;
        auto* section = dynamic_cast<KRWPSection*>(object);
        KRU_CASSERT(section, "KRWPattributeTable::didAddObject: bad section.");
        if (section)
            section->didAddToStorage(Storage());
        return;
    }
    if (type == kLayoutStyleTable) {
        auto* layout = dynamic_cast<KRWPLayoutStyle*>(object);
        KRU_CASSERT(layout, "KRWPattributeTable::didAddObject: bad layout style.");
        if (layout)
            layout->didAddToStorage(Storage());
    }
}

void KRWPParagraphBreakingAttributeTable::DidRemoveObjectAtIndex(Object* object, std::uint32_t)
{
    if (Properties().type != kSectionTable)
        return;
    auto* section = dynamic_cast<KRWPSection*>(object);
    KRU_CASSERT(section, "KRWPattributeTable::didRemoveObject: bad section.");
    if (section)
        section->didRemoveFromStorage(Storage());
}

bool KRWPParagraphBreakingAttributeTable::CanCaptureBreakStyleAtRear(Range range)
{
    if (CaptureBreaksAtRear())
        return true;
    if (Properties().type != kParagraphTable || !Storage())
        return false;
    KRWPStorage* storage = Storage();
    const std::uint32_t L = range.location;
    const std::uint32_t N = range.length;
    const std::uint32_t E = L + N;
    const std::uint32_t topicFlags = storage->deletingTopicFlags();
    auto breakBeforeEnd = [&] { return E > 0 && KRWPIsBreakCharacter(storage->characterAtIndex(E - 1)); };
    if (KRWPAttributeTable* fields = AttributeTableFromStorage(storage, kSmartFieldTable)) {
        Range fieldRange;
        Object* field = fields->ObjectAtCharacterIndex(L, &fieldRange);
        if (dynamic_cast<KRWPGhostTextField*>(field) && fieldRange == range && N > 0 && !breakBeforeEnd())
            return false;
    }
    if (!(topicFlags & 1))
        return true;
    return breakBeforeEnd() && storage->characterAtIndex(E - 1) != 0x0B && !(topicFlags & 2) && N > 0;
}

void KRWPParagraphBreakingAttributeTable::WillReplaceCharactersInRange(Range range, const char16_t*, std::uint32_t)
{
    const std::uint32_t type = Properties().type;
    const std::uint32_t L = range.location;
    const std::uint32_t N = range.length;
    const std::uint32_t E = L + N;
    if (BackupBreakMode()) {
        const std::uint32_t atEnd = FindIndexMatchingCharacterIndex(E);
        if (atEnd == kNotFoundIndex)
            return;
        KRWPAttributeTableContainer* container = GetAttributeTableContainer();
        if (!container) {
            KRU_CFAIL("No attribute container.");
            return;
        }
        KRWPAttributeTable* backup =
            container->CreateAttributeTableOfType(paragraphBreakingBackupType(type), Storage());
        if (backup) {
            Ref<Object> object = Ref<Object>::retain(Attributes().ObjectAtIndex(atEnd));
            backup->AddObjectAtCharacterIndex(object.get(), L);
            if (type == kParagraphTable && Storage()) {
                const std::uint32_t backupRun = backup->FindIndexMatchingCharacterIndex(L);
                if (backupRun != kNotFoundIndex)
                    backup->SetFlagsAndLevelAndBackupBreak(backupRun, FlagsAtIndex(atEnd), LevelAtIndex(atEnd),
                                                           Storage()->characterAtIndex(L), false);
            }
        }
        DeleteObjectsForRange({E, 1});
        return;
    }
    if (type == kParagraphTable) {
        ObjectAtCharacterIndex(L, &m_paragraphRangeBefore);
        m_characterCountBefore = CharacterCount();
    }
    if (N == 0)
        return;
    const std::uint32_t a = CharacterIndexToEffectiveIndex(L);
    const std::uint32_t b = CharacterIndexToEffectiveIndex(E);
    if (a != kNotFoundIndex && a + 1 < Count() && OffsetAtIndex(a + 1) <= E) {
        if (OffsetAtIndex(a) == L) {
            const bool takeNext = CanCaptureBreakStyleAtRear(range) && b != kNotFoundIndex;
            const std::uint32_t surviving = takeNext ? b : a;
            SetOverrideObject(Ref<Object>::retain(Attributes().ObjectAtIndex(surviving)));
            if (type == kParagraphTable) {
                m_savedFlags = FlagsAtIndex(surviving);
                m_savedLevel = LevelAtIndex(surviving);
                m_fieldsSaved = true;
            }
        }
        if (FindIndexMatchingCharacterIndex(E) != kNotFoundIndex)
            DeleteObjectsForRange({E, 1});
        DeleteObjectsForRange(range);
    }
    IncrementCharacterIndexesAtCharacterIndex(E, -std::int32_t(N));
}

void KRWPParagraphBreakingAttributeTable::DidReplaceCharactersInRange(Range range, const char16_t* buffer,
                                                                      std::uint32_t newLength)
{
    if (BackupBreakMode()) {
        ScanForNewMarkers(range, buffer, newLength);
        ClearEditState();
        return;
    }
    const std::uint32_t L = range.location;
    if (newLength > 0)
        IncrementCharacterIndexesAtCharacterIndex(L, std::int32_t(newLength));
    if (OverrideObject()) {
        Ref<Object> override = Ref<Object>::retain(OverrideObject());
        SetOverrideObject(nullptr);
        AddObjectForRange(override.get(), {L, newLength > 0 ? newLength : 1});
        if (m_fieldsSaved) {
            const std::uint32_t run = CharacterIndexToEffectiveIndex(L);
            if (run != kNotFoundIndex)
                SetFlagsAndLevelAndBackupBreak(run, m_savedFlags, m_savedLevel, BackupBreakAtIndex(run), false);
        }
    }
    if (newLength > 0)
        ScanForNewMarkers(range, buffer, newLength);
    ClearEditState();
}

void KRWPParagraphBreakingAttributeTable::ClearEditState()
{
    SetOverrideObject(nullptr);
    m_overrideStyle = nullptr;
    m_fieldsSaved = false;
    m_savedFlags = m_savedLevel = 0;
    m_paragraphRangeBefore = {kNotFoundIndex, 0};
}

bool KRWPParagraphBreakingAttributeTable::IsBreakOfKind(char16_t c) const
{
    return paragraphBreakingTableBreaksAt(c, Properties().type);
}

void KRWPParagraphBreakingAttributeTable::ScanForNewMarkers(Range range, const char16_t* buffer,
                                                            std::uint32_t newLength)
{
    const std::uint32_t type = Properties().type;
    if (!buffer || (type != kParagraphTable && type != kSectionTable && type != kLayoutStyleTable))
        return;
    const bool backupMode = BackupBreakMode();
    if (backupMode && (range.length != 1 || newLength != 1 || !Storage())) {
        KRU_CFAIL("Can only backup one break char at a time");
        return;
    }
    const std::uint32_t L = range.location;
    for (std::uint32_t i = 0; i < newLength; ++i) {
        const char16_t c = buffer[i];
        if (!IsBreakOfKind(c))
            continue;
        Ref<Object> object;
        std::uint32_t flags = 0;
        std::uint32_t level = 0;
        if (backupMode) {
            KRWPAttributeTable* backup = AttributeTableFromStorage(Storage(), paragraphBreakingBackupType(type));
            const std::uint32_t run = backup ? backup->FindIndexMatchingCharacterIndex(L) : kNotFoundIndex;
            if (run != kNotFoundIndex) {
                object = Ref<Object>::retain(backup->Attributes().ObjectAtIndex(run));
                flags = backup->FlagsAtIndex(run);
                level = backup->LevelAtIndex(run);
                backup->DeleteObjectsForRange({L, 1});
            }
        }
        if (!object && type == kParagraphTable && m_overrideStyle)
            object = m_overrideStyle;
        if (!object && type == kParagraphTable) {
            const std::uint32_t current = CharacterIndexToEffectiveIndex(L);
            object = Ref<Object>::retain(current == kNotFoundIndex ? nullptr : ObjectAtIndex(current));
            KRWPStorage* storage = Storage();
            const bool atParagraphEnd = m_paragraphRangeBefore.location != kNotFoundIndex &&
                                        (m_paragraphRangeBefore.end() == std::uint64_t(L) + 1 ||
                                         L >= m_characterCountBefore);
            auto* style = dynamic_cast<KRWPParagraphStyle*>(object.get());
            if (style && storage && !storage->sourceIsStorage() && !(storage->storageStatusFlags() & 0x800) &&
                atParagraphEnd) {
                if (Ref<Object> following = style->valueForProperty(KRWPFollowingParagraphStyleProperty());
                    following && !isNullObject(following.get()))
                    object = following;
            }
            if (current != kNotFoundIndex) {
                flags = FlagsAtIndex(current) & 6;
                level = LevelAtIndex(current);
            }
        } else if (!object && type == kSectionTable) {
            object = Ref<Object>::retain(kPlaceholderStringValue());
        } else if (!object && type == kLayoutStyleTable) {
            Object* current = ObjectAtCharacterIndex(L, nullptr);
            if (c == 0x04 && current && !isNullObject(current))
                object = Storage() && Storage()->isInUndo() ? Ref<Object>::retain(current) : current->copy();
            if (!object)
                object = Ref<Object>::retain(kPlaceholderStringValue());
        }
        if (!object) {
            KRU_CFAIL("KRWPAttributeTablePrivate::scanForNewMarkers: false paragraph object.");
            object = Ref<Object>::retain(NullValue());
        }
        const std::uint32_t start = L + i + 1;
        AddObjectAndEndObjectForRange(object.get(), nullptr, {start, 0}, true, false);
        if (type == kParagraphTable) {
            const std::uint32_t run = FindIndexMatchingCharacterIndex(start);
            if (run != kNotFoundIndex)
                SetFlagsAndLevel(run, flags, level, false);
        }
    }
}

std::uint32_t KRWPParagraphBreakingAttributeTable::NextParagraphBreakFromCharIndex(std::uint32_t c)
{
    if (Count() == 0)
        return kNotFoundIndex;
    const std::uint32_t e = CharacterIndexToEffectiveIndex(c + 1);
    const std::uint32_t next = e == kNotFoundIndex ? 0 : e + 1;
    if (next >= Count())
        return kNotFoundIndex;
    const std::uint32_t answer = OffsetAtIndex(next) - 1;
    if (Storage() && !KRWPIsBreakCharacter(Storage()->characterAtIndex(answer)))
        KRU_CFAIL("Bad result from KRWPParagraphBreakingAttributeTable::NextParagraphBreakFromCharIndex()");
    return answer;
}

std::uint32_t KRWPParagraphBreakingAttributeTable::PrevParagraphBreakFromCharIndex(std::uint32_t c)
{
    if (Count() == 0)
        return kNotFoundIndex;
    const std::uint32_t e = CharacterIndexToEffectiveIndex(c);
    if (e == kNotFoundIndex || e == 0)
        return kNotFoundIndex;
    const std::uint32_t answer = OffsetAtIndex(e) - 1;
    if (Storage() && !KRWPIsBreakCharacter(Storage()->characterAtIndex(answer)))
        KRU_CFAIL("Bad result from KRWPParagraphBreakingAttributeTable::PrevParagraphBreakFromCharIndex()");
    return answer;
}

char16_t KRWPParagraphBreakingAttributeTable::NextBreakingCharacter(std::uint32_t from, std::uint32_t type) const
{
    if (!Storage())
        return 0;
    const std::uint32_t length = Storage()->length();
    for (std::uint32_t i = from; i < length; ++i) {
        const char16_t c = Storage()->characterAtIndex(i);
        if (paragraphBreakingTableBreaksAt(c, type))
            return c;
    }
    return 0;
}
