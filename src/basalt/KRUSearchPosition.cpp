#include "KRUSearchPosition.h"

#include "KRUAssert.h"
#include "KRUTextEnumeratorCache.h"

#include "Dictionary.h"
#include "Format.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <typeinfo>

TV_DEFINE_CLASS(KRUSearchPosition, Object)

QString KRUSearchServices::searchServicesClassName() const
{
    if (const auto* object = dynamic_cast<const Object*>(this))
        return object->className();
    return QString::fromLatin1(typeid(*this).name());
}

namespace {

/// The members of a drawable group, kept in the text-enumerator cache. The drawables are not
/// owned: the group holds them for as long as the walk runs.
class GroupMembers : public Object {
public:
    explicit GroupMembers(std::shared_ptr<const std::vector<KRUSearchDrawable*>> members) : members(std::move(members)) {}
    std::shared_ptr<const std::vector<KRUSearchDrawable*>> members;
};

// Computing a group index asks the members for their positions, which may compute theirs.
bool calculatingGroupIndex = false;

QString addressText(const void* pointer)
{
    return formatted("%p", pointer);
}

} // namespace

KRUSearchPosition::KRUSearchPosition() = default;
KRUSearchPosition::~KRUSearchPosition() = default;

Ref<KRUSearchPosition> KRUSearchPosition::make()
{
    return Ref<KRUSearchPosition>::adopt(new KRUSearchPosition);
}

Ref<KRUSearchPosition> KRUSearchPosition::searchPositionWithSearchServices(KRUSearchServices* services, Range range)
{
    return searchPositionWithSearchServices(services, {}, range);
}

Ref<KRUSearchPosition> KRUSearchPosition::searchPositionWithSearchServices(KRUSearchServices* services,
                                                                           KRUSearchCoordinates coordinates, Range range)
{
    Ref<KRUSearchPosition> position = make();
    position->setSearchServices(services, nullptr, Range::NotFound);
    position->takeStorageFromServices();
    position->m_coordinates = coordinates;
    position->setRange(range);
    return position;
}

std::vector<Ref<KRUSearchPosition>> KRUSearchPosition::searchPositionsFromSearchServices(
    const std::vector<KRUSearchServices*>& services)
{
    std::vector<Ref<KRUSearchPosition>> positions;
    positions.reserve(services.size());
    for (KRUSearchServices* each : services)
        positions.push_back(searchPositionWithSearchServices(each, {0, 0}));
    return positions;
}

void KRUSearchPosition::takeStorageFromServices()
{
    if (m_searchServices && m_searchServices->storage()) {
        m_storage = m_searchServices->storage();
        m_ownedStorage.reset();
        m_retainedStorage = false;
    }
}

Ref<Object> KRUSearchPosition::copy() const
{
    Ref<KRUSearchPosition> copy = make();
    copy->setToSearchPosition(this);
    return copy;
}

void KRUSearchPosition::setToSearchPosition(const KRUSearchPosition* other)
{
    if (!other) {
        KRU_FAIL("Bad search position input.");
        return;
    }
    // Group data are computed before they are handed on.
    auto* source = const_cast<KRUSearchPosition*>(other);
    const std::uint32_t index = source->groupIndex();
    std::shared_ptr<const std::vector<KRUSearchDrawable*>> cache = source->sharedGroupCache();

    setRange(other->m_range);
    setCoordinates(other->m_coordinates);
    m_cookie = other->m_cookie;
    m_page = other->m_page;
    m_wpFrame = other->m_wpFrame;
    m_textIsActive = other->m_textIsActive;
    m_selection = other->m_selection;
    setSearchServices(other->m_searchServices, std::move(cache), index);
    m_useDisplayString = other->m_useDisplayString;
    m_searchingCount = 0;
    m_storage = nullptr;
    m_ownedStorage.reset();
    m_retainedStorage = false;
    takeStorageFromServices();
}

void KRUSearchPosition::setRange(Range range)
{
    m_range = range;
    flushKeys();
}

void KRUSearchPosition::setCoordinates(KRUSearchCoordinates coordinates)
{
    m_coordinates = coordinates;
    flushKeys();
}

Object* KRUSearchPosition::storage() const
{
    if (!m_storage)
        KRU_FAIL("call beginSearching on the search Services prior to using.");
    return m_storage;
}

