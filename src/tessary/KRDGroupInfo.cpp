#include "KRDGroupInfo.h"

#include "KRDGroupRep.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableStorage.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include "KRRCOWAffineTransform.h"
#include "KRRFilterInfo.h"
#include "KRRUtility.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUMutablePointerSet.h"

#include "Array.h"
#include "Dictionary.h"
#include "Exception.h"
#include "Format.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"
#include "UndoManager.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <limits>

const QString KRDGroupDrawablesChangedNotification = QStringLiteral("KRDGroupDrawablesChangedNotification");
const QString KRDGroupDrawablesAddedKey = QStringLiteral("KRDGroupDrawablesAddedKey");
const QString KRDGroupDrawablesRemovedKey = QStringLiteral("KRDGroupDrawablesRemovedKey");

TV_DEFINE_CLASS(KRDGroupInfo, KRDAbstractGroupInfo)

namespace {

KRDGroupInfo& groupInfoOf(Object& self)
{
    return static_cast<KRDGroupInfo&>(self);
}

// The messages undo replays.
[[maybe_unused]] const bool gGroupInfoMethodsInstalled = [] {
    const Class& cls = KRDGroupInfo::staticClass();
    cls.setFactory([] { return Ref<Object>(KRDGroupInfo::create()); });
    cls.addMethod(Selector("setDrawables:manageDocumentObjects:unlink:registerUndo:"),
        [](Object& self, const Arguments& a) -> Ref<Object> {
            groupInfoOf(self).setDrawables(a.empty() ? nullptr : objectCast<Array>(a[0].get()),
                KRDBoolArgument(a, 1), KRDBoolArgument(a, 2), KRDBoolArgument(a, 3));
            return nullptr;
        });
    cls.addMethod(Selector("p_setRelativeGroupGeometry:registerUndo:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        if (const auto* geometry = a.empty() ? nullptr : objectCast<KRDAffineGeometry>(a[0].get()))
            groupInfoOf(self).p_setRelativeGroupGeometry(*geometry, KRDBoolArgument(a, 1));
        return nullptr;
    });
    cls.addMethod(Selector("p_undoableBeginSyncingDrawableGeometries"), [](Object& self, const Arguments&) -> Ref<Object> {
        groupInfoOf(self).p_undoableBeginSyncingDrawableGeometries();
        return nullptr;
    });
    cls.addMethod(Selector("p_undoableEndSyncingDrawableGeometries"), [](Object& self, const Arguments&) -> Ref<Object> {
        groupInfoOf(self).p_undoableEndSyncingDrawableGeometries();
        return nullptr;
    });
    cls.addMethod(Selector("p_setBlendMode:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        const Number* number = a.empty() ? nullptr : objectCast<Number>(a[0].get());
        groupInfoOf(self).p_setBlendMode(number ? number->intValue() : 0);
        return nullptr;
    });
    cls.addMethod(Selector("p_setFilters:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        groupInfoOf(self).p_setFilters(a.empty() ? nullptr : objectCast<Array>(a[0].get()));
        return nullptr;
    });
    cls.addMethod(Selector("p_setOpacity:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        const Number* number = a.empty() ? nullptr : objectCast<Number>(a[0].get());
        groupInfoOf(self).p_setOpacity(number ? number->floatValue() : 1.0f);
        return nullptr;
    });
    return true;
}();

/// The geometry keys whose change in a member moves the group's box.
const Set& groupInfoDrawableGeometryProperties()
{
    static Set* const keys = KRDKeySet({KRDPositionXProperty, KRDPositionYProperty, KRDWidthProperty,
                                        KRDHeightProperty, KRDAngleProperty, KRDAspectRatioLockedProperty})
                                 .leak();
    return *keys;
}

bool groupInfoHolds(const Array* array, const Object* object)
{
    return array && array->indexOfObjectIdenticalTo(object) != Range::NotFound;
}

/// Whether the drawable is, or holds at any depth, the group.
bool groupInfoNests(const KRDDrawableInfo* drawable, const KRDGroupInfo* group)
{
    if (drawable == group)
        return true;
    const auto* nested = objectCast<const KRDGroupInfo>(drawable);
    for (std::uint32_t i = 0; nested && i < nested->drawablesCount(); ++i) {
        if (groupInfoNests(objectCast<KRDDrawableInfo>(nested->drawables()->objectAtIndex(i).get()), group))
            return true;
    }
    return false;
}

constexpr std::uint32_t kGroupInfoMaximumBlendMode = 27;
/// Documents from before this version kept group members in page coordinates.
constexpr KRAVersion kKRDDocumentVersionGeometryContainment = 62005051600ULL;

} // namespace

// Creation.

Ref<KRDGroupInfo> KRDGroupInfo::create(const KRDAffineGeometry* geometry, KRSStyle* style)
{
    if (style)
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("[KRDGroupInfo initWithGeometry:style:] -- group style must be nil."));
    Ref<KRDGroupInfo> group = Ref<KRDGroupInfo>::adopt(new KRDGroupInfo);
    group->initWithGeometry(geometry, nullptr);
    group->m_drawables = Array::make();
    return group;
}

KRDGroupInfo::~KRDGroupInfo()
{
    // The members must not keep pointing at a storage, or at a group, that is gone.
    setStorage(nullptr);
    p_forEachMember([this](KRDDrawableInfo& member) {
        if (member.drawableContainer() == this)
            member.setDrawableContainer(nullptr, false);
    });
}

template <class F> void KRDGroupInfo::p_forEachMember(F&& f) const
{
    // A copy, so that members may be replaced while the loop runs.
    Ref<Array> members = m_drawables;
    if (!members)
        return;
    for (const Ref<Object>& object : *members) {
        if (auto* member = objectCast<KRDDrawableInfo>(object.get()))
            f(*member);
    }
}

