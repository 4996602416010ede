#include "RZDocumentModel.h"

#include "KRDGraphicStyle.h"
#include "KRDMediaGridStyle.h"
#include "KRSStyle.h"
#include "KRUCountedPointerSet.h"
#include "KRWPLayoutStyle.h"
#include "KRWPListStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSectionStyle.h"

#include "Array.h"
#include "Document.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"
#include "UndoManager.h"

#include <QSet>

const QString RZMetadataPropertyChangedNotification = QStringLiteral("RZMetadataPropertyChangedNotification");
const QString RZMetadataPropertyRemovedNotification = QStringLiteral("RZMetadataPropertyRemovedNotification");
const QString RZPublishToLocalURLProperty = QStringLiteral("RZPublishToLocalURLProperty");

TV_DEFINE_CLASS(RZDocumentModel, RZNodeModel)

namespace {

// Undo replays a property setting by name.
[[maybe_unused]] const bool documentModelMethodsRegistered = [] {
    RZDocumentModel::staticClass().addMethod(Selector("setMetadata:forProperty:undoable:"),
        [](Object& self, const Arguments& a) -> Ref<Object> {
            if (a.size() < 3)
                return nullptr;
            const auto* key = dynamic_cast<String*>(a[1].get());
            const auto* undoable = dynamic_cast<Number*>(a[2].get());
            if (key && a[0])
                static_cast<RZDocumentModel&>(self).setMetadataForProperty(a[0], key->string(),
                    undoable && undoable->boolValue());
            return nullptr;
        });
    return true;
}();

// A root named style: named, with no parent of any kind and an identifier of its own.
bool isRootNamedStyle(const KRSStyle& style)
{
    return !style.name().isNull() && !style.parent() && style.parentIdentifier().isNull()
        && !style.identifier().startsWith(QLatin1String("KRDGraphicStyle-"));
}

bool needsUsageCheck(KRSStyle& style)
{
    if (style.isAnonymous())
        return true;
    if (&style.objectClass() == &KRWPLayoutStyle::staticClass())
        return style.identifier() != KRWPLayoutStyle::nullStyleIdentifier()
            && style.identifier() != KRWPLayoutStyle::defaultStyleIdentifier();
    const bool checkedKind = dynamic_cast<KRWPParagraphStyle*>(&style) || dynamic_cast<KRWPListStyle*>(&style)
        || dynamic_cast<KRDGraphicStyle*>(&style) || dynamic_cast<KRDMediaGridStyle*>(&style);
    return checkedKind && !isRootNamedStyle(style);
}

// The styles whose deriving styles are being asked about, by identity, for the whole program:
// a deriving style met again further down is not asked twice.
QSet<const KRSStyle*>& stylesUnderTest()
{
    static QSet<const KRSStyle*> styles;
    return styles;
}

} // namespace

Ref<RZDocumentModel> RZDocumentModel::createWithName(const QString& name)
{
    return Ref<RZDocumentModel>::adopt(new RZDocumentModel(name));
}

void RZDocumentModel::documentChangeWasDone()
{
    if (mDocument)
        mDocument->updateChangeCount(ChangeType::Done);
}

bool RZDocumentModel::boolMetadataForProperty(const QString& key, bool defaultValue) const
{
    const Ref<Number> value = objectCast<Number>(metadataForProperty(key));
    return value ? value->boolValue() : defaultValue;
}

void RZDocumentModel::setMetadataForProperty(Ref<Object> value, const QString& key, bool undoable)
{
    if (!value)
        return;
    if (undoable) {
        Ref<Object> old = metadataForKey(key);
        if (!old)
            old = Ref<Object>::retain(Null::null());
        if (UndoManager* manager = undoManager())
            manager->prepareWithInvocationTarget(this).perform(Selector("setMetadata:forProperty:undoable:"),
                {old, String::make(key), Number::fromBool(true)});
    }
    setMetadata(value, key);
    NotificationCenter::defaultCenter().postNotificationName(RZMetadataPropertyChangedNotification, this,
        Dictionary::make({{key, value}}));
}

Ref<Object> RZDocumentModel::removeMetadataForProperty(const QString& key, bool undoable)
{
    const Ref<Object> old = metadataForKey(key);
    if (!old)
        return nullptr;
    if (undoable) {
        if (UndoManager* manager = undoManager())
            manager->prepareWithInvocationTarget(this).perform(Selector("setMetadata:forProperty:undoable:"),
                {old, String::make(key), Number::fromBool(true)});
    }
    removeMetadataObjectForKey(key);
    NotificationCenter::defaultCenter().postNotificationName(RZMetadataPropertyRemovedNotification, this,
        Dictionary::make({{key, old}}));
    return old;
}

void RZDocumentModel::setPublishToLocalURL(const QString& url)
{
    QString stored = url;
    if (!stored.isEmpty() && !stored.endsWith(QLatin1Char('/')))
        stored += QLatin1Char('/');
    setMetadata(String::make(stored), RZPublishToLocalURLProperty);
}

QString RZDocumentModel::publishToLocalURL() const
{
    return metadataStringForKey(RZPublishToLocalURLProperty, QString(QLatin1String("")));
}

bool RZDocumentModel::shouldRemoveStyle(KRSStyle* style, StyleQuestion question)
{
    if (!style)
        return false;
    if (!needsUsageCheck(*style)) {
        if (dynamic_cast<KRWPSectionStyle*>(style))
            return style->identifier() != KRWPSectionStyle::nullStyleIdentifier()
                && style->identifier() != KRWPSectionStyle::defaultStyleIdentifier();
        return false;
    }
    KRUCountedPointerSet* observers = style->observers();
    if (!observers)
        return true;
    const Ref<KRSStyle> keep = Ref<KRSStyle>::retain(style);
    stylesUnderTest().insert(style);
    bool answer = true;
    // The set does not retain its members; the walk holds them while it asks.
    std::vector<Ref<Object>> members;
    for (Object* observer : *observers)
        members.push_back(Ref<Object>::retain(observer));
    for (const Ref<Object>& observer : members) {
        auto* derived = dynamic_cast<KRSStyle*>(observer.get());
        if (!derived)
            continue;
        if (derived->usageCount() != 0 || (!stylesUnderTest().contains(derived) && !(this->*question)(derived))) {
            answer = false;
            break;
        }
    }
    stylesUnderTest().remove(style);
    return answer;
}

bool RZDocumentModel::willRemoveUnusedStyle(KRSStyle* style)
{
    if (!style || style->orphanCount() != 0)
        return false;
    return shouldRemoveStyle(style, &RZDocumentModel::willRemoveUnusedStyle);
}

bool RZDocumentModel::shouldArchiveUnusedStyle(KRSStyle* style)
{
    return !shouldRemoveStyle(style, &RZDocumentModel::shouldSkipArchivingUnusedStyle);
}