void KRUSearchPosition::setStorage(Ref<Object> storage)
{
    m_storage = storage.get();
    m_ownedStorage = std::move(storage);
    m_retainedStorage = true;
}

void KRUSearchPosition::flushKeys() const
{
    m_searchPositionKey = QString();
    m_searchPositionWithRangeKey = QString();
}

QString KRUSearchPosition::searchPositionKey() const
{
    if (!m_searchServices)
        return QString();
    if (m_searchPositionKey.isNull())
        m_searchPositionKey = formatted("%@ %d %d", m_identifier, int(m_coordinates.mRow), int(m_coordinates.mColumn));
    return m_searchPositionKey;
}

QString KRUSearchPosition::searchPositionKeyWithRange() const
{
    if (!m_searchServices)
        return QString();
    if (m_searchPositionWithRangeKey.isNull())
        m_searchPositionWithRangeKey = formatted("%@ %d %d %d %d", m_identifier, int(m_coordinates.mRow),
                                                 int(m_coordinates.mColumn), int(m_range.location), int(m_range.length));
    return m_searchPositionWithRangeKey;
}

std::uint32_t KRUSearchPosition::textKind() const
{
    return m_searchServices ? m_searchServices->textKind() : 0;
}

KRUSearchAttachment* KRUSearchPosition::parentAttachment() const
{
    return m_searchServices ? m_searchServices->parentAttachment() : nullptr;
}

const KRUSearchServices* KRUSearchPosition::parentAttachmentSearchServices() const
{
    return m_searchServices ? m_searchServices->parentAttachmentSearchServices() : nullptr;
}

KRUTextServices* KRUSearchPosition::textServices() const
{
    return m_searchServices ? m_searchServices->textServices() : nullptr;
}

Ref<KRUSearchPosition> KRUSearchPosition::activeSearchPosition() const
{
    return m_searchServices ? m_searchServices->activeSearchPosition() : nullptr;
}

Range KRUSearchPosition::currentTextRange() const
{
    return m_searchServices ? m_searchServices->currentTextRange() : Range{0, 0};
}

Ref<Object> KRUSearchPosition::wpTextCell() const
{
    return m_searchServices ? m_searchServices->wpTextCellFromSearchPosition(*this) : nullptr;
}

Ref<Object> KRUSearchPosition::editingStorage() const
{
    return m_searchServices ? m_searchServices->editingStorageFromSearchPosition(*this) : nullptr;
}

bool KRUSearchPosition::isFormula() const
{
    return m_searchServices && m_searchServices->isFormulaForSearchPosition(*this);
}

int KRUSearchPosition::statisticsTrackingDepth() const
{
    return m_searchServices ? m_searchServices->statisticsTrackingDepth() : 0;
}

void KRUSearchPosition::setStatisticsTrackingDepth(int depth)
{
    if (m_searchServices)
        m_searchServices->setStatisticsTrackingDepth(depth);
}

void KRUSearchPosition::setBackgroundSearchString(const QString& string, bool grewOnly, bool matchCase, bool wholeWords)
{
    if (m_searchServices)
        m_searchServices->setBackgroundSearchString(string, grewOnly, matchCase, wholeWords);
}

KRUSearchStatistics KRUSearchPosition::getStatisticsUsingSearchEngine(Object* searchEngine, std::uint32_t milliseconds,
                                                                      int depth)
{
    if (!m_searchServices)
        return {};
    return m_searchServices->getStatisticsForSearchPosition(*this, searchEngine, milliseconds, depth);
}

bool KRUSearchPosition::isSearchable() const
{
    return !m_searchServices || m_searchServices->isSearchable();
}

bool KRUSearchPosition::canSpellCheck() const
{
    return !m_searchServices || m_searchServices->canSpellCheck();
}

std::uint32_t KRUSearchPosition::length() const
{
    if (const auto* storage = dynamic_cast<const KRUSearchStorage*>(m_storage))
        return storage->length();
    return m_searchServices ? m_searchServices->stringLengthForSearchPosition(*this) : 0;
}

QString KRUSearchPosition::string() const
{
    if (const auto* storage = dynamic_cast<const KRUSearchStorage*>(m_storage))
        return storage->string();
    return m_searchServices ? m_searchServices->stringForSearchPosition(*this) : QString();
}