// Members.

std::uint32_t KRDGroupInfo::drawablesCount() const
{
    return m_drawables ? std::uint32_t(m_drawables->count()) : 0;
}

void KRDGroupInfo::setDrawables(const Array* drawables, bool manageDocumentObjects, bool unlink, bool registerUndo)
{
    KRDLayer* groupLayer = layer();
    KRDDrawableStorage* groupStorage = storage();
    Object* groupDocument = manageDocumentObjects ? document() : nullptr;
    const bool managing = groupDocument != nullptr;

    // A member that is not a drawable, or that belongs to another container, is reported and left
    // out, so that every member is a drawable of this group alone; a repeated one is kept once.
    std::vector<Ref<Object>> accepted;
    for (std::size_t i = 0; drawables && i < drawables->count(); ++i) {
        Ref<Object> object = drawables->objectAtIndex(i);
        auto* member = objectCast<KRDDrawableInfo>(object.get());
        if (!member) {
            KRU_FAIL("Grouped object is not an KRDDrawableInfo.");
            continue;
        }
        if (member->drawableContainer() && member->drawableContainer() != this) {
            KRU_FAIL("Grouped object belongs to another compound info.");
            continue;
        }
        if (groupInfoNests(member, this) || std::find(accepted.begin(), accepted.end(), object) != accepted.end())
            continue;
        accepted.push_back(std::move(object));
    }
    Ref<Array> newMembers = Array::make(accepted);
    Ref<Array> oldMembers = m_drawables ? m_drawables : Array::make();

    if (registerUndo)
        p_registerUndo("setDrawables:manageDocumentObjects:unlink:registerUndo:",
            {oldMembers, Number::fromBool(manageDocumentObjects), Number::fromBool(unlink), Number::fromBool(true)});

    p_beginSyncingDrawableGeometries();

    Ref<KRUMutablePointerSet> added;
    Ref<KRUMutablePointerSet> removed;
    std::vector<Ref<KRDDrawableInfo>> addedInOrder;
    std::vector<Ref<KRDDrawableInfo>> removedInOrder;
    if (!newMembers->isEmpty()) {
        added = KRUMutablePointerSet::make();
        for (const Ref<Object>& object : *newMembers) {
            if (!groupInfoHolds(oldMembers.get(), object.get())) {
                added->addObject(object);
                addedInOrder.push_back(Ref<KRDDrawableInfo>::retain(objectCast<KRDDrawableInfo>(object.get())));
            }
        }
    }
    if (!oldMembers->isEmpty()) {
        removed = KRUMutablePointerSet::make();
        for (const Ref<Object>& object : *oldMembers) {
            if (!groupInfoHolds(newMembers.get(), object.get())) {
                removed->addObject(object);
                removedInOrder.push_back(Ref<KRDDrawableInfo>::retain(objectCast<KRDDrawableInfo>(object.get())));
            }
        }
    }

    for (const Ref<KRDDrawableInfo>& member : removedInOrder) {
        if (managing)
            member->willBeRemovedFromDocument(groupDocument);
        member->setTextServices(nullptr);
        // The member keeps its place on the page, now relative to the page.
        Ref<KRDAffineGeometry> absolute = member->geometry();
        member->setContainingInfo(nullptr);
        if (absolute)
            member->setGeometry(*absolute, false);
        if (managing)
            member->wasRemovedFromDocument(groupDocument);
    }
    for (const Ref<KRDDrawableInfo>& member : removedInOrder) {
        if (groupLayer)
            member->setLayer(nullptr);
        if (groupStorage)
            member->setStorage(nullptr);
    }

    m_drawables = newMembers;

    for (const Ref<KRDDrawableInfo>& member : addedInOrder) {
        if (groupStorage)
            member->setStorage(groupStorage);
        if (groupLayer)
            member->setLayer(groupLayer);
    }
    for (const Ref<KRDDrawableInfo>& member : addedInOrder) {
        if (managing)
            member->willBeAddedToDocument(groupDocument, nullptr);
        // The member keeps its place on the page, now relative to the group.
        Ref<KRDAffineGeometry> absolute = member->geometry();
        member->setContainingInfo(this);
        if (absolute)
            member->setGeometry(*absolute, false);
        member->setTextServices(m_textServices);
        if (managing)
            member->wasAddedToDocument(groupDocument, nullptr);
    }

    if (!newMembers->isEmpty()) {
        p_syncGeometryWithDrawablesRegisterUndo(false);
        bool anyLocked = false;
        p_forEachMember([&anyLocked](KRDDrawableInfo& member) { anyLocked = anyLocked || member.aspectRatioLocked(); });
        Ref<KRDAffineGeometry> locked = relativeGeometry();
        locked->setAspectRatioLocked(anyLocked);
        p_setRelativeGroupGeometry(*locked, false);
    }

    p_endSyncingDrawableGeometries();

    Ref<MutableDictionary> userInfo = MutableDictionary::make();
    if (added)
        userInfo->setObject(added, KRDGroupDrawablesAddedKey);
    if (removed)
        userInfo->setObject(removed, KRDGroupDrawablesRemovedKey);
    if (groupStorage && groupStorage->notificationCenter())
        groupStorage->notificationCenter()->postNotificationName(KRDGroupDrawablesChangedNotification, this, userInfo);
}

void KRDGroupInfo::removeDrawablesOfClass(const Class& cls, bool manageDocumentObjects)
{
    if (drawablesCount() == 0)
        return;
    std::vector<Ref<Object>> remaining;
    bool removedAny = false;
    for (const Ref<Object>& object : *m_drawables) {
        if (auto* group = objectCast<KRDGroupInfo>(object.get())) {
            group->removeDrawablesOfClass(cls, true);
            remaining.push_back(object);
        } else if (object->isKindOfClass(cls)) {
            removedAny = true;
        } else {
            remaining.push_back(object);
        }
    }
    if (removedAny)
        setDrawables(Array::make(std::move(remaining)).get(), manageDocumentObjects, false, true);
}

