#include "KRUTextEnumerator.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUSearchPosition.h"
#include "KRUTextEnumeratorCache.h"

#include "Exception.h"

TV_DEFINE_CLASS(KRUTextEnumerator, Object)
TV_DEFINE_CLASS(KRUTextAndTableIterator, Object)

namespace {
Ref<KRUSearchPosition> copyOf(const KRUSearchPosition& position)
{
    return objectCast<KRUSearchPosition>(position.copy());
}
} // namespace

KRUTextEnumerator::KRUTextEnumerator(std::int32_t flags, KRUTextServices* services)
    : m_services(services), m_flags(flags), m_cache(KRUTextEnumeratorCache::retainSharedCache())
{
    if (!selectionOnly() || !m_services)
        return;
    m_initialSearchPosition = m_services->activeSearchPositionWithFlags(2);
    if (!m_initialSearchPosition)
        return;
    KRUSearchPosition& initial = *m_initialSearchPosition;
    initial.setRange({0, 0});
    bool began = false;
    if (!initial.hasStorage() && initial.textIsActive()) {
        began = initial.beginSearchingWithReplace(false);
        if (!began)
            return;
    }
    if (initial.hasStorage()) {
        const auto* storage = dynamic_cast<const KRUSearchStorage*>(initial.storage());
        KRUSearchServices* controller = storage ? storage->controller() : nullptr;
        m_initialSearchPositionHasSelection = controller && controller->hasSelection();
    }
    if (began)
        initial.endSearchingWithCommit(false);
}

KRUTextEnumerator::~KRUTextEnumerator()
{
    m_cache->decrementUsageCount();
}

Ref<KRUTextEnumerator> KRUTextEnumerator::create(std::int32_t flags, KRUTextServices* services)
{
    return Ref<KRUTextEnumerator>::adopt(new KRUTextEnumerator(flags, services));
}

Ref<KRUTextEnumerator> KRUTextEnumerator::create(std::int32_t flags, KRUTextServices* services,
                                                 const KRUSearchPosition* initialSearchPosition)
{
    Ref<KRUTextEnumerator> enumerator = create(flags, services);
    if (initialSearchPosition)
        enumerator->m_initialSearchPosition = copyOf(*initialSearchPosition);
    return enumerator;
}

Ref<KRUTextEnumerator> KRUTextEnumerator::create(std::int32_t flags, KRUTextServices* services,
                                                 const KRUSearchPosition* initialSearchPosition,
                                                 std::vector<Ref<KRUSearchPosition>> topLevelSearchPositions)
{
    Ref<KRUTextEnumerator> enumerator = create(flags, services, initialSearchPosition);
    enumerator->m_topLevelSearchPositions = std::move(topLevelSearchPositions);
    enumerator->m_topLevelGiven = true;
    return enumerator;
}

bool KRUTextEnumerator::isInitialSibling(const KRUSearchPosition& position)
{
    return position.coordinates() == KRUSearchCoordinates{};
}

bool KRUTextEnumerator::isSearchPositionEqualToOrChildOfSearchPosition(const KRUSearchPosition& position,
                                                                      const KRUSearchPosition& other)
{
    const QString key = other.searchPositionKey();
    if (position.searchPositionKey() == key)
        return true;
    for (Ref<KRUSearchPosition> ancestor = position.parentSearchPosition(); ancestor; ancestor = ancestor->parentSearchPosition()) {
        if (ancestor->searchPositionKey() == key)
            return true;
    }
    return false;
}

Range KRUTextEnumerator::edgeRange(const KRUSearchPosition& position) const
{
    return backwards() ? Range{position.length(), 0} : Range{0, 0};
}

Ref<KRUSearchPosition> KRUTextEnumerator::nextSearchPosition()
{
    for (;;) {
        Ref<KRUSearchPosition> position = next();
        if (!position)
            return nullptr;
        const QString key = position->searchPositionKey();
        if (!(m_flags & kKRUTextEnumeratorTextRuns) && m_processedSearchPositionKeys.contains(key))
            continue;
        if (selectionOnly() && !searchPositionIsSelected(*position))
            continue;
        m_processedSearchPositionKeys.insert(key);
        return position;
    }
}

