#include "KRDDrawableInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDContainer.h"
#include "KRDDrawableAttachment.h"
#include "KRDDrawableRep.h"
#include "KRDGenericLayoutManager.h"
#include "KRDPlaceholder.h"
#include "KRDDrawableStorage.h"
#include "KRDConnectionStorage.h"
#include "KRDDrawableStorageWithConnections.h"
#include "KRDGroupInfo.h"
#include "KRDGraphicStyle.h"
#include "KRDLayer.h"
#include "KRDMediaInfo.h"

#include "KRRCOWAffineTransform.h"
#include "KRRFilterInfo.h"
#include "KRRFrame.h"
#include "KRRSmartStroke.h"
#include "KRRUtility.h"
#include "KRSStyle.h"
#include "KRSStyleChangeInfo.h"
#include "KRSStylesheet.h"
#include "KRWPAttachment.h"
#include "KRWPController.h"
#include "KRWPStorage.h"
#include "KRUAssert.h"
#include "KRULog.h"

#include "Dictionary.h"
#include "Exception.h"
#include "Format.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "Pasteboard.h"
#include "ScriptingEventManager.h"
#include "String.h"
#include "UndoManager.h"
#include "Value.h"

#include <cstring>

TV_DEFINE_CLASS(KRDDrawableInfo, Object)

const QString KRDStrokeProperty = QStringLiteral("stroke");
const QString KRDShadowProperty = QStringLiteral("shadow");
const QString KRDReflectionProperty = QStringLiteral("reflection");
const QString KRDFillProperty = QStringLiteral("fill");
const QString KRDOpacityProperty = QStringLiteral("opacity");
const QString KRDHeadLineEndProperty = QStringLiteral("headLineEnd");
const QString KRDTailLineEndProperty = QStringLiteral("tailLineEnd");
const QString KRDFiltersProperty = QStringLiteral("filters");
const QString KRDBlendModeProperty = QStringLiteral("blendMode");
const QString KRDRevertToNaturalSize = QStringLiteral("revertToNaturalSize");

const QString KRDPropertiesChangedNotification = QStringLiteral("KRDPropertiesChangedNotification");
const QString KRDPropertiesChangedNotificationPropertiesKey = QStringLiteral("properties");
const QString KRDIsLockedChangedNotification = QStringLiteral("KRDIsLockedChangedNotification");
const QString KRDIsVisibleChangedNotification = QStringLiteral("KRDIsVisibleChangedNotification");
const QString KRDIsRedlinedChangedNotification = QStringLiteral("KRDIsRedlinedChangedNotification");
const QString KRDURLChangedNotification = QStringLiteral("KRDURLChangedNotification");
const QString KRDDrawableInfoNameChangedNotification = QStringLiteral("KRDDrawableInfoNameChangedNotification");

const QString kJXCopyPasteGeometryPasteboardType = QStringLiteral("JXCopyPasteGeometryPasteboardType");

Ref<Set> KRDKeySet(std::initializer_list<QString> keys)
{
    Ref<MutableSet> set = MutableSet::make();
    for (const QString& key : keys)
        set->addObject(str(key));
    return objectCast<Set>(set->copy());
}

bool KRDBoolArgument(const Arguments& arguments, std::size_t index)
{
    const Number* number = index < arguments.size() ? objectCast<Number>(arguments[index].get()) : nullptr;
    return number && number->boolValue();
}

namespace {

KRDDrawableInfo& drawableInfoOf(Object& self)
{
    return static_cast<KRDDrawableInfo&>(self);
}

// The messages undo replays.
[[maybe_unused]] const bool gDrawableInfoMethodsInstalled = [] {
    const Class& cls = KRDDrawableInfo::staticClass();
    cls.addMethod(Selector("setRelativeGeometry:registerUndo:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        if (const auto* geometry = a.empty() ? nullptr : objectCast<KRDAffineGeometry>(a[0].get()))
            drawableInfoOf(self).setRelativeGeometry(*geometry, KRDBoolArgument(a, 1));
        return nullptr;
    });
    cls.addMethod(Selector("setIsLocked:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        drawableInfoOf(self).setIsLocked(KRDBoolArgument(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("setURL:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        const auto* text = a.empty() ? nullptr : objectCast<String>(a[0].get());
        drawableInfoOf(self).setURL(text ? QUrl(text->string()) : QUrl());
        return nullptr;
    });
    cls.addMethod(Selector("setOpenInNewWindow:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        drawableInfoOf(self).setOpenInNewWindow(KRDBoolArgument(a, 0));
        return nullptr;
    });
    cls.addMethod(Selector("setName:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        const auto* text = a.empty() ? nullptr : objectCast<String>(a[0].get());
        drawableInfoOf(self).setName(text ? text->string() : QString());
        return nullptr;
    });
    cls.addMethod(Selector("setStyle:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        drawableInfoOf(self).setStyle(a.empty() ? nullptr : objectCast<KRSStyle>(a[0].get()));
        return nullptr;
    });
    cls.addMethod(Selector("setContainingInfoAndRegisterForUndo:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        drawableInfoOf(self).setContainingInfoAndRegisterForUndo(a.empty() ? nullptr : objectCast<KRDDrawableInfo>(a[0].get()));
        return nullptr;
    });
    cls.addMethod(Selector("undoableBeginEditing"), [](Object& self, const Arguments&) -> Ref<Object> {
        drawableInfoOf(self).undoableBeginEditing();
        return nullptr;
    });
    cls.addMethod(Selector("undoableEndEditing"), [](Object& self, const Arguments&) -> Ref<Object> {
        drawableInfoOf(self).undoableEndEditing();
        return nullptr;
    });
    return true;
}();

Ref<Set> drawableInfoKeepOnly(const Set& keys, const Set* allowed)
{
    Ref<MutableSet> kept = MutableSet::make();
    if (allowed) {
        for (Object* key : keys) {
            if (allowed->containsObject(key))
                kept->addObject(Ref<Object>::retain(key));
        }
    }
    return kept;
}

struct DrawableInfoGeometryRecord {
    float naturalWidth;
    float naturalHeight;
    float width;
    float height;
    std::uint8_t sizesLocked;
    std::uint8_t aspectRatioLocked;
    std::uint8_t pad1[2];
    float positionX;
    float positionY;
    float angle;
    std::uint8_t horizontalFlip;
    std::uint8_t verticalFlip;
    std::uint8_t pad2[2];
    float shearXAngle;
    float shearYAngle;
};
static_assert(sizeof(DrawableInfoGeometryRecord) == KRDGeometryRecordSize);

} // namespace