void KRDGroupInfo::removeDrawables(const Array& drawables, bool manageDocumentObjects, bool unlink)
{
    if (drawablesCount() == 0)
        return;
    std::vector<Ref<Object>> remaining;
    bool removedAny = false;
    for (const Ref<Object>& object : *m_drawables) {
        if (groupInfoHolds(&drawables, object.get())) {
            removedAny = true;
            continue;
        }
        if (auto* group = objectCast<KRDGroupInfo>(object.get()))
            group->removeDrawables(drawables, manageDocumentObjects, false);
        remaining.push_back(object);
    }
    if (removedAny)
        setDrawables(Array::make(std::move(remaining)).get(), manageDocumentObjects, unlink, true);
}

void KRDGroupInfo::setDrawablesWithNoContainment(const Array& drawables)
{
    if (drawablesCount() != 0) {
        KRU_FAIL("There should be no drawables in this group!");
        return;
    }
    std::vector<Ref<Object>> members;
    for (const Ref<Object>& object : drawables) {
        if (objectCast<KRDDrawableInfo>(object.get()))
            members.push_back(object);
    }
    m_drawables = Array::make(std::move(members));
    if (m_drawables->isEmpty())
        return;
    p_syncGeometryWithDrawablesRegisterUndo(false);
    bool anyLocked = false;
    p_forEachMember([&anyLocked](KRDDrawableInfo& member) {
        Ref<KRDAffineGeometry> absolute = member.geometry();
        anyLocked = anyLocked || (absolute && absolute->aspectRatioLocked());
    });
    Ref<KRDAffineGeometry> locked = relativeGeometry();
    locked->setAspectRatioLocked(anyLocked);
    p_setRelativeGroupGeometry(*locked, false);
}

// Flattening.

Ref<Array> KRDGroupInfo::flattenGroupsInObjects(const Array& objects)
{
    bool anyGroup = false;
    for (const Ref<Object>& object : objects)
        anyGroup = anyGroup || objectCast<KRDGroupInfo>(object.get());
    if (!anyGroup)
        return Ref<Array>::retain(const_cast<Array*>(&objects));
    Ref<MutableArray> flattened = MutableArray::make();
    for (const Ref<Object>& object : objects) {
        if (auto* group = objectCast<KRDGroupInfo>(object.get()))
            group->flattenDrawablesIntoArray(*flattened);
        else
            flattened->addObject(object);
    }
    return flattened;
}

Ref<MutableArray> KRDGroupInfo::flattenedDrawables() const
{
    Ref<MutableArray> array = MutableArray::make();
    flattenDrawablesIntoArray(*array);
    return array;
}

void KRDGroupInfo::flattenDrawablesIntoArray(MutableArray& array) const
{
    p_forEachMember([&array](KRDDrawableInfo& member) {
        if (auto* group = objectCast<KRDGroupInfo>(&member))
            group->flattenDrawablesIntoArray(array);
        else
            array.addObject(Ref<Object>::retain(&member));
    });
}

void KRDGroupInfo::flattenDrawablesOfClass(const Class& cls, MutableArray& array) const
{
    p_forEachMember([&](KRDDrawableInfo& member) {
        if (auto* group = objectCast<KRDGroupInfo>(&member))
            group->flattenDrawablesOfClass(cls, array);
        else if (member.isKindOfClass(cls))
            array.addObject(Ref<Object>::retain(&member));
    });
}

Ref<MutableArray> KRDGroupInfo::allNestedDrawables() const
{
    Ref<MutableArray> array = MutableArray::make();
    p_forEachMember([&array](KRDDrawableInfo& member) {
        array->addObject(Ref<Object>::retain(&member));
        if (auto* group = objectCast<KRDGroupInfo>(&member))
            array->addObjectsFromArray(*group->allNestedDrawables());
    });
    return array;
}

bool KRDGroupInfo::containsObjectOfClass(const Class& cls) const
{
    for (std::size_t i = 0; i < drawablesCount(); ++i) {
        Object* member = m_drawables->objectAtIndex(i).get();
        if (member->isKindOfClass(cls))
            return true;
        if (auto* group = objectCast<KRDGroupInfo>(member); group && group->containsObjectOfClass(cls))
            return true;
    }
    return false;
}

KRDGroupInfo* KRDGroupInfo::topLevelGroup() const
{
    // The chain is walked from a const receiver; the group answered is a document object the
    // caller may change, as any containing group is.
    auto* group = const_cast<KRDGroupInfo*>(this);
    while (KRDGroupInfo* container = group->containingGroup())
        group = container;
    return group;
}

// Properties.

Ref<Set> KRDGroupInfo::inspectableProperties() const
{
    static Set* const keys = KRDKeySet({KRDWidthProperty, KRDHeightProperty, KRDAspectRatioLockedProperty,
                                        KRDPositionXProperty, KRDPositionYProperty, KRDHorizontalFlipProperty,
                                        KRDVerticalFlipProperty, KRDAngleProperty, KRDShearXAngleProperty,
                                        KRDShearYAngleProperty, KRWPHyperlinkURLProperty(), KRDBlendModeProperty,
                                        KRDFiltersProperty})
                                 .leak();
    return Ref<Set>::retain(keys);
}

Ref<Set> KRDGroupInfo::mutableProperties() const
{
    if (!isUserModifiable())
        return nullptr;
    static Set* const keys = [] {
        Ref<MutableSet> set = objectCast<MutableSet>(KRDGroupInfo::create()->inspectableProperties()->mutableCopy());
        set->removeObject(str(KRDShearXAngleProperty).get());
        set->removeObject(str(KRDShearYAngleProperty).get());
        return objectCast<Set>(set->copy()).leak();
    }();
    return Ref<Set>::retain(keys);
}

