#include "KRWPStyleAttributeTable.h"

#include "KRWPAttributeTableContainer.h"
#include "KRWPChangeController.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"

#include "KRUAssert.h"

#include "Null.h"

KRWPStyleAttributeTable::KRWPStyleAttributeTable(std::uint32_t type, std::uint32_t identifier, KRWPStorage* storage)
{
    InitializeProperties(type, identifier, storage);
}

KRWPStyleAttributeTable::KRWPStyleAttributeTable(const KRWPStyleAttributeTable& other)
    : KRWPAttributeTable(other), m_attributes(other.m_attributes)
{
    for (std::uint32_t i = 0; i < Count(); ++i)
        AdjustUsageCount(i, +1);
}

KRWPStyleAttributeTable::~KRWPStyleAttributeTable()
{
    for (std::uint32_t i = 0; i < Count(); ++i)
        AdjustUsageCount(i, -1);
}

bool KRWPStyleAttributeTable::ShouldCheckFieldTransitions() const
{
    return Properties().IsNonGrowing() || Properties().type == kMisspellingTable ||
           Properties().type == kGrammaticalErrorTable;
}

bool KRWPStyleAttributeTable::CanCollapse(const Object* x, const Object* y) const
{
    return x == y;
}

bool KRWPStyleAttributeTable::CanCollapseNullObjects(const Object* x, std::uint32_t i) const
{
    return i == 0 && isNullObject(x);
}

void KRWPStyleAttributeTable::CollapseAttributeAtIndex(std::uint32_t i)
{
    const std::uint32_t n = Count();
    if (i >= n)
        return;
    if (i > 0 && CanCollapse(Attributes().ObjectAtIndex(i), Attributes().ObjectAtIndex(i - 1))) {
        RemoveAtIndex(i);
        return;
    }
    // A run behind the others that starts at the end of the text covers nothing.
    if (i > 0 && i == n - 1 && OffsetAtIndex(i) >= CharacterCount()) {
        RemoveAtIndex(i);
        return;
    }
    if (CanCollapseNullObjects(Attributes().ObjectAtIndex(i), i))
        RemoveAtIndex(i);
}

Ref<Object> KRWPStyleAttributeTable::SetEffectiveObjectForRange(Object* object, Range range)
{
    KRWPChangeController* changeController = nullptr;
    if (object != OverrideObject() && IsChangeTracked() && Storage())
        changeController = Storage()->changeController();
    if (changeController)
        changeController->beginObjectEditOperationWithRange(range);
    Ref<Object> answer = AddObjectAndEndObjectForRange(object, nullptr, range);
    if (changeController)
        changeController->endObjectEditOperation();
    return answer;
}

Ref<Object> KRWPStyleAttributeTable::AddObjectForRange(Object* object, Range range)
{
    return SetEffectiveObjectForRange(object, range);
}

void KRWPStyleAttributeTable::SetEffectiveObjectWithoutCollapse(Object* object, Range range)
{
    AddObjectAndEndObjectForRange(object, NullValue(), range, false, true);
}

Ref<Object> KRWPStyleAttributeTable::RemoveObjectsForRange(Range range)
{
    if (!Properties().IsNonGrowing())
        return SetEffectiveObjectForRange(NullValue(), range);
    Ref<Object> answer = DeleteObjectsForRange(range);
    const std::uint32_t count = Count();
    AddObjectAndEndObjectForRange(NullValue(), NullValue(), range);
    KRU_CASSERT(count == Count(), "Bad data size.");
    return answer;
}

std::uint32_t KRWPStyleAttributeTable::IndexOfFirstObjectToShiftRight(std::uint32_t c, std::uint32_t)
{
    const std::uint32_t i = CharacterIndexToIndex(c);
    if (i >= Count() || OffsetAtIndex(i) != c)
        return i;
    if (Properties().IsNonGrowing())
        return i + 1;
    KRWPAttributeTableContainer* container = GetAttributeTableContainer();
    if (!container) {
        KRU_CFAIL("No attribute container.");
        return i;
    }
    KRWPAttributeTable* paragraphs = container->TableAtIndex(kParagraphTable);
    if (!paragraphs) {
        KRU_CFAIL("No paragraph table.");
        return i;
    }
    return paragraphs->FindIndexMatchingCharacterIndex(c) != kNotFoundIndex ? i + 1 : i;
}

void KRWPStyleAttributeTable::DidReplaceCharactersInFieldAtRange(Range range, std::uint32_t index)
{
    const std::uint32_t type = Properties().type;
    if (Properties().IsNonGrowing() || type == kMisspellingTable || type == kGrammaticalErrorTable) {
        AddObjectForRange(NullValue(), range);
        return;
    }
    KRWPAttributeTable::DidReplaceCharactersInFieldAtRange(range, index);
}