Ref<KRUSearchPosition> KRUSearchPosition::parentSearchPosition() const
{
    KRUSearchAttachment* attachment = parentAttachment();
    KRUSearchStorage* parentStorage = attachment ? attachment->parentStorage() : nullptr;
    if (!parentStorage)
        return nullptr;
    const std::uint32_t index = parentStorage->charIndexFromAttachment(attachment);
    if (index == Range::NotFound)
        return nullptr;
    return searchPositionWithSearchServices(parentStorage->controller(), {index, 0});
}

bool KRUSearchPosition::matches(const KRUSearchPosition& other, bool matchCoordinates, bool matchRanges) const
{
    if (!m_searchServices || parentAttachmentSearchServices() != other.parentAttachmentSearchServices())
        return false;
    if (matchCoordinates && !(m_coordinates == other.m_coordinates))
        return false;
    if (matchRanges && !(m_range == other.m_range))
        return false;
    return true;
}

bool KRUSearchPosition::matchesLocations(const KRUSearchPosition& other, bool matchLocations) const
{
    if (!matches(other, true, false))
        return false;
    return !matchLocations || m_range.location == other.m_range.location;
}

std::uint32_t KRUSearchPosition::indexOfMatchInSearchPositionArray(const std::vector<Ref<KRUSearchPosition>>& positions,
                                                                   bool matchCoordinates, bool matchRanges) const
{
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] && matches(*positions[i], matchCoordinates, matchRanges))
            return std::uint32_t(i);
    }
    return Range::NotFound;
}

bool KRUSearchPosition::beginSearchingWithReplace(bool withReplace)
{
    if (!m_searchServices || m_searchingCount > 0) {
        ++m_searchingCount;
        return true;
    }
    m_withReplace = withReplace;
    if (!m_searchServices->beginSearching(*this, withReplace))
        return false;
    ++m_searchingCount;
    return true;
}

bool KRUSearchPosition::beginUsingStorageFromSearchPosition(const KRUSearchPosition& other)
{
    if (!other.hasStorage())
        KRU_FAIL("No storage.");
    if (m_searchingCount == 0) {
        if (other.m_retainedStorage) {
            setStorage(other.m_ownedStorage);
        } else {
            m_storage = other.m_storage;
            m_ownedStorage.reset();
            m_retainedStorage = false;
        }
        setRange(other.m_range);
    }
    ++m_searchingCount;
    return true;
}

void KRUSearchPosition::endSearchingWithCommit(bool commit)
{
    if (m_searchingCount == 0) {
        KRU_FAIL("Mismatched calls to begin and end.");
        return;
    }
    if (--m_searchingCount == 0 && m_searchServices) {
        if (commit && !m_withReplace)
            KRU_FAIL("Cannot commit if read is TRUE");
        m_searchServices->endSearching(*this, commit);
    }
}

bool KRUSearchPosition::incrementSearchPositionWithCriteria(std::int32_t criterion, std::int32_t flags)
{
    if (groupIndex() != Range::NotFound)
        return incrementSearchPositionForGroupWithCriteria(criterion, flags);
    return m_searchServices && m_searchServices->incrementSearchPosition(*this, criterion, flags);
}

