#pragma once

class Button;
class Control;
class KRXInspectorTabViewContents;
class Menu;
class Notification;
class Object;

/// The owning inspector of a build inspector pane (KRXInspectorTabViewContents), which the host
/// provides: it refreshes the pane's controls and receives every user action the pane relays.
class KRXBuildInspector {
public:
    virtual void updateProperties_BuildStyle(KRXInspectorTabViewContents* pane) = 0;
    virtual void updateProperties_BuildOrderPopup(KRXInspectorTabViewContents* pane) = 0;
    virtual void updateProperties_Direction(KRXInspectorTabViewContents* pane) = 0;
    virtual void updateProperties_Delivery(KRXInspectorTabViewContents* pane) = 0;
    virtual void updateProperties_ChunkRange(KRXInspectorTabViewContents* pane) = 0;
    virtual void updateProperties_BuildInOutFirstLastImages(KRXInspectorTabViewContents* pane) = 0;
    virtual void updateProperties_Duration(KRXInspectorTabViewContents* pane) = 0;
    virtual void updateDrawerButton(Button* button) = 0;
    virtual void updateProperties_CannotPlay(KRXInspectorTabViewContents* pane) = 0;
    virtual void updateProperties_AddAction(KRXInspectorTabViewContents* pane) = 0;

    /// While the build-type menu is open it shows the alternate names, afterwards the original ones.
    virtual void fillAlternateNamesForBuildTypeMenu(Menu* menu) = 0;
    virtual void fillOriginalNamesForBuildTypeMenu(Menu* menu) = 0;

    virtual bool controlTextShouldEndEditing(Control* control, Object* fieldEditor) = 0;
    virtual void controlTextDidBeginEditing(Notification* notification) = 0;
    virtual void controlTextDidEndEditing(Notification* notification) = 0;
    virtual void takeBuildTypeFrom(Object* sender) = 0;
    virtual void takeBuildSubtypeFrom(Object* sender) = 0;
    virtual void takeBuildOrderFrom(Object* sender) = 0;
    virtual void takeBuildDirectionFrom(Object* sender) = 0;
    virtual void takeBuildDeliveryFrom(Object* sender) = 0;
    virtual void takeFromChunkPopup(Object* sender) = 0;
    virtual void takeToChunkPopup(Object* sender) = 0;
    virtual void takeShowChunkObjects(Object* sender) = 0;
    virtual void takeBuildDurationFrom(Object* sender) = 0;
    virtual void addActionBuild(Object* sender) = 0;
    virtual void toggleOutlineDrawer(Object* sender) = 0;
    virtual void takeBuildInFirstImageFrom(Object* sender) = 0;
    virtual void takeBuildOutLastImageFrom(Object* sender) = 0;

protected:
    ~KRXBuildInspector() = default;
};
