#pragma once

#include "NotificationToken.h"
#include "Object.h"

class Button;
class Control;
class ImageView;
class KRXBuildInspector;
class Notification;
class PopUpButton;
class Stepper;
class TextField;

/// The controller of an inspector pane that edits a slide object's build: type, effect, order,
/// direction, delivery, chunk range, first and last image, duration, and a button that adds an
/// action build. The host makes the controls, connects the outlets and calls `awakeFromNib`;
/// the pane wires the controls up and relays every refresh and user action to the owning
/// inspector, which it does not retain.
///
/// The controls send their actions ("takeBuildTypeFrom:" …) to the pane, which answers them as
/// methods of its class. Main thread only.
class KRXInspectorTabViewContents : public Object {
    TV_OBJECT(KRXInspectorTabViewContents)
public:
    struct Outlets {
        Ref<PopUpButton> buildTypePopup;
        Ref<PopUpButton> buildSubtypePopup;
        Ref<PopUpButton> buildOrderPopup;
        Ref<TextField> orderTitle;
        Ref<TextField> directionTitle;
        Ref<PopUpButton> buildDirectionPopup;
        Ref<PopUpButton> buildDeliveryPopup;
        Ref<Button> showSeparateChunksCheckbox;
        Ref<PopUpButton> onlyBuildChunksFromPopup;
        Ref<PopUpButton> onlyBuildChunksToPopup;
        Ref<TextField> onlyBuildChunksText1;
        Ref<TextField> onlyBuildChunksText2;
        Ref<TextField> onlyBuildChunksText3;
        Ref<TextField> deliveryTitle;
        Ref<TextField> buildDurationTextField;
        Ref<Stepper> buildDurationStepper;
        Ref<TextField> durationTitle;
        Ref<Button> showMoreOrLessButton;
        Ref<ImageView> cannotPlayImage;
        Ref<TextField> cannotPlayText;
        Ref<Button> addActionButton;
        Ref<Button> buildInFirstImage;
        Ref<Button> buildOutLastImage;
    };

    static Ref<KRXInspectorTabViewContents> create();

    KRXBuildInspector* inspector() const noexcept { return mInspector; }
    /// Not retained.
    void setInspector(KRXBuildInspector* inspector) noexcept { mInspector = inspector; }
    const Outlets& outlets() const noexcept { return m_outlets; }
    void setOutlets(Outlets outlets) { m_outlets = std::move(outlets); }

    /// After the outlets are connected: observes the pop-ups' will-pop-up notices and the end of
    /// menu tracking, leaves the enabling of the order, delivery, effect and chunk menus to the
    /// inspector, gives the duration stepper a KRXTimeStepperCell with its settings and the
    /// accessibility description "duration", and makes the add-action button a borderless
    /// push-in button with the library's images "insp_add_action_norm" and "insp_add_action_hi".
    void awakeFromNib();
    /// Asks the inspector to refresh every part of the pane, in order.
    void updateControls();
    /// The chunk check box, the two chunk pop-ups and the three words around them.
    void setChunkControlsHidden(bool hidden);
    void willPopUpNotification(Notification* notification);
    void doneTrackingMenu(Notification* notification);

    bool controlTextShouldEndEditing(Control* control, Object* fieldEditor);
    void controlTextDidBeginEditing(Notification* notification);
    void controlTextDidEndEditing(Notification* notification);
    void takeBuildTypeFrom(Object* sender);
    void takeBuildSubtypeFrom(Object* sender);
    void takeBuildOrderFrom(Object* sender);
    void takeBuildDirectionFrom(Object* sender);
    void takeBuildDeliveryFrom(Object* sender);
    void takeFromChunkPopup(Object* sender);
    void takeToChunkPopup(Object* sender);
    void takeShowChunkObjects(Object* sender);
    void takeBuildDurationFrom(Object* sender);
    void addActionBuild(Object* sender);
    void toggleOutlineDrawer(Object* sender);
    void takeBuildInFirstImageFrom(Object* sender);
    void takeBuildOutLastImageFrom(Object* sender);

private:
    KRXInspectorTabViewContents();

    KRXBuildInspector* mInspector = nullptr;
    Outlets m_outlets;
    NotificationToken m_willPopUpToken;
    NotificationToken m_doneTrackingToken;

protected:
    ~KRXInspectorTabViewContents() override = default;
};
