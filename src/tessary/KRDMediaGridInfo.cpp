#include "KRDMediaGridInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDMediaGridStyle.h"
#include "KRDMediaStreamEntryInfo.h"
#include "KRDMutableArrayMediaStream.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"

#include "KRWPTextStyleProperties.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Exception.h"
#include "IndexSet.h"
#include "MutableIndexSet.h"
#include "MutableArray.h"
#include "Number.h"
#include "Set.h"
#include "String.h"
#include "Value.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <cstring>

TV_DEFINE_CLASS(KRDMediaGridInfo, KRDDrawableInfo)

const QString KRDMediaStreamProperty = QStringLiteral("mediaStream");
const QString KRDEntriesPerPageProperty = QStringLiteral("entriesPerPage");
const QString KRDShowAllEntriesProperty = QStringLiteral("showAllEntries");
const QString KRDShowSubscribeProperty = QStringLiteral("showSubscribe");

namespace {

// The message undo replays.
[[maybe_unused]] const bool gMediaGridMethodsInstalled = [] {
    KRDMediaGridInfo::staticClass().addMethod(
        Selector("setValue:forProperty:"), [](Object& self, const Arguments& a) -> Ref<Object> {
            const auto* key = a.size() > 1 ? objectCast<String>(a[1].get()) : nullptr;
            if (key)
                static_cast<KRDMediaGridInfo&>(self).setValue(a.empty() ? nullptr : a[0], key->string());
            return nullptr;
        });
    return true;
}();

[[maybe_unused]] const bool gMediaGridFactoryInstalled = [] {
    KRDMediaGridInfo::staticClass().setFactory([] {
        struct Made : KRDMediaGridInfo {};
        return Ref<Object>(Ref<KRDMediaGridInfo>::adopt(new Made));
    });
    return true;
}();

} // namespace

KRDMediaGridInfo::KRDMediaGridInfo() = default;

KRDMediaGridInfo::~KRDMediaGridInfo() = default;

Ref<KRDMediaGridInfo> KRDMediaGridInfo::mediaGridForStream(KRDMutableArrayMediaStream* stream, Range range,
                                                           const KRDAffineGeometry* geometry, KRSStyle* style)
{
    if (!stream)
        return nullptr;
    Ref<KRDMediaGridInfo> grid = Ref<KRDMediaGridInfo>::adopt(new KRDMediaGridInfo);
    grid->initWithStream(stream, range, geometry, style);
    return grid;
}

void KRDMediaGridInfo::initWithStream(KRDMutableArrayMediaStream* stream, Range range, const KRDAffineGeometry* geometry,
                                      KRSStyle* style)
{
    KRDDrawableInfo::initWithGeometry(geometry, style);
    mStream = Ref<KRDMutableArrayMediaStream>::retain(stream);
    // The range never reaches past the stream's end.
    const std::uint32_t count = stream ? stream->entryCount() : 0;
    const std::uint32_t location = std::min(range.location, count);
    mRange = Range::make(location, std::min(range.length, count - location));
    mEntriesPerPage = kDefaultEntriesPerPage;
}

const Class& KRDMediaGridInfo::preferredStyleClass() const
{
    return KRDMediaGridStyle::staticClass();
}

KRDMediaStreamEntryInfo* KRDMediaGridInfo::entryAtIndex(std::uint32_t index) const
{
    if (!mStream || index >= mRange.length)
        return nullptr;
    return mStream->entryAtIndex(mRange.location + index);
}

std::uint32_t KRDMediaGridInfo::columnCount() const
{
    const Ref<Number> value = style() ? objectCast<Number>(style()->valueForProperty(KRDColumnCountProperty)) : nullptr;
    KRU_ASSERT(value, "can't return a column count if we don't have one");
    const std::uint32_t columns = value ? value->unsignedIntValue() : 0;
    return columns == 0 ? 1 : columns;
}

float KRDMediaGridInfo::spacing() const
{
    const Ref<Number> value = style() ? objectCast<Number>(style()->valueForProperty(KRDSpacingProperty)) : nullptr;
    KRU_ASSERT(value, "can't return a spacing value if we don't have one");
    return value ? value->floatValue() : 0;
}

std::uint32_t KRDMediaGridInfo::maxInsertCount() const
{
    return mStream ? mStream->maxInsertCount() : 0;
}