Ref<Object> KRDGroupInfo::valueForProperty(const QString& key) const
{
    if (key == KRDBlendModeProperty || key == KRDFiltersProperty || key == KRDOpacityProperty) {
        if (!canInspectProperty(key))
            return nullptr;
        if (key == KRDBlendModeProperty)
            return Number::fromUnsignedInt(std::uint32_t(m_blendMode));
        if (key == KRDFiltersProperty)
            return m_filterInfos;
        return Number::fromFloat(m_opacity);
    }
    return KRDDrawableInfo::valueForProperty(key);
}

bool KRDGroupInfo::validateValue(const Object* value, const QString& key) const
{
    const auto* number = objectCast<const Number>(value);
    if (key == KRDWidthProperty || key == KRDHeightProperty) {
        if (!number)
            return false;
        Size wanted = size();
        (key == KRDWidthProperty ? wanted.width : wanted.height) = number->floatValue();
        return validateSize(wanted);
    }
    if (key == KRDBlendModeProperty)
        return number && number->unsignedIntValue() <= kGroupInfoMaximumBlendMode;
    if (key == KRDFiltersProperty) {
        if (!value)
            return true;
        const auto* filters = objectCast<const Array>(value);
        if (!filters)
            return false;
        for (const Ref<Object>& filter : *filters) {
            if (!objectCast<KRRFilterInfo>(filter.get()))
                return false;
        }
        return true;
    }
    if (key == KRDOpacityProperty) {
        const float opacity = number ? number->floatValue() : std::numeric_limits<float>::quiet_NaN();
        return opacity >= 0 && opacity <= 1;
    }
    return KRDDrawableInfo::validateValue(value, key);
}

void KRDGroupInfo::setValue(Ref<Object> value, const QString& key)
{
    if (key != KRDBlendModeProperty && key != KRDFiltersProperty && key != KRDOpacityProperty) {
        KRDDrawableInfo::setValue(std::move(value), key);
        return;
    }
    if (!canMutateProperty(key))
        raiseException(ExceptionName::InvalidArgument, formatted("Attempt to set value for immutable property %@.", key));
    if (!validateValue(value.get(), key)) {
        const QString reason = formatted("Attempt to set invalid value %@ for property %@.", value.get(), key);
        KRULog(10, "%@", reason);
        raiseException(ExceptionName::InvalidArgument, reason);
    }
    if (key == KRDBlendModeProperty)
        p_setBlendMode(std::int32_t(objectCast<Number>(value.get())->unsignedIntValue()));
    else if (key == KRDFiltersProperty)
        p_setFilters(objectCast<Array>(value.get()));
    else
        p_setOpacity(objectCast<Number>(value.get())->floatValue());
}

KRRFilterInfo* KRDGroupInfo::setValueOnFilter(Ref<Object> value, const QString& key, KRRFilterInfo* filterInfo)
{
    if (!filterInfo) {
        KRU_FAIL("invalid nil value for variable/parameter %s", "filterInfo");
        return nullptr;
    }
    const std::uint32_t index = m_filterInfos ? m_filterInfos->indexOfObjectIdenticalTo(filterInfo) : Range::NotFound;
    if (index == Range::NotFound) {
        KRU_FAIL("filter is not in this group's filters");
        return filterInfo;
    }
    Ref<KRRFilterInfo> changed = objectCast<KRRFilterInfo>(filterInfo->copy());
    changed->setValueForKey(std::move(value), key);
    Ref<MutableArray> filters = objectCast<MutableArray>(m_filterInfos->mutableCopy());
    filters->replaceObjectAtIndex(index, changed);
    p_setFilters(filters.get());
    return changed.get();
}

KRRFilterInfo* KRDGroupInfo::setIsVisibleOnFilter(bool visible, KRRFilterInfo* filterInfo)
{
    if (!filterInfo) {
        KRU_FAIL("invalid nil value for variable/parameter %s", "filterInfo");
        return nullptr;
    }
    const std::uint32_t index = m_filterInfos ? m_filterInfos->indexOfObjectIdenticalTo(filterInfo) : Range::NotFound;
    if (index == Range::NotFound) {
        KRU_FAIL("filter is not in this group's filters");
        return filterInfo;
    }
    Ref<KRRFilterInfo> changed = objectCast<KRRFilterInfo>(filterInfo->copy());
    changed->setIsVisible(visible);
    Ref<MutableArray> filters = objectCast<MutableArray>(m_filterInfos->mutableCopy());
    filters->replaceObjectAtIndex(index, changed);
    p_setFilters(filters.get());
    return changed.get();
}

void KRDGroupInfo::p_setBlendMode(std::int32_t blendMode)
{
    if (blendMode == m_blendMode)
        return;
    p_registerUndo("p_setBlendMode:", {Number::fromInt(m_blendMode)});
    m_blendMode = blendMode;
    sendChangeNotificationForProperty(KRDBlendModeProperty);
}

void KRDGroupInfo::p_setFilters(const Array* filters)
{
    p_registerUndo("p_setFilters:", {m_filterInfos});
    m_filterInfos = filters ? objectCast<Array>(filters->copy()) : nullptr;
    sendChangeNotificationForProperty(KRDFiltersProperty);
}

void KRDGroupInfo::p_setOpacity(float opacity)
{
    if (opacity == m_opacity)
        return;
    p_registerUndo("p_setOpacity:", {Number::fromFloat(m_opacity)});
    m_opacity = opacity;
    sendChangeNotificationForProperty(KRDOpacityProperty);
}

// Geometry.

