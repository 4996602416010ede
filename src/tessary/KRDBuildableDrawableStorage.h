#pragma once

#include "KRDDrawableStorage.h"

#include <QString>

#include <cstdint>

class Array;
class MutableDictionary;
class Object;

// Changes of the motion paths a buildable storage keeps per drawable. The motion-path controller
// compares the storage under `KRDAffectedStorageKey` with its own before reading the indices.
extern const QString KRDMotionPathsAddedNotification;
extern const QString KRDMotionPathsDeletedNotification;
extern const QString KRDMotionPathsReorderedNotification;
extern const QString KRDMotionPathsModifiedNotification;
extern const QString KRDMotionPathSelectionChangedNotification;
extern const QString KRDAffectedStorageKey;
extern const QString KRDAffectedIndicesKey;

/// A drawable storage that keeps motion paths per drawable (the buildable storage of a page whose
/// drawables are animated).
class KRDBuildableDrawableStorage : public KRDDrawableStorage {
public:
    virtual Ref<Array> motionPathsForDrawable(KRDDrawableInfo& drawable) const = 0;
    virtual Ref<Object> motionPathForDrawable(KRDDrawableInfo& drawable, std::uint32_t index) const = 0;
    virtual void setMotionPath(Ref<Object> path, std::uint32_t index, KRDDrawableInfo& drawable) = 0;
    virtual void deleteMotionPathAtIndex(std::uint32_t index, KRDDrawableInfo& drawable) = 0;
    virtual void addMotionPathForDrawable(KRDDrawableInfo& drawable) = 0;
    virtual void setSelectedPathIndices(Ref<Object> indices, KRDDrawableInfo& drawable) = 0;
    virtual Ref<Object> selectedPathIndicesForDrawable(KRDDrawableInfo& drawable) const = 0;
};

// Each posts on the storage's centre; without a storage or centre, on the process-wide one.
void KRDPostBuildableDSNotification(const QString& name, Object* object, KRDDrawableStorage* storage);
/// With the index as a one-number array under `KRDAffectedIndicesKey`, unless it is `Range::NotFound`.
void KRDPostBuildableDSNotificationWithAffectedIndex(
    const QString& name, Object* object, KRDDrawableStorage* storage, std::uint32_t index);
/// With the indices, as given, under `KRDAffectedIndicesKey` when there are any.
void KRDPostBuildableDSNotificationWithAffectedIndices(
    const QString& name, Object* object, KRDDrawableStorage* storage, Ref<Object> indices);
/// Adds the storage (a model object) to the caller's user info when given, and posts with it.
void pKRDPostBuildableDSNotification(
    const QString& name, Object* object, KRDDrawableStorage* storage, MutableDictionary& userInfo);
