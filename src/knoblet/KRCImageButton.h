#pragma once

#include "Control.h"
#include "WeakRef.h"

#include <array>

class Image;

/// A button drawn entirely from pictures, chosen by type:
///
/// | type | shown when |
/// |---|---|
/// | 0, 1, 2 | disabled, enabled, enabled and pressed |
/// | 3, 4, 5 | the same for a toggle button (button type 2) whose state is 1 |
/// | 6, 7 | enabled, disabled, in a window that is neither key nor main (both must be set) |
///
/// The action goes straight to the target with the button as the argument: without a target
/// nothing is sent. The button does not keep its target alive. A button of type 5 (momentary
/// change) sends its action at every change of its pressed state as well as at the end of a
/// click, so a click sends three; a toggle button (type 2) flips its state and sends once.
class KRCImageButton : public Control {
    TV_OBJECT(KRCImageButton)
public:
    static constexpr int kImageCount = 8;
    static constexpr int kMomentaryChange = 5;
    static constexpr int kToggle = 2;

    static Ref<KRCImageButton> create(const Rect& frame);
    explicit KRCImageButton(const Rect& frame);

    /// Types outside 0 … 7 are ignored (null is answered).
    void setImage(Image* image, int type);
    Image* imageOfType(int type) const;
    int buttonType() const noexcept { return m_buttonType; }
    void setButtonType(int type) { m_buttonType = type; }
    int state() const noexcept { return m_state; }
    void setState(int state);
    bool pressed() const noexcept { return m_pressed; }
    void setPressed(bool pressed);

    Object* target() const override;
    void setTarget(Object* target) override;
    Selector action() const override { return m_action; }
    void setAction(Selector action) override { m_action = action; }

    /// The type of the picture `drawRect` shows now.
    int imageTypeToDraw() const;

    bool acceptsFirstMouse(Event* event) override { return true; }
    void drawRect(const Rect& dirtyRect) override;
    void mouseDown(Event* event) override;

    bool accessibilityIsIgnored() override { return false; }
    Ref<Object> accessibilityHitTest(Point point) override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    QStringList accessibilityActionNames() override;
    QString accessibilityActionDescription(const QString& action) override;
    /// Press: a type-5 button is pressed and let go (each sends the action); any other sends it.
    void accessibilityPerformAction(const QString& action) override;

protected:
    ~KRCImageButton() override;

    /// Sends the action to the target, when there are both.
    void sendOwnAction();

private:
    std::array<Ref<Image>, kImageCount> m_image;
    int m_buttonType = kMomentaryChange;
    int m_state = 0;
    bool m_pressed = false;
    WeakRef<Object> m_target;
    Selector m_action;
};