QByteArray KRDGeometryRecordFromGeometry(const KRDAffineGeometry& geometry)
{
    DrawableInfoGeometryRecord record;
    std::memset(&record, 0, sizeof record);
    record.naturalWidth = geometry.naturalSize().width;
    record.naturalHeight = geometry.naturalSize().height;
    record.width = geometry.size().width;
    record.height = geometry.size().height;
    record.sizesLocked = geometry.sizesLocked() ? 1 : 0;
    record.aspectRatioLocked = geometry.aspectRatioLocked() ? 1 : 0;
    record.positionX = geometry.position().x;
    record.positionY = geometry.position().y;
    record.angle = geometry.angleInDegrees();
    record.horizontalFlip = geometry.horizontalFlip() ? 1 : 0;
    record.verticalFlip = geometry.verticalFlip() ? 1 : 0;
    record.shearXAngle = geometry.shearXAngle();
    record.shearYAngle = geometry.shearYAngle();
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}

Ref<KRDAffineGeometry> KRDGeometryFromRecord(const QByteArray& bytes, const KRDAffineGeometry* current)
{
    if (bytes.size() < KRDGeometryRecordSize)
        return nullptr;
    DrawableInfoGeometryRecord record;
    std::memcpy(&record, bytes.constData(), sizeof record);
    const Size size = Size::make(record.width, record.height);
    const bool sizesLocked = current ? current->sizesLocked() : record.sizesLocked != 0;
    const Size naturalSize = (sizesLocked || !current) ? size : current->naturalSize();
    // The record comes from outside the document: values the geometry cannot take give none.
    try {
        return KRDAffineGeometry::create(naturalSize, size, sizesLocked, record.aspectRatioLocked != 0,
            Point::make(record.positionX, record.positionY), record.angle, record.horizontalFlip != 0,
            record.verticalFlip != 0, record.shearXAngle, record.shearYAngle);
    } catch (const Exception& exception) {
        KRULog(10, "A pasted geometry was refused: %@", exception.reason());
        return nullptr;
    }
}

bool KRDIsThereGeometryOnPasteboard()
{
    Ref<Pasteboard> pasteboard = Pasteboard::generalPasteboard();
    if (pasteboard->availableTypeFromArray({kJXCopyPasteGeometryPasteboardType}).isNull())
        return false;
    return !pasteboard->dataForType(kJXCopyPasteGeometryPasteboardType).isNull();
}

bool KRDCopyGeometryFromPasteboardTo(QByteArray* record)
{
    Ref<Pasteboard> pasteboard = Pasteboard::generalPasteboard();
    if (pasteboard->availableTypeFromArray({kJXCopyPasteGeometryPasteboardType}).isNull())
        return false;
    const QByteArray data = pasteboard->dataForType(kJXCopyPasteGeometryPasteboardType);
    if (data.size() < KRDGeometryRecordSize)
        return false;
    if (record)
        *record = data.left(KRDGeometryRecordSize);
    return true;
}

bool KRDSupportsStroke(const Object* stroke, int supportedStrokeTypes)
{
    if (supportedStrokeTypes >= 2)
        return true;
    if (objectCast<const KRRFrame>(stroke))
        return false;
    return supportedStrokeTypes == 1 || !objectCast<const KRRSmartStroke>(stroke);
}

int SortRepsByPosition(const KRDDrawableRep* a, const KRDDrawableRep* b, void* context)
{
    Q_UNUSED(context);
    const Point first = a && a->info() ? a->info()->position() : Point();
    const Point second = b && b->info() ? b->info()->position() : Point();
    if (first.y != second.y)
        return first.y < second.y ? -1 : 1;
    if (first.x != second.x)
        return first.x < second.x ? -1 : 1;
    return 0;
}

KRDDrawableInfo::KRDDrawableInfo() = default;

KRDDrawableInfo::~KRDDrawableInfo()
{
    if (m_styleObserved && m_style)
        m_style->removeObserver(this);
    // Someone else may still hold the layout manager; it must not point at a freed drawable.
    if (auto* manager = dynamic_cast<KRDDrawableLayoutManager*>(m_layoutManager.get()))
        manager->setDrawableInfo(nullptr);
}

const Class& KRDDrawableInfo::preferredStyleClass() const
{
    raiseException(ExceptionName::Generic,
        formatted("Concrete subclass %@ must implement -preferredStyleClass.", className()));
}

void KRDDrawableInfo::initWithGeometry(const KRDAffineGeometry* geometry, KRSStyle* style)
{
    if (style && !style->isKindOfClass(preferredStyleClass()))
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("[KRDDrawableInfo initWithGeometry:style:] -- style is not of the preferred class."));
    if (!style && !acceptsNilStyles())
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("[KRDDrawableInfo initWithGeometry:style:] -- style is nil."));
    m_relativeGeometry = geometry ? objectCast<KRDAffineGeometry>(geometry->copy()) : KRDAffineGeometry::create();
    m_style = Ref<KRSStyle>::retain(style);
    m_isVisible = true;
}

void KRDDrawableInfo::init()
{
    if (ScriptingEventManager::shared().currentEvent()) {
        m_isVisible = false;
        return;
    }
    initWithGeometry(nullptr, nullptr);
}

Ref<KRSStyle> KRDDrawableInfo::createAnonymousStyleWithParentIdentifier(const QString& parentIdentifier,
    KRSStylesheet* stylesheet) const
{
    if (!stylesheet)
        return nullptr;
    return stylesheet->createStyleOfClass(preferredStyleClass(), QString(), QString(), parentIdentifier, nullptr, false);
}