Ref<KRUSearchPosition> KRUTextEnumerator::next()
{
    if (m_done)
        return nullptr;
    if (!m_initialized) {
        m_initialized = true;
        if (!m_topLevelGiven && m_services)
            m_topLevelSearchPositions = m_services->allSearchPositionsForFlags(m_flags);
        validateTopLevelSearchPositions();
        if (m_topLevelSearchPositions.empty()) {
            m_done = true;
            return nullptr;
        }
        if (m_initialSearchPosition && !validateInitialSearchPosition(*m_initialSearchPosition, m_topLevelSearchPositions))
            m_initialSearchPosition.reset();
        if (!m_initialSearchPosition) {
            // The list element itself: moving it later moves the start too.
            m_initialSearchPosition = backwards() ? m_topLevelSearchPositions.back() : m_topLevelSearchPositions.front();
        }
        m_currentSearchPosition = m_initialSearchPosition;
        Ref<KRUSearchPosition> answer = copyOf(*m_currentSearchPosition);
        answer->setRange(rangeWithLength());
        m_wrapState = 1;
        return answer;
    }

    KRUSearchPosition& current = *m_currentSearchPosition;
    Ref<KRUSearchPosition> found = nextChildSearchPosition(current);
    if (!found && !(m_flags & kKRUTextEnumeratorNoSiblings))
        found = nextSiblingSearchPosition(current);
    if (!found)
        found = nextParentSearchPosition(current);
    if (!found)
        found = nextTopLevelSearchPosition(current);
    if (found) {
        found->setUseDisplayString(m_useDisplayString);
        m_currentSearchPosition = found;
    } else if (m_topLevelSearchPositions.size() > 1) {
        KRU_FAIL("Should not be able to get in this state.");
    }

    Ref<KRUSearchPosition> answer = copyOf(*m_currentSearchPosition);
    answer->setRange(rangeWithLength());
    if (didWrap(*m_currentSearchPosition)) {
        m_done = true;
        return nullptr;
    }
    return answer;
}

void KRUTextEnumerator::validateTopLevelSearchPositions()
{
    std::vector<Ref<KRUSearchPosition>> positions;
    if (selectionOnly()) {
        m_selectedSearchPositions = m_topLevelSearchPositions;
        for (auto it = m_selectedSearchPositions.rbegin(); it != m_selectedSearchPositions.rend(); ++it) {
            Ref<KRUSearchPosition> top = *it ? topLevelSearchPosition(**it) : nullptr;
            if (!top)
                raiseException(ExceptionName::InternalInconsistency, QStringLiteral("No top item."));
            positions.insert(positions.begin(), std::move(top));
        }
    } else {
        positions = m_topLevelSearchPositions;
    }
    for (std::size_t i = positions.size(); i-- > 0;) {
        if (parentSearchPosition(*positions[i]))
            positions.erase(positions.begin() + std::ptrdiff_t(i));
    }
    for (std::size_t i = 0; i < positions.size(); ++i) {
        for (std::size_t j = positions.size(); j-- > i + 1;) {
            if (positions[j]->searchServices() == positions[i]->searchServices())
                positions.erase(positions.begin() + std::ptrdiff_t(j));
        }
    }
    m_topLevelSearchPositions = std::move(positions);
}

bool KRUTextEnumerator::validateInitialSearchPosition(KRUSearchPosition& position,
                                                      const std::vector<Ref<KRUSearchPosition>>& positions)
{
    if (!position.isSearchable())
        return false;
    position.setUseDisplayString(m_useDisplayString);
    if (position.indexOfMatchInSearchPositionArray(positions, false) != Range::NotFound)
        return true;
    if (m_flags & kKRUTextEnumeratorIncludeChildren) {
        const Ref<KRUSearchPosition> top = topLevelSearchPosition(position);
        return top->indexOfMatchInSearchPositionArray(positions, false, false) != Range::NotFound;
    }
    return false;
}

Ref<KRUSearchPosition> KRUTextEnumerator::topLevelSearchPosition(const KRUSearchPosition& position) const
{
    Ref<KRUSearchPosition> top = copyOf(position);
    while (Ref<KRUSearchPosition> parent = top->parentSearchPosition())
        top = parent;
    return top;
}

