#pragma once

#include "KRAVersion.h"

#include "Array.h"
#include "Object.h"

#include <QString>

class KRDAffineGeometry;
class Array;
class KRAXMLArchiver;
class KRDDrawableInfo;
class KRDLayerInfo;
class KRSStyle;
class KRSStylesheet;
class NotificationCenter;
class Object;
class Set;
class UndoManager;

/// The owner of top-level drawables (a page's drawable storage, among others). The drawables ask
/// it for the document's undo manager and stylesheet, post their changes on its centre and tell
/// it of changes about to happen through the hooks, which do nothing unless an owner needs them.
class KRDDrawableStorage {
public:
    virtual ~KRDDrawableStorage() = default;

    virtual Object* document() const = 0;
    virtual UndoManager* undoManager() const = 0;
    virtual KRSStylesheet* stylesheet() const = 0;
    virtual NotificationCenter* notificationCenter() const = 0;

    virtual void drawableWillSetGeometry(KRDDrawableInfo& drawable, const KRDAffineGeometry& geometry,
        const Set* changedProperties, Object* newMedia)
    {
    }
    virtual void drawableWillSetStyle(KRDDrawableInfo& drawable, KRSStyle* style, const Set* changedProperties) {}
    virtual void drawableWillSetStyleValue(KRDDrawableInfo& drawable, Object* value, const QString& property) {}
    virtual void drawablePropertiesChanged(KRDDrawableInfo& drawable, const Set& properties) {}
    /// The drawables a layer of this storage's page writes; null lets the layer write its own.
    virtual Ref<Array> archiveDrawablesForLayer(KRDLayerInfo& layer, KRAVersion version, KRAXMLArchiver& archiver)
    {
        return nullptr;
    }
};