Ref<KRDAffineGeometry> KRDGroupInfo::p_relativeBoundingGeometry(const KRDDrawableInfo& member)
{
    return member.relativeGeometry();
}

void KRDGroupInfo::p_endSyncingDrawableGeometries()
{
    if (m_syncingCount == 0)
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("Attempt to end syching drawable geometries w/o having begun."));
    --m_syncingCount;
}

void KRDGroupInfo::p_undoableBeginSyncingDrawableGeometries()
{
    p_registerUndo("p_undoableEndSyncingDrawableGeometries", {});
    p_beginSyncingDrawableGeometries();
}

void KRDGroupInfo::p_undoableEndSyncingDrawableGeometries()
{
    p_registerUndo("p_undoableBeginSyncingDrawableGeometries", {});
    p_endSyncingDrawableGeometries();
}

void KRDGroupInfo::p_setRelativeGroupGeometry(const KRDAffineGeometry& geometry, bool registerUndo)
{
    if (registerUndo) {
        if (Ref<KRDAffineGeometry> current = relativeGeometry())
            p_registerUndo("p_setRelativeGroupGeometry:registerUndo:", {current, Number::fromBool(true)});
    }
    KRDDrawableInfo::setRelativeGeometry(geometry, false);
}

void KRDGroupInfo::p_syncGeometryWithDrawablesRegisterUndo(bool registerUndo)
{
    p_beginSyncingDrawableGeometries();
    Rect united = Rect::zero();
    bool anyLocked = false;
    p_forEachMember([&](KRDDrawableInfo& member) {
        if (Ref<KRDAffineGeometry> bounding = p_relativeBoundingGeometry(member))
            united = KRRUnionRect(united, bounding->bounds());
        anyLocked = anyLocked || member.aspectRatioLocked();
    });
    Ref<KRDAffineGeometry> synced = relativeGeometry();
    if (synced) {
        const AffineTransform old = synced->transform()->transformStruct();
        synced->setAspectRatioLocked(false);
        synced->setNaturalSize(united.size);
        // Placed under the old transform, so that a turned or flipped group keeps its turn.
        synced->setPosition(transformRect(old, united).origin);
        synced->setAspectRatioLocked(anyLocked);
        p_setRelativeGroupGeometry(*synced, registerUndo);
    }
    if (!(united.origin == Point::make(0, 0))) {
        p_forEachMember([&](KRDDrawableInfo& member) {
            Ref<KRDAffineGeometry> bounding = p_relativeBoundingGeometry(member);
            if (!bounding)
                return;
            bounding->setPosition(KRRSubtractPoints(bounding->position(), united.origin));
            member.setRelativeBoundingGeometry(*bounding, registerUndo);
        });
    }
    p_endSyncingDrawableGeometries();
}

bool KRDGroupInfo::p_scaleTransform(AffineTransform& transform, Size newSize) const
{
    const Size current = size();
    bool needsSync = false;
    const auto factor = [&needsSync](float now, float wanted, const char* nanMessage) {
        if (now == 0) {
            if (wanted != 0)
                needsSync = true;
            return 1.0f;
        }
        const float scale = wanted / now;
        if (std::isnan(scale)) {
            KRU_CFAIL("%s", nanMessage);
            needsSync = true;
            return 1.0f;
        }
        return scale;
    };
    const float sx = factor(current.width, newSize.width, "Width scale is not a number; substituting 1.0f");
    const float sy = factor(current.height, newSize.height, "Height scale is not a number; substituting 1.0f");
    transform = concat(AffineTransform::scale(sx, sy), transform);
    return needsSync;
}

void KRDGroupInfo::setRelativeGeometry(const KRDAffineGeometry& geometry, bool registerUndo)
{
    Ref<KRDAffineGeometry> current = relativeGeometry();
    Ref<Set> differences = current ? current->compareProperties(&geometry) : nullptr;
    if (!current || !differences) {
        // Nothing the members follow changed (the sizes lock has no key): the group's own copy
        // still takes the new geometry.
        p_setRelativeGroupGeometry(geometry, registerUndo);
        return;
    }
    const bool sizeChanged = differences->containsObject(str(KRDWidthProperty).get())
        || differences->containsObject(str(KRDHeightProperty).get());
    const bool lockChanged = differences->containsObject(str(KRDAspectRatioLockedProperty).get());

    if (registerUndo) {
        p_undoableBeginSyncingDrawableGeometries();
        undoableBeginEditing();
    } else {
        p_beginSyncingDrawableGeometries();
        beginEditing();
    }
    if (sizeChanged || lockChanged) {
        AffineTransform scale = AffineTransform::identity();
        bool needsSync = sizeChanged && p_scaleTransform(scale, geometry.size());
        p_forEachMember([&](KRDDrawableInfo& member) {
            Ref<KRDAffineGeometry> changed = member.relativeGeometry();
            if (!changed)
                return;
            if (sizeChanged)
                changed->transformByWithAngleAndFlipFixed(scale);
            if (lockChanged)
                changed->setAspectRatioLocked(geometry.aspectRatioLocked());
            if (member.canAutoSize())
                member.setCanAutoSize(false);
            member.setRelativeGeometry(*changed, registerUndo);
            // A member that adjusted what it was given (its minimum size) needs the box redone.
            Ref<KRDAffineGeometry> stored = member.relativeGeometry();
            if (!stored || !stored->isEqual(changed.get()))
                needsSync = true;
        });
        if (needsSync) {
            m_needsGeometrySync = true;
            m_registerUndoOnDeferredSync = registerUndo;
        }
    }
    p_setRelativeGroupGeometry(geometry, registerUndo);
    if (registerUndo) {
        undoableEndEditing();
        p_undoableEndSyncingDrawableGeometries();
    } else {
        endEditing();
        p_endSyncingDrawableGeometries();
    }
}