void KRDDrawableInfo::addTextStoragesForDrawables(const Array& drawables, MutableArray& array)
{
    Ref<MutableSet> exclusions = MutableSet::make();
    for (const Ref<Object>& object : drawables) {
        if (const auto* drawable = objectCast<KRDDrawableInfo>(object.get()))
            addTextStoragesForDrawable(*drawable, array, exclusions.get());
    }
}

void KRDDrawableInfo::addTextStoragesForDrawable(const KRDDrawableInfo& drawable, MutableArray& array, MutableSet* exclusionSet)
{
    Ref<MutableSet> own;
    if (!exclusionSet) {
        own = MutableSet::make();
        exclusionSet = own.get();
    }
    Ref<MutableArray> storages = MutableArray::make();
    drawable.addTextStoragesToArray(*storages);
    for (const Ref<Object>& storage : *storages) {
        if (exclusionSet->containsObject(storage.get()))
            continue;
        exclusionSet->addObject(storage);
        array.addObject(storage);
    }
}

Ref<MutableArray> KRDDrawableInfo::drawablesWithinTextStorages(const Array& storages, const Class* tableClass)
{
    Ref<MutableArray> drawables = MutableArray::make();
    for (const Ref<Object>& object : storages) {
        if (auto* storage = objectCast<KRWPStorage>(object.get()))
            storage->addDrawablesToArray(*drawables, tableClass);
    }
    return drawables;
}

Ref<MutableArray> KRDDrawableInfo::drawablesWithinDrawables(const Array& drawables, const Class* tableClass)
{
    Ref<MutableArray> storages = MutableArray::make();
    addTextStoragesForDrawables(drawables, *storages);
    return drawablesWithinTextStorages(*storages, tableClass);
}

Ref<Set> KRDDrawableInfo::geometryProperties()
{
    return KRDAffineGeometry::properties();
}

Ref<MutableSet> KRDDrawableInfo::geometryPropertiesAffectingTransform()
{
    Ref<MutableSet> keys = objectCast<MutableSet>(geometryProperties()->mutableCopy());
    keys->removeObject(str(KRDAspectRatioLockedProperty).get());
    return keys;
}

Ref<Set> KRDDrawableInfo::propertiesAffectingExteriorWrap()
{
    static Set* const keys = KRDKeySet({KRWPExternalTextWrapProperty(), KRDStrokeProperty, KRDAngleProperty,
        KRDWidthProperty, KRDHeightProperty, KRDHeadLineEndProperty, KRDTailLineEndProperty}).leak();
    return Ref<Set>::retain(keys);
}

Ref<Set> KRDDrawableInfo::propertiesAffectingAttachmentLayout()
{
    static Set* const keys = KRDKeySet({KRDWidthProperty, KRDHeightProperty, KRDAngleProperty, KRDStrokeProperty,
        KRWPExternalTextWrapProperty(), KRDShadowProperty, KRDHorizontalFlipProperty, KRDVerticalFlipProperty,
        KRDHeadLineEndProperty, KRDTailLineEndProperty}).leak();
    return Ref<Set>::retain(keys);
}

// Geometry.

const KRDAffineGeometry& KRDDrawableInfo::p_absoluteGeometry() const
{
    if (!m_geometry) {
        auto* container = dynamic_cast<KRDGeometric*>(geometricContainer());
        if (container) {
            m_geometry = objectCast<KRDAffineGeometry>(m_relativeGeometry->copy());
            Ref<KRDAffineGeometry> containerGeometry = container->geometry();
            m_geometry->appendGeometry(containerGeometry.get());
        } else {
            m_geometry = m_relativeGeometry;
        }
    }
    return *m_geometry;
}

void KRDDrawableInfo::p_dropGeometryCache()
{
    m_geometry = nullptr;
}

void KRDDrawableInfo::p_setRelativeGeometryWhileReading(const KRDAffineGeometry& geometry)
{
    m_relativeGeometry = objectCast<KRDAffineGeometry>(geometry.copy());
    p_dropGeometryCache();
    invalidateExteriorWrapPath();
}

Ref<KRDAffineGeometry> KRDDrawableInfo::relativeGeometry() const
{
    return m_relativeGeometry ? objectCast<KRDAffineGeometry>(m_relativeGeometry->copy()) : nullptr;
}

Ref<KRDAffineGeometry> KRDDrawableInfo::geometry() const
{
    if (!m_relativeGeometry)
        return nullptr;
    return objectCast<KRDAffineGeometry>(p_absoluteGeometry().copy());
}

KRRCOWAffineTransform* KRDDrawableInfo::transform() const
{
    return m_relativeGeometry ? p_absoluteGeometry().transform() : nullptr;
}

void KRDDrawableInfo::setRelativeGeometry(const KRDAffineGeometry& geometry, bool registerUndo)
{
    Ref<Set> changed = m_relativeGeometry ? m_relativeGeometry->compareProperties(&geometry)
                                          : KRDAffineGeometry::properties();
    if (!changed && m_relativeGeometry && m_relativeGeometry->isEqual(&geometry))
        return;
    if (registerUndo && m_relativeGeometry)
        p_registerUndo("setRelativeGeometry:registerUndo:", {m_relativeGeometry->copy(), Number::fromBool(true)});
    if (m_storage)
        m_storage->drawableWillSetGeometry(*this, geometry, changed.get(), nullptr);
    m_relativeGeometry = objectCast<KRDAffineGeometry>(geometry.copy());
    p_dropGeometryCache();
    if (changed)
        sendChangeNotificationForProperties(*drawableInfoKeepOnly(*changed, inspectableProperties().get()));
}

