// The storage's questions about the tracked changes over a range.

#include "KRWPStorage.h"

#include "KRWPAttachment.h"
#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPChange.h"

#include "Array.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

/// Whether a run meets the range; an empty range meets the run holding its location.
bool changeQueryRunMeetsRange(Range run, Range range)
{
    if (run.length == 0)
        return false;
    if (range.length == 0)
        return range.location >= run.location && range.location < run.end();
    return run.location < range.end() && range.location < run.end();
}

struct ChangeQueryHit {
    std::uint32_t location;
    Ref<Object> change;
};

/// Gathers the changes over the range; with `firstOnly`, stops at the first one found, which is
/// all a yes-or-no question needs.
void changeQueryCollect(const KRWPStorage& storage, Range range, bool includingAttachments,
                        std::vector<ChangeQueryHit>& hits, std::unordered_set<const Object*>& seen,
                        bool firstOnly = false)
{
    KRWPAttributeTableContainer* container = storage.attributeTableContainer();
    for (std::uint32_t slot = 0; container && slot < container->SlotCount(); ++slot) {
        KRWPAttributeTable* table = container->TableAtIndex(slot);
        if (!table || table->TableClass() < kChangeTrackTableClass || table->TableClass() > kCTInsertionsTableClass)
            continue;
        for (std::uint32_t record = 0; record < table->Count(); ++record) {
            Object* change = dynamic_cast<KRWPChange*>(table->ObjectAtIndex(record));
            if (!change || seen.count(change))
                continue;
            const Range run = table->IndexToCharacterRange(record);
            if (!changeQueryRunMeetsRange(run, range))
                continue;
            seen.insert(change);
            hits.push_back({run.location, Ref<Object>::retain(change)});
            if (firstOnly)
                return;
        }
    }
    if (!includingAttachments)
        return;
    KRWPAttributeTable* attachments = storage.attributeTable(kAttachmentTable);
    for (std::uint32_t record = 0; attachments && record < attachments->Count(); ++record) {
        auto* attachment = dynamic_cast<KRWPAttachment*>(attachments->ObjectAtIndex(record));
        const Range run = attachments->IndexToCharacterRange(record);
        if (!attachment || !changeQueryRunMeetsRange(run, range))
            continue;
        for (const Ref<KRWPStorage>& text : attachment->textStorages()) {
            if (!text || text.get() == &storage)
                continue;
            // Changes inside an attachment sort where the attachment stands.
            std::vector<ChangeQueryHit> inner;
            changeQueryCollect(*text, Range{0, text->length()}, true, inner, seen);
            for (ChangeQueryHit& hit : inner)
                hits.push_back({run.location, std::move(hit.change)});
        }
    }
}

} // namespace

Ref<Array> KRWPStorage::changeTrackingChangesIntersectingRange(Range range, bool includingAttachments) const
{
    std::vector<ChangeQueryHit> hits;
    std::unordered_set<const Object*> seen;
    changeQueryCollect(*this, range, includingAttachments, hits, seen);
    if (hits.empty())
        return nullptr;
    std::stable_sort(hits.begin(), hits.end(),
                     [](const ChangeQueryHit& a, const ChangeQueryHit& b) { return a.location < b.location; });
    std::vector<Ref<Object>> changes;
    changes.reserve(hits.size());
    for (ChangeQueryHit& hit : hits)
        changes.push_back(std::move(hit.change));
    return Array::make(std::move(changes));
}

bool KRWPStorage::hasTrackedChangesIntersectingRange(Range range) const
{
    std::vector<ChangeQueryHit> hits;
    std::unordered_set<const Object*> seen;
    changeQueryCollect(*this, range, false, hits, seen, true);
    return !hits.empty();
}

void KRWPStorage::setChangesVisibleUI(bool visible)
{
    const Ref<Array> changes = changeTrackingChangesIntersectingRange({0, length()}, false);
    if (!changes)
        return;
    for (const Ref<Object>& object : *changes) {
        if (auto* change = dynamic_cast<KRWPChange*>(object.get()))
            change->setVisibleUI(visible);
    }
}
