#pragma once

#include "PopUpButton.h"

#include "WeakRef.h"

class Image;
class KRCPopUpButton;
class Timer;

/// The owner of a `KRCPopUpButton` hears of a quick click, one let go before the menu opened.
class KRCPopUpButtonOwner {
public:
    virtual ~KRCPopUpButtonOwner() = default;
    virtual void popUpButtonDidQuickClick(KRCPopUpButton* button) {}
};

/// A pop-up button whose menu opens only when it is held for a quarter of a second; a quicker
/// click tells the owner instead. Its face is the picture of item 0: the normal, disabled or
/// highlight picture. `disableQuickClickBehavior` makes it a plain pop-up button again.
class KRCPopUpButton : public PopUpButton {
    TV_OBJECT(KRCPopUpButton)
public:
    static constexpr double kHoldDelay = 0.25;

    static Ref<KRCPopUpButton> create(const Rect& frame, bool pullsDown = true);
    using PopUpButton::PopUpButton;

    KRCPopUpButtonOwner* owner() const noexcept { return m_owner; }
    /// Not retained.
    void setOwner(KRCPopUpButtonOwner* owner) { m_owner = owner; }
    void setNormalImage(Image* image);
    void setDisabledImage(Image* image);
    void setHighlightImage(Image* image);
    /// The button's own enabled flag: the face shows the normal or the disabled picture.
    bool isEnabled() const override { return m_enabledOverride; }
    void setEnabled(bool enabled) override;
    void disableQuickClickBehavior() { m_disableQuickClickBehavior = true; }
    /// The hold timer of the press in progress, null once it fired or the press ended.
    Timer* buttonTimer() const { return m_buttonTimer.get(); }
    /// Opens the menu for the held press.
    void showMenu();

    void mouseDown(Event* event) override;
    void mouseUp(Event* event) override;

protected:
    ~KRCPopUpButton() override;

private:
    void showOnFace(Image* image);

    Ref<Timer> m_buttonTimer;
    Ref<Event> m_pressEvent;
    KRCPopUpButtonOwner* m_owner = nullptr;
    bool m_enabledOverride = true;
    Ref<Image> m_normalImage;
    Ref<Image> m_disabledImage;
    Ref<Image> m_highlightImage;
    bool m_disableQuickClickBehavior = false;
};