bool KRUSearchPosition::incrementSearchPositionForGroupWithCriteria(std::int32_t criterion, std::int32_t flags)
{
    const auto servicesIncrement = [&](std::int32_t by) {
        return m_searchServices && m_searchServices->incrementSearchPosition(*this, by, flags);
    };
    const auto moveTo = [&](std::uint32_t index) {
        const Ref<KRUSearchPosition> member = searchPositionForGroupIndex(index);
        if (!member)
            KRU_FAIL("No group search position avaiilable.");
        return member;
    };

    switch (criterion) {
    case KRUSearchCriterionFirst:
    case KRUSearchCriterionLast: {
        const std::uint32_t count = groupCount();
        const Ref<KRUSearchPosition> member = moveTo(criterion == KRUSearchCriterionFirst ? 0 : count - 1);
        if (!member)
            return false;
        setToSearchPosition(member.get());
        return servicesIncrement(criterion);
    }
    case KRUSearchCriterionNextSibling:
    case KRUSearchCriterionNextSiblingInSelection:
    case KRUSearchCriterionNextSiblingInSelectionAlternate:
    case KRUSearchCriterionNextSiblingAlternate: {
        if (servicesIncrement(criterion))
            return true;
        const std::uint32_t index = groupIndex();
        if (index + 1 >= groupCount())
            return false;
        const Ref<KRUSearchPosition> member = moveTo(index + 1);
        if (!member)
            return false;
        const bool inSelection = criterion == KRUSearchCriterionNextSiblingInSelection
            || criterion == KRUSearchCriterionNextSiblingInSelectionAlternate;
        if (inSelection && !isParentGroupSelected())
            return false;
        setToSearchPosition(member.get());
        return servicesIncrement(KRUSearchCriterionFirst);
    }
    case KRUSearchCriterionPreviousSibling:
    case KRUSearchCriterionPreviousSiblingInSelection:
    case KRUSearchCriterionPreviousSiblingInSelectionAlternate:
    case KRUSearchCriterionPreviousSiblingAlternate: {
        if (servicesIncrement(criterion))
            return true;
        const std::uint32_t index = groupIndex();
        if (index == 0)
            return false;
        const Ref<KRUSearchPosition> member = moveTo(index - 1);
        if (!member)
            return false;
        const bool inSelection = criterion == KRUSearchCriterionPreviousSiblingInSelection
            || criterion == KRUSearchCriterionPreviousSiblingInSelectionAlternate;
        if (inSelection && !isParentGroupSelected())
            return false;
        setToSearchPosition(member.get());
        return servicesIncrement(KRUSearchCriterionLast);
    }
    default:
        return servicesIncrement(criterion);
    }
}

KRUTextEnumeratorCache* KRUSearchPosition::textEnumeratorCache()
{
    return KRUTextEnumeratorCache::currentTextEnumeratorCache();
}

bool KRUSearchPosition::isGrouped() const
{
    KRUSearchAttachment* attachment = parentAttachment();
    KRUSearchDrawable* drawable = attachment ? attachment->drawable() : nullptr;
    return drawable && drawable->flattenedDrawables().has_value();
}

std::shared_ptr<const std::vector<KRUSearchDrawable*>> KRUSearchPosition::sharedGroupCache()
{
    groupCache();
    return m_groupCache;
}

const std::vector<KRUSearchDrawable*>* KRUSearchPosition::groupCache()
{
    if (m_groupCacheIsDirty) {
        m_groupCache.reset();
        if (isGrouped()) {
            KRUSearchDrawable* group = parentAttachment()->drawable();
            const QString key = QStringLiteral("gc ") + addressText(group);
            KRUTextEnumeratorCache* cache = textEnumeratorCache();
            if (cache) {
                if (const auto* cached = dynamic_cast<const GroupMembers*>(cache->objectForKey(key).get()))
                    m_groupCache = cached->members;
            }
            if (!m_groupCache) {
                const std::vector<KRUSearchDrawable*> drawables = group->flattenedDrawables().value_or(std::vector<KRUSearchDrawable*>());
                if (!drawables.empty()) {
                    auto members = std::make_shared<std::vector<KRUSearchDrawable*>>();
                    members->reserve(drawables.size());
                    for (KRUSearchDrawable* drawable : drawables) {
                        if (drawable && drawable->hasSearchPosition())
                            members->push_back(drawable);
                    }
                    m_groupCache = members;
                    if (cache)
                        cache->setObject(Ref<Object>::adopt(new GroupMembers(m_groupCache)), key);
                }
            }
        }
        m_groupCacheIsDirty = false;
    }
    return m_groupCache.get();
}

std::uint32_t KRUSearchPosition::groupIndex()
{
    if (m_groupIndexIsDirty)
        calculateGroupIndex();
    return m_groupIndex;
}

void KRUSearchPosition::calculateGroupIndex()
{
    m_groupIndex = Range::NotFound;
    if (calculatingGroupIndex)
        return;
    calculatingGroupIndex = true;
    if (isGrouped()) {
        KRUSearchDrawable* group = parentAttachment()->drawable();
        const QString key = QStringLiteral("gi ") + addressText(group);
        KRUTextEnumeratorCache* cache = textEnumeratorCache();
        Ref<Dictionary> indexes = cache ? objectCast<Dictionary>(cache->objectForKey(key)) : nullptr;
        if (!indexes) {
            Ref<MutableDictionary> map = MutableDictionary::make();
            int next = 0;
            for (KRUSearchDrawable* drawable : group->flattenedDrawables().value_or(std::vector<KRUSearchDrawable*>())) {
                const Ref<KRUSearchPosition> position = drawable ? drawable->searchPosition() : nullptr;
                if (position && !position->searchPositionRoot().isNull())
                    map->setObject(Number::fromInt(next++), position->searchPositionRoot());
            }
            indexes = map;
            if (cache)
                cache->setObject(map, key);
        }
        if (const Ref<Number> number = indexes->objectForKeyAs<Number>(m_identifier))
            m_groupIndex = number->unsignedIntValue();
    }
    m_groupIndexIsDirty = false;
    calculatingGroupIndex = false;
}

