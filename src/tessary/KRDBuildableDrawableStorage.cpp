#include "KRDBuildableDrawableStorage.h"

#include "KRULog.h"

#include "Array.h"
#include "MutableDictionary.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "Range.h"

const QString KRDMotionPathsAddedNotification = QStringLiteral("KRDMotionPathsAddedNotification");
const QString KRDMotionPathsDeletedNotification = QStringLiteral("KRDMotionPathsDeletedNotification");
const QString KRDMotionPathsReorderedNotification = QStringLiteral("KRDMotionPathsReorderedNotification");
const QString KRDMotionPathsModifiedNotification = QStringLiteral("KRDMotionPathsModifiedNotification");
const QString KRDMotionPathSelectionChangedNotification = QStringLiteral("KRDMotionPathSelectionChangedNotification");
const QString KRDAffectedStorageKey = QStringLiteral("KRDAffectedStorageKey");
const QString KRDAffectedIndicesKey = QStringLiteral("KRDAffectedIndicesKey");

void pKRDPostBuildableDSNotification(
    const QString& name, Object* object, KRDDrawableStorage* storage, MutableDictionary& userInfo)
{
    NotificationCenter* center = storage ? storage->notificationCenter() : nullptr;
    // Storages are model objects; the receivers compare the one they find with their own.
    if (auto* asObject = dynamic_cast<Object*>(storage))
        userInfo.setObject(Ref<Object>::retain(asObject), KRDAffectedStorageKey);
    if (!center) {
        KRULogIf("DebugMotionPaths", 1,
            "function KRDPostBuildableDSNotification: no affected storage provided so using default notification center.");
        KRULog(10, "function KRDPostBuildableDSNotification: no affected storage provided so using default notification "
                   "center.");
        center = &NotificationCenter::defaultCenter();
    }
    center->postNotificationName(name, object, Ref<Dictionary>::retain(&userInfo));
}

void KRDPostBuildableDSNotification(const QString& name, Object* object, KRDDrawableStorage* storage)
{
    Ref<MutableDictionary> info = MutableDictionary::make();
    pKRDPostBuildableDSNotification(name, object, storage, *info);
}

void KRDPostBuildableDSNotificationWithAffectedIndex(
    const QString& name, Object* object, KRDDrawableStorage* storage, std::uint32_t index)
{
    Ref<MutableDictionary> info = MutableDictionary::make();
    if (index != Range::NotFound)
        info->setObject(Array::make({Number::fromUnsignedInt(index)}), KRDAffectedIndicesKey);
    pKRDPostBuildableDSNotification(name, object, storage, *info);
}

void KRDPostBuildableDSNotificationWithAffectedIndices(
    const QString& name, Object* object, KRDDrawableStorage* storage, Ref<Object> indices)
{
    Ref<MutableDictionary> info = MutableDictionary::make();
    if (indices)
        info->setObject(indices, KRDAffectedIndicesKey);
    pKRDPostBuildableDSNotification(name, object, storage, *info);
}
