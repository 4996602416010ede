#include "KRXInspectorTabViewContents.h"

#include "KRXBuildInspector.h"
#include "KRXTimeStepperCell.h"

#include "KRUImageAdditions.h"

#include "Accessibility.h"
#include "Button.h"
#include "ButtonCell.h"
#include "Image.h"
#include "ImageView.h"
#include "Menu.h"
#include "PopUpButton.h"
#include "Stepper.h"
#include "TextField.h"

#include "Bundle.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "String.h"

TV_DEFINE_CLASS(KRXInspectorTabViewContents, Object)

namespace {

using KRXPaneAction = void (KRXInspectorTabViewContents::*)(Object* sender);

void krxAddPaneAction(const char* selector, KRXPaneAction action)
{
    KRXInspectorTabViewContents::staticClass().addMethod(
        Selector(selector), [action](Object& self, const Arguments& arguments) -> Ref<Object> {
            (static_cast<KRXInspectorTabViewContents&>(self).*action)(arguments.empty() ? nullptr : arguments.front().get());
            return nullptr;
        });
}

// The controls of the host's interface send these actions to the pane.
[[maybe_unused]] const bool krxPaneActionsRegistered = [] {
    using Pane = KRXInspectorTabViewContents;
    krxAddPaneAction("takeBuildTypeFrom:", &Pane::takeBuildTypeFrom);
    krxAddPaneAction("takeBuildSubtypeFrom:", &Pane::takeBuildSubtypeFrom);
    krxAddPaneAction("takeBuildOrderFrom:", &Pane::takeBuildOrderFrom);
    krxAddPaneAction("takeBuildDirectionFrom:", &Pane::takeBuildDirectionFrom);
    krxAddPaneAction("takeBuildDeliveryFrom:", &Pane::takeBuildDeliveryFrom);
    krxAddPaneAction("takeFromChunkPopup:", &Pane::takeFromChunkPopup);
    krxAddPaneAction("takeToChunkPopup:", &Pane::takeToChunkPopup);
    krxAddPaneAction("takeShowChunkObjects:", &Pane::takeShowChunkObjects);
    krxAddPaneAction("takeBuildDurationFrom:", &Pane::takeBuildDurationFrom);
    krxAddPaneAction("addActionBuild:", &Pane::addActionBuild);
    krxAddPaneAction("toggleOutlineDrawer:", &Pane::toggleOutlineDrawer);
    krxAddPaneAction("takeBuildInFirstImageFrom:", &Pane::takeBuildInFirstImageFrom);
    krxAddPaneAction("takeBuildOutLastImageFrom:", &Pane::takeBuildOutLastImageFrom);
    return true;
}();

} // namespace

KRXInspectorTabViewContents::KRXInspectorTabViewContents() = default;

Ref<KRXInspectorTabViewContents> KRXInspectorTabViewContents::create()
{
    return Ref<KRXInspectorTabViewContents>::adopt(new KRXInspectorTabViewContents);
}

void KRXInspectorTabViewContents::awakeFromNib()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_willPopUpToken = center.addObserver(PopUpButtonNotification::WillPopUp, nullptr,
                                          [this](Notification& notification) { willPopUpNotification(&notification); });
    m_doneTrackingToken = center.addObserver(MenuNotification::DidEndTracking, nullptr,
                                             [this](Notification& notification) { doneTrackingMenu(&notification); });

    // The inspector enables these items itself.
    for (PopUpButton* popUp : {m_outlets.buildOrderPopup.get(), m_outlets.buildDeliveryPopup.get(),
                               m_outlets.buildSubtypePopup.get(), m_outlets.onlyBuildChunksFromPopup.get(),
                               m_outlets.onlyBuildChunksToPopup.get()}) {
        if (popUp)
            popUp->setAutoenablesItems(false);
    }

    if (Stepper* stepper = m_outlets.buildDurationStepper.get()) {
        Ref<KRXTimeStepperCell> cell = KRXTimeStepperCell::create();
        cell->copySettingsFromStepperCell(stepper->stepperCell());
        cell->accessibilitySetOverrideValue(String::make(QStringLiteral("duration")).get(), AccessibilityAttribute::Description);
        stepper->setCell(cell.get());
    }

    if (Button* add = m_outlets.addActionButton.get()) {
        add->setBordered(false);
        if (ButtonCell* cell = add->buttonCell())
            cell->setHighlightsBy(CellMask::PushIn);
        Ref<Bundle> bundle = Bundle::forClass(staticClass());
        add->setImage(imageNamedInBundle(QStringLiteral("insp_add_action_norm"), bundle.get()).get());
        add->setAlternateImage(imageNamedInBundle(QStringLiteral("insp_add_action_hi"), bundle.get()).get());
    }
}