void KRDDrawableInfo::setGeometry(const KRDAffineGeometry& geometry, bool registerUndo)
{
    if (auto* container = dynamic_cast<KRDGeometric*>(geometricContainer())) {
        Ref<KRDAffineGeometry> containerGeometry = container->geometry();
        setRelativeGeometry(*geometry.geometryRelativeToGeometry(containerGeometry.get()), registerUndo);
        return;
    }
    setRelativeGeometry(geometry, registerUndo);
}

Ref<KRDAffineGeometry> KRDDrawableInfo::geometryRelativeToObject(const KRDGeometric* object) const
{
    Ref<KRDAffineGeometry> other = object ? object->geometry() : nullptr;
    if (!m_relativeGeometry || !other)
        return nullptr;
    return p_absoluteGeometry().geometryRelativeToGeometry(other.get());
}

Ref<KRDAffineGeometry> KRDDrawableInfo::placeholderGeometry() const
{
    return geometry();
}

float KRDDrawableInfo::angleInRadians() const
{
    return m_relativeGeometry ? p_absoluteGeometry().angleInRadians() : 0;
}

void KRDDrawableInfo::setAngleInRadians(float radians)
{
    if (Ref<KRDAffineGeometry> changed = geometry()) {
        changed->setAngleInRadians(radians);
        setGeometry(*changed);
    }
}

Point KRDDrawableInfo::inlineRelativeGeometryPosition() const
{
    return m_relativeGeometry ? m_relativeGeometry->position() : Point();
}

Size KRDDrawableInfo::size() const
{
    return m_relativeGeometry ? p_absoluteGeometry().size() : Size();
}

Size KRDDrawableInfo::naturalSize() const
{
    return m_relativeGeometry ? p_absoluteGeometry().naturalSize() : Size();
}

Point KRDDrawableInfo::position() const
{
    return m_relativeGeometry ? p_absoluteGeometry().position() : Point();
}

Rect KRDDrawableInfo::bounds() const
{
    return m_relativeGeometry ? p_absoluteGeometry().bounds() : Rect();
}

Rect KRDDrawableInfo::naturalBounds() const
{
    return m_relativeGeometry ? p_absoluteGeometry().naturalBounds() : Rect();
}

float KRDDrawableInfo::angleInDegrees() const
{
    return m_relativeGeometry ? p_absoluteGeometry().angleInDegrees() : 0;
}

bool KRDDrawableInfo::horizontalFlip() const
{
    return m_relativeGeometry && p_absoluteGeometry().horizontalFlip();
}

bool KRDDrawableInfo::verticalFlip() const
{
    return m_relativeGeometry && p_absoluteGeometry().verticalFlip();
}

bool KRDDrawableInfo::sizesLocked() const
{
    return m_relativeGeometry && p_absoluteGeometry().sizesLocked();
}

bool KRDDrawableInfo::aspectRatioLocked() const
{
    return m_relativeGeometry && p_absoluteGeometry().aspectRatioLocked();
}

void KRDDrawableInfo::setSize(Size size)
{
    Ref<KRDAffineGeometry> changed = geometry();
    if (!changed || changed->size() == size)
        return;
    changed->setSize(size);
    setGeometry(*changed);
}

void KRDDrawableInfo::setPosition(Point position)
{
    Ref<KRDAffineGeometry> changed = geometry();
    if (!changed || changed->position() == position)
        return;
    changed->setPosition(position);
    setGeometry(*changed);
}

void KRDDrawableInfo::setHorizontalFlip(bool flip)
{
    if (Ref<KRDAffineGeometry> changed = geometry()) {
        changed->setHorizontalFlip(flip);
        setGeometry(*changed);
    }
}

void KRDDrawableInfo::setVerticalFlip(bool flip)
{
    if (Ref<KRDAffineGeometry> changed = geometry()) {
        changed->setVerticalFlip(flip);
        setGeometry(*changed);
    }
}

void KRDDrawableInfo::setAngleInDegrees(float degrees)
{
    if (Ref<KRDAffineGeometry> changed = geometry()) {
        changed->setAngleInDegrees(degrees);
        setGeometry(*changed);
    }
}

void KRDDrawableInfo::setAngleAboutFixedPointInDegrees(float degrees)
{
    if (Ref<KRDAffineGeometry> changed = geometry()) {
        changed->setAngleAboutCenterInDegrees(degrees);
        setGeometry(*changed);
    }
}

void KRDDrawableInfo::setAspectRatioLocked(bool locked)
{
    if (Ref<KRDAffineGeometry> changed = geometry()) {
        changed->setAspectRatioLocked(locked);
        setGeometry(*changed);
    }
}

bool KRDDrawableInfo::validateSize(Size size) const
{
    const Size minimum = minimumSize();
    const Size current = this->size();
    return (size.width >= minimum.width || size.width >= current.width)
        && (size.height >= minimum.height || size.height >= current.height);
}

void KRDDrawableInfo::geometricContainerPropertiesChanged(const Set& properties)
{
    Ref<MutableSet> keys = geometryPropertiesAffectingTransform();
    keys->intersectSet(properties);
    if (keys->isEmpty())
        return;
    if (auto* container = dynamic_cast<KRDGeometric*>(geometricContainer())) {
        if (Ref<Set> affecting = container->geometricPropertiesAffectingContents())
            keys->intersectSet(*affecting);
    }
    if (keys->isEmpty())
        return;
    p_dropGeometryCache();
    sendChangeNotificationForProperties(*keys);
}

// Owners.

void KRDDrawableInfo::setDrawableContainer(Object* container, bool postingNotification)
{
    Object* previous = geometricContainer();
    m_container = container;
    if (geometricContainer() == previous)
        return;
    p_dropGeometryCache();
    if (postingNotification)
        sendChangeNotificationForProperties(*geometryPropertiesAffectingTransform());
}

void KRDDrawableInfo::setContainingInfoAndRegisterForUndo(KRDDrawableInfo* info)
{
    Ref<KRDDrawableInfo> previous = Ref<KRDDrawableInfo>::retain(containingInfo());
    setContainingInfo(info);
    if (previous.get() != info)
        p_registerUndo("setContainingInfoAndRegisterForUndo:", {previous});
}