Size KRDGroupInfo::minimumSize() const
{
    const Size current = size();
    constexpr double tolerance = 0.0001;
    constexpr double pi = 3.14159265358979323846;
    Size minimum = Size::zero();
    p_forEachMember([&](KRDDrawableInfo& member) {
        Ref<KRDAffineGeometry> relative = member.relativeGeometry();
        if (!relative)
            return;
        const Size size = relative->size();
        if (size.width < tolerance || size.height < tolerance)
            return;
        const double angle = relative->angleInRadians();
        const Size own = member.minimumSize();
        Size candidate;
        if (std::abs(angle) < tolerance || std::abs(pi - angle) < tolerance)
            candidate = Size::make(current.width / size.width * own.width, current.height / size.height * own.height);
        else if (std::abs(pi / 2 - angle) < tolerance || std::abs(3 * pi / 2 - angle) < tolerance)
            candidate = Size::make(current.width / size.height * own.height, current.height / size.width * own.width);
        else
            return;
        minimum.width = std::max(minimum.width, candidate.width);
        minimum.height = std::max(minimum.height, candidate.height);
    });
    return minimum;
}

bool KRDGroupInfo::validateSize(Size newSize) const
{
    const Size current = size();
    if ((current.width == 0) != (newSize.width == 0) || (current.height == 0) != (newSize.height == 0))
        return false;
    AffineTransform scale = AffineTransform::identity();
    p_scaleTransform(scale, newSize);
    bool valid = true;
    p_forEachMember([&](KRDDrawableInfo& member) {
        Ref<KRDAffineGeometry> relative = member.relativeGeometry();
        if (!valid || !relative)
            return;
        relative->transformByWithAngleAndFlipFixed(scale);
        valid = member.validateSize(relative->size());
    });
    return valid;
}

void KRDGroupInfo::drawablePropertiesChanged(KRDDrawableInfo& drawable, const Set& properties)
{
    if (!groupInfoHolds(m_drawables.get(), &drawable))
        KRU_FAIL("Drawable is not contained in group <%p>.", static_cast<const void*>(this));
    // Undo restores the group's geometry itself.
    if (UndoManager* manager = undoManager(); manager && (manager->isUndoing() || manager->isRedoing()))
        return;
    if (p_isSyncingDrawableGeometries() || properties.containsObject(str(QStringLiteral("suppressRewrap")).get())
        || !properties.intersectsSet(groupInfoDrawableGeometryProperties()))
        return;
    if (!isEditing()) {
        p_syncGeometryWithDrawablesRegisterUndo(true);
        return;
    }
    m_needsGeometrySync = true;
    m_registerUndoOnDeferredSync = true;
}

void KRDGroupInfo::sendChangeNotificationForProperties(const Set& properties)
{
    p_beginSyncingDrawableGeometries();
    p_forEachMember([&properties](KRDDrawableInfo& member) { member.geometricContainerPropertiesChanged(properties); });
    p_endSyncingDrawableGeometries();
    KRDDrawableInfo::sendChangeNotificationForProperties(properties);
}

// Editing, locking, style overrides.

void KRDGroupInfo::beginEditing()
{
    KRDDrawableInfo::beginEditing();
    p_forEachMember([](KRDDrawableInfo& member) { member.beginEditing(); });
}

void KRDGroupInfo::endEditing()
{
    p_forEachMember([](KRDDrawableInfo& member) { member.endEditing(); });
    KRDDrawableInfo::endEditing();
}

void KRDGroupInfo::processEditing()
{
    if (!m_needsGeometrySync)
        return;
    p_syncGeometryWithDrawablesRegisterUndo(m_registerUndoOnDeferredSync);
    m_needsGeometrySync = false;
    m_registerUndoOnDeferredSync = false;
}

void KRDGroupInfo::setIsLocked(bool locked, bool applyToStyle)
{
    KRDDrawableInfo::setIsLocked(locked, applyToStyle);
    UndoManager* manager = undoManager();
    if (manager)
        manager->disableUndoRegistration();
    p_forEachMember([locked](KRDDrawableInfo& member) { member.setIsLocked(locked); });
    if (manager)
        manager->enableUndoRegistration();
}

bool KRDGroupInfo::canClearStyleOverrides() const
{
    if (!isUserModifiable())
        return false;
    bool can = false;
    p_forEachMember([&can](KRDDrawableInfo& member) { can = can || member.canClearStyleOverrides(); });
    return can;
}

void KRDGroupInfo::clearStyleOverrides()
{
    if (!canClearStyleOverrides())
        return;
    p_forEachMember([](KRDDrawableInfo& member) { member.clearStyleOverrides(); });
}

// Passed on to the members.

void KRDGroupInfo::setLayer(KRDLayer* layer)
{
    KRDDrawableInfo::setLayer(layer);
    p_forEachMember([layer](KRDDrawableInfo& member) { member.setLayer(layer); });
}

void KRDGroupInfo::setStorage(KRDDrawableStorage* storage)
{
    KRDDrawableInfo::setStorage(storage);
    p_forEachMember([storage](KRDDrawableInfo& member) { member.setStorage(storage); });
}

void KRDGroupInfo::setTextServices(KRUTextServices* services)
{
    p_forEachMember([services](KRDDrawableInfo& member) { member.setTextServices(services); });
    m_textServices = services;
}

void KRDGroupInfo::willBeAddedToDocument(Object* document, Object* context)
{
    KRDDrawableInfo::willBeAddedToDocument(document, context);
    p_forEachMember([&](KRDDrawableInfo& member) { member.willBeAddedToDocument(document, context); });
}