Ref<KRUSearchPosition> KRUTextEnumerator::parentSearchPosition(const KRUSearchPosition& position) const
{
    return position.parentSearchPosition();
}

Ref<KRUSearchPosition> KRUTextEnumerator::nextChildSearchPosition(KRUSearchPosition& position)
{
    if (!(m_flags & kKRUTextEnumeratorIncludeChildren))
        return nullptr;
    if (!position.beginSearchingWithReplace(false))
        return nullptr;
    Ref<KRUSearchPosition> child = copyOf(position);
    std::int32_t criterion = backwards() ? KRUSearchCriterionPreviousChild : KRUSearchCriterionNextChild;
    if (selectionOnly())
        criterion = backwards() ? KRUSearchCriterionPreviousChildInSelection : KRUSearchCriterionNextChildInSelection;
    const bool moved = child->incrementSearchPositionWithCriteria(criterion, m_flags);
    position.endSearchingWithCommit(false);
    if (!moved)
        return nullptr;
    child->setRange(edgeRange(*child));
    return child;
}

Ref<KRUSearchPosition> KRUTextEnumerator::nextSiblingSearchPosition(KRUSearchPosition& position)
{
    if (position.canHaveSiblings()) {
        Ref<KRUSearchPosition> sibling = copyOf(position);
        const bool alternate = m_flags & kKRUTextEnumeratorAlternateOrder;
        std::int32_t criterion;
        if (selectionOnly()) {
            criterion = alternate ? (backwards() ? KRUSearchCriterionPreviousSiblingInSelectionAlternate
                                                 : KRUSearchCriterionNextSiblingInSelectionAlternate)
                                  : (backwards() ? KRUSearchCriterionPreviousSiblingInSelection
                                                 : KRUSearchCriterionNextSiblingInSelection);
        } else {
            criterion = alternate ? (backwards() ? KRUSearchCriterionPreviousSiblingAlternate : KRUSearchCriterionNextSiblingAlternate)
                                  : (backwards() ? KRUSearchCriterionPreviousSibling : KRUSearchCriterionNextSibling);
        }
        if (!sibling->incrementSearchPositionWithCriteria(criterion, m_flags))
            return nullptr;
        sibling->setRange(edgeRange(*sibling));
        return sibling;
    }

    if (!position.beginSearchingWithReplace(false))
        return nullptr;
    Ref<KRUSearchPosition> sibling;
    KRUSearchAttachment* attachment = position.parentAttachment();
    const std::vector<KRUSearchStorage*> storages = attachment ? attachment->textStorages() : std::vector<KRUSearchStorage*>();
    const auto* own = position.hasStorage() ? dynamic_cast<const KRUSearchStorage*>(position.storage()) : nullptr;
    std::ptrdiff_t index = 0;
    for (std::size_t i = 0; i < storages.size(); ++i) {
        if (storages[i] == own) {
            index = std::ptrdiff_t(i) + (backwards() ? -1 : 1);
            break;
        }
    }
    if (index >= 0 && std::size_t(index) < storages.size()) {
        KRUSearchStorage* storage = storages[std::size_t(index)];
        const Range range = backwards() ? Range{storage->length(), 0} : Range{0, 0};
        sibling = KRUSearchPosition::searchPositionWithSearchServices(storage->controller(), range);
    }
    position.endSearchingWithCommit(false);
    return sibling;
}

Ref<KRUSearchPosition> KRUTextEnumerator::nextParentSearchPosition(KRUSearchPosition& position)
{
    Ref<KRUSearchPosition> parent = position.parentSearchPosition();
    // Forward, the walk goes on after the attachment character.
    if (parent && !backwards())
        parent->setLocation(parent->location() + 1);
    return parent;
}