void KRWPStyleAttributeTable::WillReplaceCharactersInRange(Range range, const char16_t*, std::uint32_t newLength)
{
    if (BackupBreakMode())
        return;
    const std::uint32_t type = Properties().type;
    const std::uint32_t L = range.location;
    const std::uint32_t N = range.length;
    if (N == 0) {
        if (type != kCharacterTable)
            return;
        if (OverrideObject())
            KRU_CFAIL("KRWPAttributeTable::willReplaceCharactersInRange: bad override object");
        SetOverrideObject(OverrideObjectAtCharacterIndex(L));
        return;
    }
    Range cleared = range;
    bool clear = true;
    if (!Properties().IsNonGrowing()) {
        if (newLength > 0) {
            Ref<Object> override;
            if (type == kCharacterTable)
                override = InsertionObjectAtCharacterIndex(L + 1);
            else if (type != kSearchResultTable)
                override = Ref<Object>::retain(ObjectAtCharacterIndex(L, nullptr));
            if (type == kSearchResultTable)
                SetOverrideObject(nullptr);
            else
                SetOverrideObject(override ? override : Ref<Object>::retain(NullValue()));
        } else if (type == kCharacterTable && L == 0 && N >= CharacterCount() && !IsAnyFieldTransitionAtCharIndex(0, N)) {
            // Deleting the whole text keeps the run of its first character, for what is typed next.
            if (N == 1)
                clear = false;
            else
                cleared = {1, N - 1};
        }
    }
    if (clear) {
        AddObjectAndEndObjectForRange(NullValue(), nullptr, cleared, false, true);
        DeleteObjectsForRange(cleared);
    }
    IncrementCharacterIndexesAtCharacterIndex(L + N, -std::int32_t(N));
}

Ref<Object> KRWPStyleAttributeTable::InsertionObjectAtCharacterIndex(std::uint32_t c)
{
    Ref<Object> object = OverrideObjectAtCharacterIndex(c);
    if (object && isNullObject(object.get()))
        return nullptr;
    return object;
}

Ref<Object> KRWPStyleAttributeTable::OverrideObjectAtCharacterIndex(std::uint32_t c)
{
    if (Count() == 0)
        return nullptr;
    return OverrideObjectAtCharacterIndex(c, RunRangeToSearch(c));
}

Range KRWPStyleAttributeTable::RunRangeToSearch(std::uint32_t c)
{
    const Range whole{0, CharacterCount()};
    KRWPAttributeTableContainer* container = GetAttributeTableContainer();
    KRWPAttributeTable* fields = container ? container->TableAtIndex(kSmartFieldTable) : nullptr;
    if (!fields || fields->Count() == 0)
        return whole;
    std::uint32_t start = 0;
    std::uint32_t end = whole.length;
    if (c > 0) {
        const std::uint32_t k = fields->CharacterIndexToEffectiveIndex(c - 1);
        if (k != kNotFoundIndex) {
            auto* field = dynamic_cast<KRWPSmartField*>(fields->ObjectAtIndex(k));
            if (field && (field->growFromEnd() || field->preservesCharacterStyle()))
                return fields->IndexToCharacterRange(k);
            for (std::uint32_t r = k + 1; r > 0; --r) {
                if (r - 1 < k && fields->ObjectAtIndex(r - 1)) {
                    const Range before = fields->IndexToCharacterRange(r - 1);
                    start = before.location + before.length;
                    break;
                }
            }
            if (field)
                start = fields->OffsetAtIndex(k);
        }
    }
    const std::uint32_t atC = fields->FindIndexMatchingCharacterIndex(c);
    if (atC != kNotFoundIndex) {
        auto* field = dynamic_cast<KRWPSmartField*>(fields->ObjectAtIndex(atC));
        if (field && field->growFromBeginning())
            return fields->IndexToCharacterRange(atC);
        if (field)
            end = c;
    }
    for (std::uint32_t r = atC == kNotFoundIndex ? fields->CharacterIndexToIndex(c + 1) : atC + 1; r < fields->Count();
         ++r) {
        if (fields->ObjectAtIndex(r)) {
            end = std::min(end, fields->OffsetAtIndex(r));
            break;
        }
    }
    if (end < start)
        end = start;
    return {start, end - start};
}

Ref<Object> KRWPStyleAttributeTable::OverrideObjectAtCharacterIndex(std::uint32_t c, Range searchRange)
{
    if (searchRange.isEmpty())
        return Ref<Object>::retain(NullValue());
    KRWPAttributeTableContainer* container = GetAttributeTableContainer();
    if (!container)
        KRU_CFAIL("No attribute container.");
    KRWPAttributeTable* attachments = container ? container->TableAtIndex(kAttachmentTable) : nullptr;
    KRWPAttributeTable* footnotes = container ? container->TableAtIndex(kFootnoteAttachmentTable) : nullptr;
    auto isAnchor = [&](std::uint32_t index) {
        return (attachments && attachments->FindIndexMatchingCharacterIndex(index) != kNotFoundIndex) ||
               (footnotes && footnotes->FindIndexMatchingCharacterIndex(index) != kNotFoundIndex);
    };
    const std::uint32_t from = c == 0 ? 0 : c - 1;
    std::int64_t found = -1;
    bool skipped = false;
    for (std::int64_t index = from; index >= std::int64_t(searchRange.location); --index) {
        if (!isAnchor(std::uint32_t(index))) {
            found = index;
            break;
        }
        skipped = true;
    }
    if (found < 0 && skipped) {
        for (std::uint64_t index = from; index < searchRange.end(); ++index) {
            if (!isAnchor(std::uint32_t(index))) {
                found = std::int64_t(index);
                break;
            }
        }
        if (found < 0)
            return Ref<Object>::retain(NullValue());
    }
    if (found < 0)
        found = from;
    Range run;
    Object* object = ObjectAtCharacterIndex(std::uint32_t(found), &run);
    const bool intersects = run.location < searchRange.end() && searchRange.location < run.end();
    if (!intersects && c != searchRange.location)
        return nullptr;
    return Ref<Object>::retain(OrNull(object));
}

void KRWPStyleAttributeTable::DidTransferToStorage(KRWPStorage*, Range, bool)
{
    // Copying runs between storages comes with storage copying.
}