void KRDGroupInfo::wasAddedToDocument(Object* document, Object* context)
{
    p_forEachMember([&](KRDDrawableInfo& member) { member.wasAddedToDocument(document, context); });
    KRDDrawableInfo::wasAddedToDocument(document, context);
}

void KRDGroupInfo::willBeRemovedFromDocument(Object* document)
{
    KRDDrawableInfo::willBeRemovedFromDocument(document);
    p_forEachMember([&](KRDDrawableInfo& member) { member.willBeRemovedFromDocument(document); });
}

void KRDGroupInfo::wasRemovedFromDocument(Object* document)
{
    p_forEachMember([&](KRDDrawableInfo& member) { member.wasRemovedFromDocument(document); });
    KRDDrawableInfo::wasRemovedFromDocument(document);
}

void KRDGroupInfo::willBeOrphanedFromDocument(Object* document)
{
    p_forEachMember([&](KRDDrawableInfo& member) { member.willBeOrphanedFromDocument(document); });
    KRDDrawableInfo::willBeOrphanedFromDocument(document);
}

void KRDGroupInfo::wasOrphanedFromDocument(Object* document)
{
    p_forEachMember([&](KRDDrawableInfo& member) { member.wasOrphanedFromDocument(document); });
    KRDDrawableInfo::wasOrphanedFromDocument(document);
}

void KRDGroupInfo::willBeUnorphanedToDocument(Object* document)
{
    p_forEachMember([&](KRDDrawableInfo& member) { member.willBeUnorphanedToDocument(document); });
    KRDDrawableInfo::willBeUnorphanedToDocument(document);
}

void KRDGroupInfo::wasUnorphanedToDocument(Object* document)
{
    p_forEachMember([&](KRDDrawableInfo& member) { member.wasUnorphanedToDocument(document); });
    KRDDrawableInfo::wasUnorphanedToDocument(document);
}

void KRDGroupInfo::addSearchPositionsToArray(MutableArray& array) const
{
    p_forEachMember([&array](KRDDrawableInfo& member) { member.addSearchPositionsToArray(array); });
}

void KRDGroupInfo::addTextStoragesToArray(MutableArray& array) const
{
    p_forEachMember([&array](KRDDrawableInfo& member) { member.addTextStoragesToArray(array); });
}

void KRDGroupInfo::isOrContainsChart(bool* chart, bool* table) const
{
    p_forEachMember([&](KRDDrawableInfo& member) { member.isOrContainsChart(chart, table); });
}

bool KRDGroupInfo::syncChangeTrackingSessionsWithSessionManager(Object* manager)
{
    p_forEachMember([manager](KRDDrawableInfo& member) { member.syncChangeTrackingSessionsWithSessionManager(manager); });
    return KRDDrawableInfo::syncChangeTrackingSessionsWithSessionManager(manager);
}

void KRDGroupInfo::addNonWPStorageLocalizableStringsToDictionary(Object& dictionary) const
{
    p_forEachMember([&dictionary](KRDDrawableInfo& member) { member.addNonWPStorageLocalizableStringsToDictionary(dictionary); });
}

Ref<Object> KRDGroupInfo::searchPositions() const
{
    Ref<MutableArray> positions = MutableArray::make();
    const Ref<MutableArray> flattened = flattenedDrawables();
    for (const Ref<Object>& object : *flattened) {
        if (Ref<Object> position = static_cast<KRDDrawableInfo*>(object.get())->searchPosition())
            positions->addObject(position);
    }
    return positions;
}

bool KRDGroupInfo::hasSearchPosition() const
{
    Ref<Array> positions = objectCast<Array>(searchPositions());
    return positions && !positions->isEmpty();
}

bool KRDGroupInfo::changeTrackingHasChanges() const
{
    bool has = false;
    p_forEachMember([&has](KRDDrawableInfo& member) { has = has || member.changeTrackingHasChanges(); });
    return has;
}

Ref<Object> KRDGroupInfo::allChangesIncludingAttachments(bool includingAttachments) const
{
    Ref<MutableArray> changes;
    p_forEachMember([&](KRDDrawableInfo& member) {
        Ref<Array> memberChanges = objectCast<Array>(member.allChangesIncludingAttachments(includingAttachments));
        if (!memberChanges)
            return;
        if (!changes)
            changes = MutableArray::make();
        changes->addObjectsFromArray(*memberChanges);
    });
    return changes;
}

KRSStylesheet* KRDGroupInfo::determineStylesheet() const
{
    KRSStylesheet* stylesheet = nullptr;
    p_forEachMember([&stylesheet](KRDDrawableInfo& member) {
        if (!stylesheet)
            stylesheet = member.determineStylesheet();
    });
    return stylesheet;
}

bool KRDGroupInfo::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    if (!other || &other->objectClass() != &objectClass() || !KRDDrawableInfo::isEqual(other))
        return false;
    const auto* group = static_cast<const KRDGroupInfo*>(other);
    const auto same = [](const Object* a, const Object* b) { return a == b || (a && a->isEqual(b)); };
    return same(m_drawables.get(), group->m_drawables.get()) && m_blendMode == group->m_blendMode
        && m_opacity == group->m_opacity && same(m_filterInfos.get(), group->m_filterInfos.get());
}

QString KRDGroupInfo::description() const
{
    QString text = KRDDrawableInfo::description();
    text.insert(text.size() - 1, formatted("; drawables=%@", m_drawables.get()));
    return text;
}

// The archive.

void KRDGroupInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    if (version < KRA06MinimumDocumentVersion)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Unexpected version"));
    // Only the group's own part may go without a style; what the writer allowed before comes
    // back for the members and for whatever is written after the group.
    const bool allowedNullStyles = archiver.boolValueOfMetadataForKey(kKRDAllowNullStylesKey);
    archiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    KRDDrawableInfo::encodeWithXMLArchiver(archiver, node, version);
    archiver.setMetadata(Number::fromBool(allowedNullStyles), kKRDAllowNullStylesKey);
    p_forEachMember([&](KRDDrawableInfo& member) { archiver.encodeObjectAsChildOf(&member, node, KeyrackNamespace); });
    if (m_filterInfos && !m_filterInfos->isEmpty()) {
        xmlNodePtr filters = xmlNewChild(node, KeyrackNamespace, BAD_CAST "filters", nullptr);
        if (!filters)
            raiseException(ExceptionName::Generic, formatted("Couldn't create filters node for group %@", this));
        for (const Ref<Object>& filter : *m_filterInfos)
            archiver.encodeObjectAsChildOf(filter.get(), filters, KeyrackNamespace);
    }
    kraxmlSetKRClassOnNodeOrRaise(node, this);
    kraxmlSetUnsignedLongNsPropDefaultOrRaise(node, KeyrackNamespace, "blend-mode", std::uint32_t(m_blendMode), 0);
    kraxmlSetDoubleNsPropDefaultOrRaise(node, KeyrackNamespace, "opacity", double(m_opacity), 1.0);
}

Ref<Object> KRDGroupInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    m_textServices = nullptr;
    const bool allowedNullStyles = unarchiver.boolValueOfMetadataForKey(kKRDAllowNullStylesKey);
    unarchiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    Ref<Object> read = KRDDrawableInfo::initWithXMLUnarchiver(unarchiver, node, version);
    unarchiver.setMetadata(Number::fromBool(allowedNullStyles), kKRDAllowNullStylesKey);
    if (!read)
        return nullptr;

    std::vector<Ref<Object>> members;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const char* name = reinterpret_cast<const char*>(child->name);
        if (!qstrcmp(name, "wrap") || !qstrcmp(name, "container-geometry"))
            continue;
        if (!qstrcmp(name, "filters")) {
            std::vector<Ref<Object>> filters;
            for (xmlNodePtr filterNode = child->children; filterNode; filterNode = filterNode->next) {
                if (filterNode->type != XML_ELEMENT_NODE)
                    continue;
                Ref<Object> filter = unarchiver.createObjectFromNode(filterNode);
                if (objectCast<KRRFilterInfo>(filter.get()))
                    filters.push_back(std::move(filter));
            }
            m_filterInfos = filters.empty() ? nullptr : Array::make(std::move(filters));
            continue;
        }
        const Class* cls = kraxmlClassForName(name);
        if (cls && !cls->isSubclassOf(KRDDrawableInfo::staticClass()))
            continue;
        Ref<Object> member = unarchiver.createObjectOfClass(cls, child);
        auto* drawable = objectCast<KRDDrawableInfo>(member.get());
        if (!drawable)
            continue;
        // A reference may name the group itself, a member already read, another group's member
        // or a group holding this one; each would break the one-container rule or make a cycle.
        const bool repeated = std::find(members.begin(), members.end(), member) != members.end();
        const bool contained = drawable->drawableContainer() && drawable->drawableContainer() != this;
        if (drawable == this || repeated || contained || groupInfoNests(drawable, this)) {
            KRULog(1, "Grouped object of node <%s> is already placed; leaving it out.", name);
            continue;
        }
        members.push_back(std::move(member));
    }
    m_blendMode = std::int32_t(kraxmlUnsignedLongNsPropDefault(node, KeyrackNamespace, "blend-mode", 0));
    m_opacity = float(kraxmlDoubleNsPropDefault(node, KeyrackNamespace, "opacity", 1.0));

    if (version < kKRDDocumentVersionGeometryContainment) {
        // Older documents kept each member's geometry in page coordinates.
        Ref<KRDAffineGeometry> own = relativeGeometry();
        if (!own)
            return nullptr;
        for (std::size_t i = members.size(); i-- > 0;) {
            auto* member = static_cast<KRDDrawableInfo*>(members[i].get());
            Ref<KRDAffineGeometry> page = member->relativeGeometry();
            Ref<KRDAffineGeometry> relative = page ? page->geometryRelativeToGeometry(own.get()) : nullptr;
            if (!relative) {
                members.erase(members.begin() + std::ptrdiff_t(i));
                continue;
            }
                    member->setRelativeGeometry(*relative, false);
        }
    }
    m_drawables = Array::make(std::move(members));
    m_textServices = nullptr;
    m_syncingCount = 0;
    m_needsGeometrySync = false;
    m_registerUndoOnDeferredSync = false;
    // Reading sets fields without notifications, which would also resynchronise the group.
    p_forEachMember([this](KRDDrawableInfo& member) { member.setDrawableContainer(this, false); });
    return read;
}

void KRDGroupInfo::downgradePreprocessForArchiver(KRAXMLArchiver& archiver, KRAVersion version)
{
    p_forEachMember([&](KRDDrawableInfo& member) {
        member.downgradePreprocessForArchiver(
            archiver, archiver.isMixedVersionDocument() ? archiver.versionForClass(member.objectClass()) : version);
    });
}

void KRDGroupInfo::applyArchivedContainerGeometry()
{
    Ref<KRDAffineGeometry> before = relativeGeometry();
    KRDDrawableInfo::applyArchivedContainerGeometry();
    Ref<KRDAffineGeometry> after = relativeGeometry();
    if (before == after || (before && before->isEqual(after.get())))
        return;
    // The members' absolute geometries were computed under the old place.
    Ref<Set> everything = KRDAffineGeometry::properties();
    p_beginSyncingDrawableGeometries();
    p_forEachMember([&everything](KRDDrawableInfo& member) { member.geometricContainerPropertiesChanged(*everything); });
    p_endSyncingDrawableGeometries();
}

const Class& KRDGroupInfo::preferredRepClass() const
{
    return KRDGroupRep::staticClass();
}