KRDDrawableInfo* KRDDrawableInfo::containingInfo() const
{
    return objectCast<KRDDrawableInfo>(m_container);
}

KRDGroupInfo* KRDDrawableInfo::containingGroup() const
{
    return objectCast<KRDGroupInfo>(containingInfo());
}

KRDDrawableInfo* KRDDrawableInfo::topmostContainingInfo()
{
    KRDDrawableInfo* topmost = this;
    while (KRDDrawableInfo* container = topmost->containingInfo())
        topmost = container;
    return topmost;
}

KRDGroupInfo* KRDDrawableInfo::topLevelGroup() const
{
    KRDGroupInfo* group = containingGroup();
    return group ? group->topLevelGroup() : nullptr;
}

KRDDrawableAttachment* KRDDrawableInfo::owningAttachment() const
{
    return objectCast<KRDDrawableAttachment>(m_container);
}

void KRDDrawableInfo::setOwningAttachment(KRDDrawableAttachment* attachment)
{
    setDrawableContainer(attachment, false);
}

Object* KRDDrawableInfo::geometricContainer() const
{
    if (!m_container || !dynamic_cast<KRDContainer*>(m_container) || !dynamic_cast<KRDGeometric*>(m_container))
        return nullptr;
    // Media place their own parts; a template object's placeholder keeps its member's geometry
    // absolute.
    if (objectCast<KRDMediaInfo>(m_container) || m_container->className() == QLatin1String("JXObjectPlaceholderInfo"))
        return nullptr;
    return m_container;
}

// Flags, link and name.

bool KRDDrawableInfo::isLocked() const
{
    const KRDDrawableAttachment* attachment = owningAttachment();
    const KRWPStorage* text = attachment ? attachment->parentStorage() : nullptr;
    if (text && text->controller() && text->controller()->isLocked())
        return true;
    return m_isLocked;
}

void KRDDrawableInfo::setIsLocked(bool locked, bool applyToStyle)
{
    p_registerUndo("setIsLocked:", {Number::fromBool(m_isLocked)});
    m_isLocked = locked;
    if (applyToStyle && m_style) {
        UndoManager* manager = undoManager();
        if (manager)
            manager->disableUndoRegistration();
        m_style->setIsLocked(locked);
        if (manager)
            manager->enableUndoRegistration();
    }
    p_post(KRDIsLockedChangedNotification);
}

void KRDDrawableInfo::setIsVisible(bool visible)
{
    m_isVisible = visible;
    p_post(KRDIsVisibleChangedNotification);
}

void KRDDrawableInfo::setIsRedlined(bool redlined)
{
    if (redlined == m_isRedlined)
        return;
    m_isRedlined = redlined;
    p_post(KRDIsRedlinedChangedNotification);
    p_post(KRDIsLockedChangedNotification);
}

void KRDDrawableInfo::setURL(const QUrl& url)
{
    p_registerUndo("setURL:", {m_url.isEmpty() ? nullptr : Ref<Object>(str(m_url.toString()))});
    m_url = url;
    if (url.isEmpty() && m_openInNewWindow) {
        p_registerUndo("setOpenInNewWindow:", {Number::fromBool(true)});
        m_openInNewWindow = false;
    }
    p_post(KRDURLChangedNotification);
}

void KRDDrawableInfo::setName(const QString& name)
{
    p_registerUndo("setName:", {m_name.isNull() ? nullptr : Ref<Object>(str(m_name))});
    m_name = name;
    p_post(KRDDrawableInfoNameChangedNotification);
}

// Style.

void KRDDrawableInfo::setStyle(KRSStyle* style)
{
    Ref<KRSStyle> old = m_style;
    Ref<Set> changed = old ? old->compareProperties(style) : (style ? style->compareProperties(nullptr) : nullptr);
    const bool observing = m_styleObserved;
    if (m_storage)
        m_storage->drawableWillSetStyle(*this, style, changed.get());
    p_registerUndo("setStyle:", {old});
    if (observing && old) {
        old->removeObserver(this);
        old->decrementUsageCount();
    }
    m_style = Ref<KRSStyle>::retain(style);
    if (observing && m_style) {
        m_style->incrementUsageCount();
        m_style->addObserver(this);
    }
    m_styleObserved = observing && m_style;
    if (changed)
        sendChangeNotificationForProperties(*drawableInfoKeepOnly(*changed, inspectableProperties().get()));
}

void KRDDrawableInfo::stylePropertiesChanged(KRSStyleChangeInfo& changeInfo)
{
    if (changeInfo.style() != m_style.get() || !changeInfo.changedProperties())
        return;
    Ref<Set> kept = drawableInfoKeepOnly(*changeInfo.changedProperties(), styleProperties().get());
    if (!kept->isEmpty())
        sendChangeNotificationForProperties(*kept);
}

KRSStylesheet* KRDDrawableInfo::determineStylesheet() const
{
    return m_style ? m_style->stylesheet() : nullptr;
}

void KRDDrawableInfo::addUsedStylesToSet(MutableSet& styles) const
{
    if (m_style)
        styles.addObject(m_style);
}

void KRDDrawableInfo::adoptStylesheet(KRSStylesheet* stylesheet, const Dictionary* styleMap)
{
    Q_UNUSED(stylesheet);
    if (!styleMap) {
        KRU_FAIL("-[KRDDrawableInfo adoptStylesheet:styleMap:] requires a valid styleMap");
        return;
    }
    if (!m_style)
        return;
    Ref<KRSStyle> mapped = objectCast<KRSStyle>(styleMap->objectForKey(m_style.get()));
    if (!mapped) {
        KRU_FAIL("-[KRDDrawableInfo adoptStylesheet:styleMap:] requires a mapping for its current style.");
        return;
    }
    setStyle(mapped.get());
}

bool KRDDrawableInfo::canClearStyleOverrides() const
{
    if (isUserModifiable() && m_style && m_style->overridesAnyProperty())
        return true;
    const auto* placeholder = dynamic_cast<const KRDPlaceholder*>(containingInfo());
    return placeholder && placeholder->canClearStyleOverridesForDrawable(*this);
}