std::uint32_t KRUSearchPosition::groupCount()
{
    const std::vector<KRUSearchDrawable*>* members = groupCache();
    return members ? std::uint32_t(members->size()) : 0;
}

Ref<KRUSearchPosition> KRUSearchPosition::searchPositionForGroupIndex(std::uint32_t index)
{
    const std::vector<KRUSearchDrawable*>* members = groupCache();
    if (!members || index >= members->size())
        return nullptr;
    return (*members)[index]->searchPosition();
}

bool KRUSearchPosition::isParentGroupSelected() const
{
    const Ref<KRUSearchPosition> parent = parentSearchPosition();
    if (!parent)
        return false;
    const auto* storage = dynamic_cast<const KRUSearchStorage*>(parent->m_storage);
    KRUSearchServices* controller = storage ? storage->controller() : parent->m_searchServices;
    if (!controller)
        return false;
    return controller->selectionContainsCharacterAtIndex(parent->location()).value_or(false);
}

bool KRUSearchPosition::canHaveSiblings() const
{
    if (isGrouped())
        return true;
    return m_searchServices && m_searchServices->canHaveSiblings();
}

void KRUSearchPosition::setSearchServices(KRUSearchServices* services,
                                          std::shared_ptr<const std::vector<KRUSearchDrawable*>> groupCache,
                                          std::uint32_t groupIndex)
{
    m_searchServices = services;
    m_identifier = services ? addressText(services->parentAttachmentSearchServices()) : QString();
    KRUTextServices* textServices = services ? services->textServices() : nullptr;
    m_document = textServices ? textServices->document() : nullptr;
    flushKeys();
    if (groupCache && groupIndex != Range::NotFound) {
        m_groupIndexIsDirty = false;
        m_groupCacheIsDirty = false;
        m_groupCache = std::move(groupCache);
        m_groupIndex = groupIndex;
    } else {
        m_groupIndexIsDirty = true;
        m_groupCacheIsDirty = true;
        m_groupIndex = Range::NotFound;
        m_groupCache.reset();
    }
}

void KRUSearchPosition::resolveSearchServices()
{
    const KRUSearchServices* tableServices = parentAttachmentSearchServices();
    if (!tableServices || tableServices == m_searchServices)
        return;
    if (tableServices->editWPFrameController() != m_searchServices)
        return;
    setCoordinates(tableServices->editCellID());
    setSearchServices(const_cast<KRUSearchServices*>(tableServices), nullptr, Range::NotFound);
    m_storage = nullptr;
    m_ownedStorage.reset();
    m_retainedStorage = false;
    m_searchingCount = 0;
}

void KRUSearchPosition::activateSearchPosition()
{
    if (!m_searchServices)
        return;
    if (isGrouped())
        parentAttachment()->endEditing();
    m_searchServices->activateSearchPosition(*this);
}

void KRUSearchPosition::activatePage()
{
    KRU_FAIL("KRUSearchPosition subclass must implement activatePage");
}

QString KRUSearchPosition::description() const
{
    QString text = formatted("(KRUSearchPosition*) %p: ", static_cast<const void*>(this));
    if (!m_searchServices)
        return text;
    text += formatted("SearchServices (%@ *) %p; row %d column %d; Range %@", m_searchServices->searchServicesClassName(),
                      static_cast<const void*>(m_searchServices), int(m_coordinates.mRow), int(m_coordinates.mColumn),
                      formatted("{%u, %u}", m_range.location, m_range.length));
    text += u'\n';
    const auto* storage = dynamic_cast<const KRUSearchStorage*>(m_storage);
    text += QStringLiteral(" Storage string \"") + (storage ? storage->string() : QString()) + u'"';
    return text;
}