void KRDMediaGridInfo::pUnplaceholder()
{
    if (!isPlaceholder())
        return;
    // The samples are set aside, so that the grid shows them again once it is emptied.
    mPlaceholderEntries = MutableArray::make();
    for (std::uint32_t i = 0; i < mStream->entryCount(); ++i)
        mPlaceholderEntries->addObject(Ref<Object>::retain(mStream->entryAtIndex(i)));
    mStream->removeEntriesAtIndexes(*IndexSet::fromRange(Range::make(0, mStream->entryCount())));
    mRange = Range::make(0, 0);
    setIsPlaceholder(false);
}

std::uint32_t KRDMediaGridInfo::insertEntries(const Array& entries, std::uint32_t index)
{
    if (!mStream)
        return 0;
    pUnplaceholder();
    const std::uint32_t inserted = mStream->insertEntries(entries, mRange.location + index);
    const std::uint32_t available = mStream->entryCount() - mRange.location;
    mRange.length = std::min({available, mRange.length + inserted, std::max(mEntriesPerPage, mRange.length)});
    return inserted;
}

std::uint32_t KRDMediaGridInfo::insertPasteboardObjects(const Array& objects, std::uint32_t index)
{
    if (!mStream)
        return 0;
    KRSStyle* layout = style() ? objectCast<KRSStyle>(style()->valueForProperty(KRDLayoutStyleProperty)).get() : nullptr;
    KRSStyle* paragraph
        = layout ? objectCast<KRSStyle>(layout->valueForProperty(KRWPLayoutParagraphStyleProperty())).get() : nullptr;
    const Ref<MutableArray> entries
        = mStream->entriesForPasteboardObjects(objects, layout, paragraph, entriesDataManager(), maxInsertCount());
    return entries ? insertEntries(*entries, index) : 0;
}

void KRDMediaGridInfo::removeEntriesAtIndexes(const IndexSet& indexes)
{
    if (!mStream)
        return;
    const Ref<MutableIndexSet> shifted = MutableIndexSet::make();
    for (const std::uint32_t index : indexes)
        shifted->addIndex(mRange.location + index);
    mStream->removeEntriesAtIndexes(*shifted);
    const std::uint32_t count = mStream->entryCount();
    mRange.location = std::min(mRange.location, count);
    mRange.length = std::min(mRange.length, count - mRange.location);
    if (count == 0 && mPlaceholderEntries && mPlaceholderEntries->count() > 0) {
        const Ref<MutableArray> samples = mPlaceholderEntries;
        mPlaceholderEntries = nullptr;
        mStream->insertEntries(*samples, 0);
        mRange = Range::make(0, std::min(mStream->entryCount(), std::max(mEntriesPerPage, std::uint32_t(1))));
        setIsPlaceholder(true);
    }
}

bool KRDMediaGridInfo::isPlaceholder() const
{
    return mStream && mStream->isPlaceholder();
}

void KRDMediaGridInfo::setIsPlaceholder(bool placeholder)
{
    if (!mStream || placeholder == isPlaceholder())
        return;
    mStream->setIsPlaceholder(placeholder);
}

float KRDMediaGridInfo::minimumWidth() const
{
    const float cell = std::ceil(kMinimumImageSide);
    return cell * (spacing() + 1) * float(columnCount()) + 2 * kBorderThickness;
}

void KRDMediaGridInfo::fitInContainerSize(Size size)
{
    const Size current = this->size();
    if (size.width >= current.width || size.width < minimumWidth())
        return;
    setSize(Size::make(size.width, current.height));
}

Ref<Object> KRDMediaGridInfo::valueForProperty(const QString& key) const
{
    if (key == KRDMediaStreamProperty)
        return Ref<Object>::retain(mStream.get());
    if (key == KRDEntriesPerPageProperty)
        return Number::fromUnsignedInt(mEntriesPerPage);
    if (key == KRDShowAllEntriesProperty)
        return Number::fromBool(mShowAllEntries);
    if (key == KRDShowSubscribeProperty)
        return Number::fromBool(!mHideSubscribe);
    if (mStream && mStream->inspectableProperties()->containsObject(String::make(key).get()))
        return mStream->valueForProperty(key);
    return KRDDrawableInfo::valueForProperty(key);
}

