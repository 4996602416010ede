#pragma once

#include "NotificationToken.h"
#include "View.h"
#include "WeakRef.h"

#include <QString>

class Button;
class Event;
class Image;

/// The content view of the heads-up panels: it draws the dark translucent panel with its 19-point
/// title bar, lays out the close, information and menu buttons of the title bar, holds the
/// centred white title and an optional message, and lets the user drag the window by it. A view
/// less than 76 points high is a dialogue: one rounded panel without a title bar, its buttons and
/// title centred vertically.
///
/// The title-bar buttons send `closeHUD:`, `handleIButtonInHUD:` and `toggleHUDMenu:` to the
/// delegate (not retained), each only when the delegate answers it.
///
/// Main thread only.
class HUDView : public View {
    TV_OBJECT(HUDView)
public:
    static constexpr float kTitleBarHeight = 19;
    static constexpr float kBevelSize = 6;
    static constexpr float kHalfBevelSize = 3;
    static constexpr float kTitleButtonGap = 3;
    static constexpr float kTopMargin = 3;
    static constexpr float kTitleButtonRadius = 6.5f;
    static constexpr float kTitleButtonRadius2 = 42.25f;
    static constexpr float kTitleLabelX = 15.5f;
    static constexpr float kTitleFontSize = 11;
    static constexpr float kMenuHitGrace = 3;
    /// The height from which a view has a title bar.
    static constexpr float kDialogueHeightLimit = 76;

    static Ref<HUDView> create(const Rect& frame, Object* delegate = nullptr, bool showMenu = false);
    /// A dialogue of the width, 24.7 points high, without a menu.
    static Ref<HUDView> createDialogue(Point origin, float width, Object* delegate);
    HUDView(const Rect& frame, Object* delegate, bool showMenu);

    QString title() const { return m_title; }
    /// Sets the title, shortened with "..." to what the width holds, or (with `resizesToTitle`)
    /// resizing the window to it.
    void setTitle(const QString& title);
    QString message() const { return m_message; }
    void setMessage(const QString& message);
    QString axDescription() const { return m_axDescription; }
    void setAXDescription(const QString& description);

    Object* delegate() const;
    void setDelegate(Object* delegate);
    bool hasDismissButton() const noexcept { return m_hasDismissButton; }
    void setHasDismissButton(bool flag);
    bool hasIButton() const noexcept { return m_hasIButton; }
    void setHasIButton(bool flag);
    bool resizesToTitle() const noexcept { return m_resizesToTitle; }
    void setResizesToTitle(bool flag) { m_resizesToTitle = flag; }
    bool divideSubviews() const noexcept { return m_divideSubviews; }
    void setDivideSubviews(bool flag) { m_divideSubviews = flag; }
    float alphaValue() const noexcept { return m_alphaValue; }
    /// Sets the alpha of the panel fills, and redraws.
    void setAlphaValue(float alpha);
    float opacity() const noexcept { return m_opacity; }

    /// The bounds less the title bar (height never below 0).
    Rect contentRect() const;
    static Rect frameRectForContentRect(const Rect& rect);
    /// Makes the content area exactly that size, keeping the window's top edge where it is.
    void resizeToAccomodateSize(Size size);
    bool isDialogue() const;

    Point dismissCenter() const;
    Point inspectorCenter() const;
    bool dismissHitCheck(Point point) const;
    bool inspectorHitCheck(Point point) const;
    bool menuHitCheck(Point point) const;

    /// After a drag: brings the window back up so that its title bar stays reachable.
    void didMoveWindow();
    void moveWindow(Event* event);
    void defaultsChanged();

    Button* closeButton() const noexcept { return m_closeButton.get(); }
    Button* iButton() const noexcept { return m_iButton.get(); }
    Button* menuButton() const noexcept { return m_menuButton.get(); }
    /// The rectangles of the title as last laid out, and the anchor of the menu spot.
    Rect titleDrawRect() const noexcept { return m_strDrawRect; }
    Rect titleHitRect() const noexcept { return m_strHitRect; }
    Point imagePoint() const noexcept { return m_imagePoint; }
    bool isMovingWindow() const noexcept { return m_isMovingWindow; }
    bool isAboutToDismiss() const noexcept { return m_isAboutToDismiss; }
    bool isAboutToShowInspector() const noexcept { return m_isAboutToShowInspector; }

    /// The font of the title and the message.
    static Ref<class Font> titleFont();

    void drawRect(const Rect& dirtyRect) override;
    void mouseDown(Event* event) override;
    void mouseDragged(Event* event) override;
    void mouseUp(Event* event) override;
    bool acceptsFirstMouse(Event*) override { return true; }

    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;

protected:
    ~HUDView() override;
    /// The title and message as laid out: the title's measured size.
    Size titleSize() const noexcept { return m_titleSize; }

private:
    Ref<Button> makeTitleButton(const QString& imageName, const QString& accessibilityKey);
    void connectButton(Button* button, const char* action);
    void resizeWindowWidth(float width);

    QString m_title;
    Point m_initialWindowPos;
    Point m_initialMousePos;
    bool m_isMovingWindow = false;
    bool m_hasDismissButton = true;
    bool m_hasIButton = false;
    bool m_isDismissingWindow = false;
    bool m_isAboutToDismiss = false;
    bool m_isShowingInspector = false;
    bool m_isAboutToShowInspector = false;
    bool m_resizesToTitle = false;
    bool m_divideSubviews = true;
    float m_opacity = 0.75f;
    Size m_titleSize;
    Rect m_strDrawRect;
    Rect m_strHitRect;
    Point m_imagePoint;
    float m_alphaValue = 0;
    Ref<Button> m_closeButton;
    Ref<Button> m_iButton;
    Ref<Button> m_menuButton;
    WeakRef<Object> m_delegate;
    Size m_messageSize;
    QString m_message;
    QString m_axDescription;
    NotificationToken m_defaultsObservation;
};
