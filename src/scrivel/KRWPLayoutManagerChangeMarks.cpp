// What a layout manager tells smart fields and tracked changes of where their text went.

#include "KRWPLayoutManager.h"

#include "KRWPChange.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPLineFragment.h"
#include "KRWPSmartField.h"
#include "KRWPSmartFieldEnumerator.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRUMutablePointerSet.h"
#include "KRUTextServices.h"

#include "Array.h"
#include "Dictionary.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"

#include <map>

const QString kKRWPSmartFieldMovedNotification = QStringLiteral("kKRWPSmartFieldMovedNotification");

namespace {

// Shows or hides the marks of the tracked changes over the range; deletions only when asked.
void setChangesVisibleUI(KRWPStorage* storage, bool visible, Range range, bool includingDeletions)
{
    Ref<Array> changes = storage->changeTrackingChangesIntersectingRange(range, false);
    if (!changes)
        return;
    for (const Ref<Object>& object : *changes) {
        auto* change = dynamic_cast<KRWPChange*>(object.get());
        if (change && (includingDeletions || !change->isDeletion()))
            change->setVisibleUI(visible);
    }
}

bool outlineTruncatesLines(const KRWPController* controller)
{
    const KRUTextServices* services = controller ? controller->services() : nullptr;
    const Number* number =
        services ? objectCast<const Number>(services->valueForProperty(kKRWPNLinesOutlinerProperty())) : nullptr;
    return number && std::uint32_t(number->intValue()) != Range::NotFound && number->intValue() != 0x7FFFFFFF;
}

} // namespace

void KRWPLayoutManager::updateSmartFieldsAndChangesForContainer(KRWPContainer* container, std::uint32_t pageIndex,
                                                                std::uint32_t flags)
{
    if (!container)
        return;
    Range range = container->range();
    KRWPStorage* text = storage();
    if (text && container == lastContainer() && text->length() > range.location)
        range.length = text->length() - range.location;
    updateSmartFieldsAndChangesForRange(range, pageIndex, flags);
}

void KRWPLayoutManager::updateSmartFieldsAndChangesForRange(Range range, std::uint32_t pageIndex, std::uint32_t flags)
{
    KRWPStorage* text = storage();
    if (!text)
        return;

    // Which tracked changes show: in an outline that cuts paragraphs to a few lines, only those
    // on the lines kept.
    if ((mLayoutConfigFlags & OutlineMode) && outlineTruncatesLines(mController) && !range.isEmpty()) {
        const std::uint32_t end = range.max();
        for (std::uint32_t i = lastContainerIndexForCharIndex(range.location); i < containerCount(); ++i) {
            KRWPContainer* container = mContainerArray[i].get();
            if (container->startCharIndex() >= end)
                break;
            for (const Ref<KRWPLineFragment>& line : container->lineFragmentArray()) {
                setChangesVisibleUI(text, true, line->range(), true);
                if (line->flags() & KRWPLineFragment::TruncatedOutline)
                    setChangesVisibleUI(text, false, line->truncatedRange(), true);
            }
        }
    } else if (flags & RefreshChangeVisibility) {
        setChangesVisibleUI(text, true, range, true);
    }

    std::map<QString, Ref<KRUMutablePointerSet>> moved;
    std::vector<Ref<KRWPSmartField>> keep; // the pointer sets do not retain their members
    Ref<KRWPSmartFieldEnumerator> fields = KRWPSmartFieldEnumerator::create(text, range);
    Range fieldRange;
    while (KRWPSmartField* field = fields->nextSmartFieldAndRange(&fieldRange)) {
        if (fieldRange.location < range.location || (fieldRange.isEmpty() && fieldRange.location == range.location))
            continue;
        if (!updateSmartField(field, fieldRange, pageIndex, flags & SmartFieldsLocalBoundsOnly))
            continue;
        Ref<KRUMutablePointerSet>& set = moved[field->className()];
        if (!set)
            set = KRUMutablePointerSet::make();
        keep.push_back(Ref<KRWPSmartField>::retain(field));
        set->addObject(keep.back());
    }
    if (!moved.empty()) {
        std::vector<KeyValue> entries;
        for (auto& [name, set] : moved)
            entries.emplace_back(name, set);
        KRUTextServices* services = mController ? mController->services() : nullptr;
        NotificationCenter::defaultCenter().postNotificationName(
            kKRWPSmartFieldMovedNotification, services ? services->document() : nullptr, Dictionary::make(entries));
    }

    if (mController && mController->services())
        updateChangesForRange(range, pageIndex, flags);
}