void KRDDrawableInfo::clearStyleOverrides()
{
    if (!canClearStyleOverrides())
        return;
    if (m_style)
        m_style->clearOverriddenPropertyValues();
    if (auto* placeholder = dynamic_cast<KRDPlaceholder*>(containingInfo()))
        placeholder->clearStyleOverridesForDrawable(*this);
}

Ref<Object> KRDDrawableInfo::filterInfos() const
{
    return canInspectProperty(KRDFiltersProperty) ? valueForProperty(KRDFiltersProperty) : nullptr;
}

KRRFilterInfo* KRDDrawableInfo::setValueOnFilter(Ref<Object> value, const QString& key, KRRFilterInfo* filterInfo)
{
    KRU_PARAMETER_ASSERT(key);
    KRU_PARAMETER_ASSERT(filterInfo);
    auto* style = dynamic_cast<KRDGraphicStyle*>(m_style.get());
    KRU_PARAMETER_ASSERT(style);
    if (key.isNull() || !filterInfo || !style)
        return nullptr;
    Ref<KRRFilterInfo> changed = objectCast<KRRFilterInfo>(filterInfo->copy());
    changed->setValueForKey(std::move(value), key);
    return style->replaceFilterInfo(filterInfo, changed.get());
}

KRRFilterInfo* KRDDrawableInfo::setIsVisibleOnFilter(bool visible, KRRFilterInfo* filterInfo)
{
    KRU_PARAMETER_ASSERT(filterInfo);
    auto* style = dynamic_cast<KRDGraphicStyle*>(m_style.get());
    KRU_PARAMETER_ASSERT(style);
    if (!filterInfo || !style)
        return nullptr;
    Ref<KRRFilterInfo> changed = objectCast<KRRFilterInfo>(filterInfo->copy());
    changed->setIsVisible(visible);
    return style->replaceFilterInfo(filterInfo, changed.get());
}

std::int32_t KRDDrawableInfo::blendMode() const
{
    if (!canInspectProperty(KRDBlendModeProperty))
        return 0;
    Ref<Number> mode = objectCast<Number>(valueForProperty(KRDBlendModeProperty));
    return mode ? std::int32_t(mode->unsignedIntValue()) : 0;
}

void KRDDrawableInfo::flattenIntoArray(MutableArray& array, bool replacingGroups)
{
    Q_UNUSED(replacingGroups);
    array.addObject(Ref<Object>::retain(this));
}

bool KRDDrawableInfo::isConnected() const
{
    auto* storage = dynamic_cast<KRDDrawableStorageWithConnections*>(m_storage);
    KRDConnectionStorage* connections = storage ? storage->connectionStorage() : nullptr;
    return connections && connections->isDrawableConnected(this);
}

bool KRDDrawableInfo::canSetIsLocked() const
{
    const auto* group = objectCast<KRDGroupInfo>(containingInfo());
    return !group || group->canSetIsLockedOnIndividualDrawables();
}

bool KRDDrawableInfo::isAttached() const
{
    return owningAttachment() != nullptr;
}

std::uint32_t KRDDrawableInfo::numberOfAnimationChunksWithChunkingStyle(std::int32_t chunkingStyle) const
{
    if (chunkingStyle != 0)
        KRULog(10, "If your info supports alternate chunkingStyles, you must subclass numberOfAnimationChunksWithChunkingStyle:");
    return 1;
}

Ref<Set> KRDDrawableInfo::krxFilters() const
{
    static Set* const filters = KRDKeySet({QStringLiteral("krx:standard"), QStringLiteral("krx:notmovie")}).leak();
    return Ref<Set>::retain(filters);
}

Point KRDDrawableInfo::connectionAnchorPoint() const
{
    return KRRCenterOfRect(bounds());
}

bool KRDDrawableInfo::setVisibleUI(bool visible) noexcept
{
    if (visible == !m_hiddenUI)
        return false;
    m_hiddenUI = !visible;
    return true;
}

// Inspection.

bool KRDDrawableInfo::canInspectProperty(const QString& key) const
{
    Ref<Set> keys = inspectableProperties();
    return keys && keys->containsObject(str(key).get());
}

bool KRDDrawableInfo::canMutateProperty(const QString& key) const
{
    Ref<Set> keys = mutableProperties();
    return keys && keys->containsObject(str(key).get());
}

Ref<Object> KRDDrawableInfo::valueForProperty(const QString& key) const
{
    if (!canInspectProperty(key))
        return nullptr;
    if (m_style && m_style->canInspectProperty(key))
        return m_style->valueForProperty(key);
    if (key == KRDWidthProperty)
        return Number::fromFloat(size().width);
    if (key == KRDHeightProperty)
        return Number::fromFloat(size().height);
    if (key == KRDPositionXProperty)
        return Number::fromFloat(position().x);
    if (key == KRDPositionYProperty)
        return Number::fromFloat(position().y);
    if (key == KRDAngleProperty)
        return Number::fromFloat(angleInDegrees());
    if (key == KRDAspectRatioLockedProperty)
        return Number::fromBool(aspectRatioLocked());
    if (key == KRDHorizontalFlipProperty)
        return Number::fromBool(horizontalFlip());
    if (key == KRDVerticalFlipProperty)
        return Number::fromBool(verticalFlip());
    if (key == KRWPHyperlinkURLProperty())
        return m_url.isEmpty() ? nullptr : Ref<Object>(str(m_url.toString()));
    return nullptr;
}

Ref<Set> KRDDrawableInfo::valuesForProperty(const QString& key) const
{
    Ref<Object> value = valueForProperty(key);
    return value ? Set::make({value}) : nullptr;
}

Ref<Dictionary> KRDDrawableInfo::valuesForProperties(const Set& keys, Object* scope) const
{
    Ref<MutableDictionary> values = MutableDictionary::make();
    for (Object* key : keys) {
        if (Ref<Set> value = valuesForProperty(key->description(), scope))
            values->setObject(value, Ref<Object>::retain(key));
    }
    return values;
}

