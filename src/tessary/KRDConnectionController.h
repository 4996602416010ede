#pragma once

#include "Responder.h"

#include <vector>

class Array;
class KRDCanvas;
class KRDConnectionController;
class KRDConnectionInfo;
class KRDConnectionLineInfo;
class KRDConnectionStorage;
class KRDDrawableInfo;
class KRDDrawableRep;
class KRDDrawableStorageWithConnections;
class MutableSet;
class Notification;
class NotificationCenter;
class Window;

/// What may refuse a connection the user asks for.
class KRDConnectionControllerDelegate {
public:
    virtual ~KRDConnectionControllerDelegate() = default;
    /// Whether the delegate answers `canConnectDrawable`; one that does not leaves the decision
    /// to the controller.
    virtual bool respondsToCanConnectDrawable() const { return true; }
    virtual bool canConnectDrawable(KRDConnectionController& controller, KRDDrawableInfo& first, KRDDrawableInfo& second)
    {
        return true;
    }
};

/// The connections of one canvas's storage as the user works with them. Linked behind the last
/// responder of the canvas window's chain, it offers "addConnection:" (connect the two selected
/// drawables) and, when a drawable of the storage changes its geometry or outline, routes every
/// line attached to it again once the run loop turns: any number of changes in one turn route
/// each line once, also while a drag is tracked. `teardown` must be called before it goes.
class KRDConnectionController : public Responder {
    TV_OBJECT(KRDConnectionController)
public:
    /// The run-loop order of the routing: after the changes of the turn, before drawing.
    static constexpr unsigned kUpdateOrder = 599999;

    static Ref<KRDConnectionController> initWithDrawableStorage(KRDDrawableStorageWithConnections* storage, KRDCanvas* canvas,
                                                                Window* window);
    /// The canvas's window.
    static Ref<KRDConnectionController> initWithDrawableStorage(KRDDrawableStorageWithConnections* storage, KRDCanvas* canvas);
    /// Cancels a pending routing, stops observing and unlinks the controller from the chain.
    void teardown();

    KRDConnectionControllerDelegate* delegate() const noexcept { return m_delegate; }
    /// Not retained.
    void setDelegate(KRDConnectionControllerDelegate* delegate) noexcept { m_delegate = delegate; }
    KRDConnectionStorage* connectionStorage() const;

    /// For "addConnection:" whether the selection can be connected; false for every other action.
    bool validateUserInterfaceItem(Object* item);
    /// Connects the two selected drawables, the upper one (smaller centre y) first, and selects
    /// the new line, as one undo step named "Connect".
    void addConnection(Object* sender);

    /// The drawables that are not connection lines, in order; every line among them leaves the
    /// selection and the registry.
    Ref<Array> removeConnectionLinesInInfos(const Array& drawables);
    /// The same on views.
    std::vector<Ref<KRDDrawableRep>> removeConnectionLinesInReps(const std::vector<Ref<KRDDrawableRep>>& reps);
    void removeConnectionsForInfo(KRDDrawableInfo* drawable);
    /// Schedules the records' routing for the end of this run-loop turn.
    void invalidateLayoutForConnectionInfos(const Object* connectionInfos);

    /// Whether a routing is scheduled.
    bool hasPendingUpdate() const noexcept { return m_connectionInfosToUpdate != nullptr; }

    void p_drawableChanged(Notification& notification);
    void p_updateConnections();
    bool p_canAddConnection() const;
    Ref<KRDConnectionLineInfo> p_createConnectionLineDrawable() const;

protected:
    KRDConnectionController() = default;
    ~KRDConnectionController() override;

private:
    void p_removeLine(KRDConnectionLineInfo& line);

    KRDDrawableStorageWithConnections* m_drawableStorage = nullptr;
    KRDCanvas* m_canvas = nullptr;
    Window* m_window = nullptr;
    KRDConnectionControllerDelegate* m_delegate = nullptr;
    Ref<MutableSet> m_connectionInfosToUpdate;
    Ref<NotificationCenter> m_storageNotificationCenter;
};