void KRDMediaGridInfo::setValue(Ref<Object> value, const QString& key)
{
    const auto* number = objectCast<Number>(value.get());
    const bool isStreamKey = mStream && mStream->mutableProperties()->containsObject(String::make(key).get());
    if (key != KRDEntriesPerPageProperty && key != KRDShowAllEntriesProperty && key != KRDShowSubscribeProperty
        && !isStreamKey) {
        KRDDrawableInfo::setValue(std::move(value), key);
        return;
    }
    if (key != KRDShowAllEntriesProperty)
        p_registerUndo("setValue:forProperty:", {valueForProperty(key), String::make(key)});
    if (key == KRDEntriesPerPageProperty)
        mEntriesPerPage = number ? number->unsignedIntValue() : 0;
    else if (key == KRDShowAllEntriesProperty)
        mShowAllEntries = number && number->boolValue();
    else if (key == KRDShowSubscribeProperty)
        mHideSubscribe = !(number && number->boolValue());
    else
        mStream->setValueForProperty(std::move(value), key);
    sendChangeNotificationForProperties(*KRDKeySet({key}));
}

void KRDMediaGridInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    // No class is recorded: a reader makes the class it registers for the element, which for
    // the program is its own grid.
    if (!xmlSetNsProp(node, KRANamespace, BAD_CAST KRAKRClassAttribute, BAD_CAST ""))
        raiseException(ExceptionName::Generic, QStringLiteral("couldn't set the class of a media grid."));
    KRDDrawableInfo::encodeWithXMLArchiver(archiver, node, version);
    archiver.encodeObjectAsChildOf(Value::fromRange(mRange).get(), node, "range", KeyrackNamespace);
    archiver.encodeObjectAsChildOf(mStream.get(), node, KeyrackNamespace);
    if (mPlaceholderEntries && mPlaceholderEntries->count() > 0)
        archiver.encodeObjectAsChildOf(mPlaceholderEntries.get(), node, "placeholder-entries", KeyrackNamespace);
    kraxmlSetBoolNsPropDefaultOrRaise(node, KeyrackNamespace, "hide-subscribe", mHideSubscribe, false);
    kraxmlSetUnsignedLongNsPropOrRaise(node, KeyrackNamespace, "entries-per-page", mEntriesPerPage);
}

Ref<Object> KRDMediaGridInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    if (!KRDDrawableInfo::initWithXMLUnarchiver(unarchiver, node, version))
        return nullptr;
    Ref<Value> range;
    Ref<KRDMutableArrayMediaStream> stream;
    Ref<MutableArray> placeholders;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const char* name = reinterpret_cast<const char*>(child->name);
        if (std::strcmp(name, "range") == 0) {
            range = objectCast<Value>(unarchiver.createObjectOfClass(kraxmlClassForName("value"), child));
        } else if (std::strcmp(name, "placeholder-entries") == 0) {
            placeholders = KRDMutableArrayMediaStream::readEntryList(unarchiver, child);
        } else if (const Class* cls = kraxmlClassForName(name);
                   cls && cls->isSubclassOf(KRDMutableArrayMediaStream::staticClass())) {
            // The last stream wins.
            if (Ref<KRDMutableArrayMediaStream> read
                = objectCast<KRDMutableArrayMediaStream>(unarchiver.createObjectOfClass(cls, child)))
                stream = std::move(read);
        }
    }
    if (!stream || !range) {
        KRULog(10, "couldn't unarchive either stream or range for array image stream, returning nil");
        return nullptr;
    }
    // A grid read back shows its whole stream; the stored range only has to be there.
    mStream = stream;
    mRange = Range::make(0, stream->entryCount());
    if (kraxmlBoolAnyNsPropDefault(node, "placeholder", false))
        mStream->setIsPlaceholder(true);
    mEntriesPerPage = kraxmlUnsignedLongAnyNsPropDefault(node, "entries-per-page", kArchivedDefaultEntriesPerPage);
    mHideSubscribe = kraxmlBoolAnyNsPropDefault(node, "hide-subscribe", false);
    mPlaceholderEntries = nullptr;
    if (placeholders && placeholders->count() > 0)
        mPlaceholderEntries = placeholders;
    return Ref<Object>::retain(this);
}