Ref<Dictionary> KRDDrawableInfo::isStateMixedForProperties(const Set& keys, Object* scope) const
{
    Ref<MutableDictionary> values = MutableDictionary::make();
    for (Object* key : keys)
        values->setObject(Number::fromBool(isStateMixedForProperty(key->description())), Ref<Object>::retain(key));
    return values;
}

bool KRDDrawableInfo::validateValue(const Object* value, const QString& key) const
{
    if (key == KRDStrokeProperty && !KRDSupportsStroke(value, supportedStrokeTypes()))
        return false;
    if (m_style && m_style->validateValue(value, key))
        return true;
    const auto* number = objectCast<const Number>(value);
    if (key == KRDWidthProperty || key == KRDHeightProperty)
        return number && number->floatValue() > 0;
    if (key == KRDAspectRatioLockedProperty || key == KRDPositionXProperty || key == KRDPositionYProperty
        || key == KRDHorizontalFlipProperty || key == KRDVerticalFlipProperty || key == KRDAngleProperty)
        return number != nullptr;
    if (key == KRWPHyperlinkURLProperty()) {
        if (!value)
            return true;
        const auto* text = objectCast<const String>(value);
        return text && QUrl(text->string(), QUrl::StrictMode).isValid();
    }
    return false;
}

void KRDDrawableInfo::setValue(Ref<Object> value, const QString& key)
{
    if (!canMutateProperty(key))
        raiseException(ExceptionName::InvalidArgument, formatted("Attempt to set value for immutable property %@.", key));
    if (!validateValue(value.get(), key)) {
        const QString reason = formatted("Attempt to set invalid value %@ for property %@.", value.get(), key);
        KRULog(10, "%@", reason);
        raiseException(ExceptionName::InvalidArgument, reason);
    }
    p_setValueUnchecked(std::move(value), key);
}

void KRDDrawableInfo::p_setValueUnchecked(Ref<Object> value, const QString& key)
{
    if (m_style && m_style->canMutateProperty(key)) {
        if (m_storage)
            m_storage->drawableWillSetStyleValue(*this, value.get(), key);
        m_style->setValue(value, key);
        return;
    }
    const auto* number = objectCast<Number>(value.get());
    // A subclass that only reports a refused value comes here with whatever it was given; a
    // geometry key without a number has nothing to set.
    const bool numberKey = key == KRDWidthProperty || key == KRDHeightProperty || key == KRDPositionXProperty
        || key == KRDPositionYProperty || key == KRDAspectRatioLockedProperty || key == KRDHorizontalFlipProperty
        || key == KRDVerticalFlipProperty || key == KRDAngleProperty;
    if (numberKey && !number)
        return;
    if (key == KRDWidthProperty) {
        setSize(Size::make(number->floatValue(), size().height));
    } else if (key == KRDHeightProperty) {
        setSize(Size::make(size().width, number->floatValue()));
    } else if (key == KRDPositionXProperty) {
        setPosition(Point::make(number->floatValue(), position().y));
    } else if (key == KRDPositionYProperty) {
        setPosition(Point::make(position().x, number->floatValue()));
    } else if (key == KRDAspectRatioLockedProperty) {
        setAspectRatioLocked(number->boolValue());
    } else if (key == KRDHorizontalFlipProperty) {
        setHorizontalFlip(number->boolValue());
    } else if (key == KRDVerticalFlipProperty) {
        setVerticalFlip(number->boolValue());
    } else if (key == KRDAngleProperty) {
        // In text the line places the drawable, so it turns about its position; elsewhere it
        // turns in place about its centre.
        if (isAttached())
            setAngleInDegrees(number->floatValue());
        else
            setAngleAboutFixedPointInDegrees(number->floatValue());
    } else if (key == KRWPHyperlinkURLProperty()) {
        const auto* text = objectCast<String>(value.get());
        setURL(text ? QUrl(text->string()) : QUrl());
    } else {
        Ref<MutableDictionary> info = MutableDictionary::make();
        info->setObject(str(key), QStringLiteral("property"));
        if (value)
            info->setObject(value, QStringLiteral("Value"));
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Attempted to set the value for unsupported property."), info);
    }
}

void KRDDrawableInfo::setValuesForProperties(const Dictionary& values)
{
    for (const auto& entry : values)
        setValue(entry.value, entry.key->description());
}

bool KRDDrawableInfo::canMutateViaAction(const QString& action) const
{
    return action == KRDRevertToNaturalSize && m_relativeGeometry
        && (m_relativeGeometry->shearXAngle() != 0 || m_relativeGeometry->shearYAngle() != 0);
}

void KRDDrawableInfo::mutateViaAction(const QString& action, Object* arguments)
{
    Q_UNUSED(arguments);
    if (!canMutateViaAction(action)) {
        KRU_FAIL("Drawable cannot perform the action %@", action);
        return;
    }
    undoableBeginEditing();
    Ref<KRDAffineGeometry> unsheared = relativeGeometry();
    unsheared->setShearXAngle(0);
    unsheared->setShearYAngle(0);
    setRelativeGeometry(*unsheared);
    if (m_layer && m_layer->hasPage()) {
        const Rect page = Rect::make(Point::make(0, 0), m_layer->pageSize());
        const Rect placed = bounds();
        if (!page.isEmpty() && !KRRIntersectsRect(placed, page))
            setPosition(KRRAddPoints(position(), KRRSubtractPoints(KRRCenterOfRect(page), KRRCenterOfRect(placed))));
    }
    undoableEndEditing();
}

Object* KRDDrawableInfo::document() const
{
    return m_storage ? m_storage->document() : nullptr;
}

UndoManager* KRDDrawableInfo::undoManager() const
{
    return m_storage ? m_storage->undoManager() : nullptr;
}

void KRDDrawableInfo::sendChangeNotificationForProperty(const QString& key)
{
    sendChangeNotificationForProperties(*Set::make({str(key)}));
}