Ref<KRUSearchPosition> KRUTextEnumerator::nextTopLevelSearchPosition(KRUSearchPosition& position)
{
    const std::size_t count = m_topLevelSearchPositions.size();
    std::size_t index = count;
    for (std::size_t i = 0; i < count; ++i) {
        if (m_topLevelSearchPositions[i]->searchServices() == position.searchServices()) {
            index = i;
            break;
        }
    }
    if (index == count)
        return nullptr;
    std::size_t nextIndex;
    if (backwards()) {
        if (index == 0) {
            nextIndex = count - 1;
            m_didLoop = true;
        } else {
            nextIndex = index - 1;
        }
    } else if (index + 1 >= count) {
        nextIndex = 0;
        m_didLoop = true;
    } else {
        nextIndex = index + 1;
    }
    const Ref<KRUSearchPosition>& element = m_topLevelSearchPositions[nextIndex];
    element->incrementSearchPositionWithCriteria(backwards() ? KRUSearchCriterionLast : KRUSearchCriterionFirst, m_flags);
    element->setUseDisplayString(position.useDisplayString());
    element->setRange(edgeRange(*element));
    return element;
}

Range KRUTextEnumerator::rangeWithLength()
{
    KRUSearchPosition& current = *m_currentSearchPosition;
    if (!(m_flags & kKRUTextEnumeratorTextRuns))
        return current.range();

    const std::uint32_t location = current.location();
    const std::uint32_t length = current.length();
    std::uint32_t childLocation = Range::NotFound;
    if (const Ref<KRUSearchPosition> child = nextChildSearchPosition(current)) {
        if (const Ref<KRUSearchPosition> parent = child->parentSearchPosition())
            childLocation = parent->location();
        else
            KRU_FAIL("Bogus: no parent found.");
    }
    const bool inInitialText = current.searchPositionKey() == m_initialSearchPosition->searchPositionKey();
    const std::uint32_t initialLocation = m_initialSearchPosition->location();
    const bool hasChild = childLocation != Range::NotFound;

    if (!backwards()) {
        if (inInitialText && location < initialLocation) {
            const std::uint32_t end = hasChild && childLocation <= initialLocation ? childLocation : initialLocation;
            return {location, end - location};
        }
        if (!hasChild) {
            if (location > length) {
                KRULog(10, "Bogus data sent to KRUTextEnumerator.");
                return {length, 0};
            }
            return {location, length - location};
        }
        return {location, childLocation - location};
    }

    if (inInitialText && location > initialLocation && (!hasChild || childLocation < initialLocation))
        return {initialLocation, location - initialLocation};
    if (!hasChild)
        return {0, location};
    if (childLocation >= location) {
        KRU_FAIL("Bad child location.");
        return {location, 0};
    }
    return {childLocation + 1, location - childLocation - 1};
}

bool KRUTextEnumerator::didWrap(const KRUSearchPosition& position)
{
    if (!m_wrapData) {
        m_wrapData.emplace();
        m_wrapData->insert(m_initialSearchPosition->searchPositionKeyWithRange());
    }
    const QString key = position.searchPositionKeyWithRange();
    if (m_wrapData->contains(key))
        return true;
    m_wrapData->insert(key);
    return m_didLoop && (m_flags & kKRUTextEnumeratorNoWrap);
}

bool KRUTextEnumerator::searchPositionIsSelected(const KRUSearchPosition& position) const
{
    if (m_initialSearchPositionHasSelection && m_initialSearchPosition
        && position.matches(*m_initialSearchPosition, true, false))
        return true;
    if (position.indexOfMatchInSearchPositionArray(m_selectedSearchPositions, m_initialSearchPositionHasSelection)
        != Range::NotFound)
        return true;
    for (Ref<KRUSearchPosition> ancestor = position.parentSearchPosition(); ancestor; ancestor = ancestor->parentSearchPosition()) {
        if (ancestor->indexOfMatchInSearchPositionArray(m_selectedSearchPositions, false) != Range::NotFound)
            return true;
    }
    return false;
}

Ref<KRUTextAndTableIterator> KRUTextAndTableIterator::create(KRUTextServices* services, std::int32_t flags, bool attachments)
{
    Ref<KRUTextAndTableIterator> iterator = Ref<KRUTextAndTableIterator>::adopt(new KRUTextAndTableIterator);
    flags |= kKRUTextEnumeratorNoSiblings;
    if (attachments)
        flags |= kKRUTextEnumeratorIncludeChildren;
    iterator->m_te = KRUTextEnumerator::create(flags, services);
    return iterator;
}

KRUSearchServices* KRUTextAndTableIterator::nextTextOrTableController()
{
    const Ref<KRUSearchPosition> position = m_te->nextSearchPosition();
    return position ? position->searchServices() : nullptr;
}