void KRXInspectorTabViewContents::updateControls()
{
    if (!mInspector)
        return;
    mInspector->updateProperties_BuildStyle(this);
    mInspector->updateProperties_BuildOrderPopup(this);
    mInspector->updateProperties_Direction(this);
    mInspector->updateProperties_Delivery(this);
    mInspector->updateProperties_ChunkRange(this);
    mInspector->updateProperties_BuildInOutFirstLastImages(this);
    mInspector->updateProperties_Duration(this);
    mInspector->updateDrawerButton(m_outlets.showMoreOrLessButton.get());
    mInspector->updateProperties_CannotPlay(this);
    mInspector->updateProperties_AddAction(this);
}

void KRXInspectorTabViewContents::setChunkControlsHidden(bool hidden)
{
    View* chunkViews[] = {m_outlets.showSeparateChunksCheckbox.get(), m_outlets.onlyBuildChunksFromPopup.get(),
                          m_outlets.onlyBuildChunksToPopup.get(),     m_outlets.onlyBuildChunksText1.get(),
                          m_outlets.onlyBuildChunksText2.get(),       m_outlets.onlyBuildChunksText3.get()};
    for (View* view : chunkViews) {
        if (view)
            view->setHidden(hidden);
    }
}

void KRXInspectorTabViewContents::willPopUpNotification(Notification* notification)
{
    PopUpButton* typePopUp = m_outlets.buildTypePopup.get();
    if (!notification || !typePopUp || notification->sender() != typePopUp || !mInspector)
        return;
    mInspector->fillAlternateNamesForBuildTypeMenu(typePopUp->menu());
}

void KRXInspectorTabViewContents::doneTrackingMenu(Notification* notification)
{
    PopUpButton* typePopUp = m_outlets.buildTypePopup.get();
    if (!notification || !typePopUp || !typePopUp->menu() || notification->sender() != typePopUp->menu() || !mInspector)
        return;
    mInspector->fillOriginalNamesForBuildTypeMenu(typePopUp->menu());
}

bool KRXInspectorTabViewContents::controlTextShouldEndEditing(Control* control, Object* fieldEditor)
{
    return mInspector ? mInspector->controlTextShouldEndEditing(control, fieldEditor) : true;
}

void KRXInspectorTabViewContents::controlTextDidBeginEditing(Notification* notification)
{
    if (mInspector)
        mInspector->controlTextDidBeginEditing(notification);
}

void KRXInspectorTabViewContents::controlTextDidEndEditing(Notification* notification)
{
    if (mInspector)
        mInspector->controlTextDidEndEditing(notification);
}

#define KRX_FORWARD_PANE_ACTION(name)                                                                                  \
    void KRXInspectorTabViewContents::name(Object* sender)                                                           \
    {                                                                                                                  \
        if (mInspector)                                                                                                \
            mInspector->name(sender);                                                                                  \
    }

KRX_FORWARD_PANE_ACTION(takeBuildTypeFrom)
KRX_FORWARD_PANE_ACTION(takeBuildSubtypeFrom)
KRX_FORWARD_PANE_ACTION(takeBuildOrderFrom)
KRX_FORWARD_PANE_ACTION(takeBuildDirectionFrom)
KRX_FORWARD_PANE_ACTION(takeBuildDeliveryFrom)
KRX_FORWARD_PANE_ACTION(takeFromChunkPopup)
KRX_FORWARD_PANE_ACTION(takeToChunkPopup)
KRX_FORWARD_PANE_ACTION(takeShowChunkObjects)
KRX_FORWARD_PANE_ACTION(takeBuildDurationFrom)
KRX_FORWARD_PANE_ACTION(addActionBuild)
KRX_FORWARD_PANE_ACTION(toggleOutlineDrawer)
KRX_FORWARD_PANE_ACTION(takeBuildInFirstImageFrom)
KRX_FORWARD_PANE_ACTION(takeBuildOutLastImageFrom)

#undef KRX_FORWARD_PANE_ACTION