void KRDDrawableInfo::sendChangeNotificationForProperties(const Set& properties)
{
    // The outlines hold the shadow's copy too, so a new shadow must not leave them stale.
    if (properties.intersectsSet(*propertiesAffectingExteriorWrap()) || properties.containsObject(str(KRDShadowProperty).get()))
        invalidateExteriorWrapPath();
    // A drawable in text hears of its attachment last, after the storage has seen the change.
    auto* container = dynamic_cast<KRDContainer*>(m_container);
    if (container && !objectCast<KRWPAttachment>(m_container))
        container->drawablePropertiesChanged(*this, properties);
    if (m_storage) {
        if (!dynamic_cast<KRWPAttachment*>(m_storage))
            m_storage->drawablePropertiesChanged(*this, properties);
        p_post(KRDPropertiesChangedNotification,
            Dictionary::make({{str(KRDPropertiesChangedNotificationPropertiesKey), properties.copy()}}));
    }
    if (KRDDrawableAttachment* attachment = owningAttachment())
        attachment->drawablePropertiesChanged(*this, properties);
}

// Editing.

void KRDDrawableInfo::endEditing()
{
    if (m_editingCount == 0)
        KRU_FAIL("%@ <%p>:  Attempted to endEditing w/o a balancing beginEditing.", className(), static_cast<const void*>(this));
    else
        --m_editingCount;
    if (m_editingCount == 0)
        processEditing();
}

void KRDDrawableInfo::undoableBeginEditing()
{
    p_registerUndo("undoableEndEditing", {});
    beginEditing();
}

void KRDDrawableInfo::undoableEndEditing()
{
    p_registerUndo("undoableBeginEditing", {});
    endEditing();
}

// Document membership.

void KRDDrawableInfo::willBeAddedToDocument(Object* document, Object* context)
{
    if (!m_style || m_styleObserved)
        return;
    m_style->incrementUsageCount();
    m_style->addObserver(this);
    m_styleObserved = true;
}

void KRDDrawableInfo::wasRemovedFromDocument(Object* document)
{
    if (!m_style || !m_styleObserved)
        return;
    m_style->removeObserver(this);
    m_style->decrementUsageCount();
    m_styleObserved = false;
}

// Views and layout.

const Class& KRDDrawableInfo::preferredRepClass() const
{
    raiseException(ExceptionName::Generic,
        formatted("Concrete subclass %@ must implement -preferredRepClass.", className()));
}

Ref<KRDDrawableRep> KRDDrawableInfo::createDrawableRep()
{
    return KRDDrawableRep::repWithDrawableInfo(preferredRepClass(), *this);
}

KRDDrawableLayoutManager* KRDDrawableInfo::layoutManager()
{
    if (!m_layoutManager) {
        Ref<KRDGenericLayoutManager> manager = KRDGenericLayoutManager::make();
        manager->setDrawableInfo(this);
        m_layoutManager = manager;
    }
    return dynamic_cast<KRDDrawableLayoutManager*>(m_layoutManager.get());
}

// Pasteboard.

void KRDDrawableInfo::copyGeometryToPasteboard() const
{
    Ref<KRDAffineGeometry> absolute = geometry();
    if (!absolute)
        return;
    Ref<Pasteboard> pasteboard = Pasteboard::generalPasteboard();
    pasteboard->declareTypes({kJXCopyPasteGeometryPasteboardType}, nullptr);
    pasteboard->setData(KRDGeometryRecordFromGeometry(*absolute), kJXCopyPasteGeometryPasteboardType);
}

void KRDDrawableInfo::pasteGeometryFromPasteboard()
{
    QByteArray record;
    if (!KRDCopyGeometryFromPasteboardTo(&record))
        return;
    Ref<KRDAffineGeometry> current = geometry();
    Ref<KRDAffineGeometry> pasted = KRDGeometryFromRecord(record, current.get());
    if (!pasted)
        return;
    adjustNewGeometryBeforePasteGeometryOperation(*pasted);
    setGeometry(*pasted);
}

bool KRDDrawableInfo::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    if (!other || &other->objectClass() != &objectClass())
        return false;
    const auto* info = static_cast<const KRDDrawableInfo*>(other);
    const auto same = [](const Object* a, const Object* b) { return a == b || (a && a->isEqual(b)); };
    return same(m_relativeGeometry.get(), info->m_relativeGeometry.get()) && same(m_style.get(), info->m_style.get())
        && m_url == info->m_url && m_name == info->m_name && m_isLocked == info->m_isLocked
        && m_isVisible == info->m_isVisible && m_openInNewWindow == info->m_openInNewWindow;
}

std::size_t KRDDrawableInfo::hash() const
{
    return qHash(className());
}

QString KRDDrawableInfo::description() const
{
    const auto yesNo = [](bool value) { return value ? QStringLiteral("YES") : QStringLiteral("NO"); };
    const auto text = [](const Object* object) { return object ? object->description() : QStringLiteral("(null)"); };
    return formatted("<%@ %p: name=%@; relativeGeometry=%@; geometry=%@; style=%@; isLocked=%@; isVisible=%@; "
                     "drawableContainer=%p>",
        className(), static_cast<const void*>(this), m_name.isNull() ? QStringLiteral("(null)") : m_name,
        text(m_relativeGeometry.get()), text(m_geometry.get()), text(m_style.get()), yesNo(m_isLocked),
        yesNo(m_isVisible), static_cast<const void*>(m_container));
}

void KRDDrawableInfo::p_registerUndo(const char* selector, Arguments arguments)
{
    UndoManager* manager = undoManager();
    if (!manager || !manager->isUndoRegistrationEnabled())
        return;
    manager->prepareWithInvocationTarget(this).perform(Selector(selector), std::move(arguments));
}

void KRDDrawableInfo::p_post(const QString& name, Ref<Dictionary> userInfo)
{
    if (!m_storage || !m_storage->notificationCenter())
        return;
    m_storage->notificationCenter()->postNotificationName(name, this, std::move(userInfo));
}
