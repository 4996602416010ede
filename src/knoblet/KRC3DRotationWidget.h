#pragma once

#include "Control.h"
#include "WeakRef.h"

class Image;
class KRC3DRotationWidget;

/// What a rotation widget's delegate may hear: told yes when a drag starts sending updates and no
/// when it ends.
class KRC3DRotationWidgetDelegate {
public:
    virtual ~KRC3DRotationWidgetDelegate() = default;
    virtual void controlIsSendingContinuousUpdates(KRC3DRotationWidget* control, bool sending) = 0;
};

/// A control for turning an object in three dimensions: a picture with a free-rotation centre and
/// horizontal and vertical arrows. A press picks the region (free, horizontal or vertical) and
/// dragging changes the horizontal value, the vertical one or both by 20 per width moved.
///
/// Main thread only.
class KRC3DRotationWidget : public Control {
    TV_OBJECT(KRC3DRotationWidget)
public:
    enum Mode { None = 0, Free = 1, Horizontal = 2, Vertical = 3, FreeOver = 4, HorizontalOver = 5, VerticalOver = 6 };

    static Ref<KRC3DRotationWidget> create(const Rect& frame);
    explicit KRC3DRotationWidget(const Rect& frame);

    double doubleValueH() const noexcept { return m_valueH; }
    void setDoubleValueH(double value);
    double doubleValueV() const noexcept { return m_valueV; }
    void setDoubleValueV(double value);
    double minValueH() const noexcept { return m_minH; }
    void setMinValueH(double value);
    double maxValueH() const noexcept { return m_maxH; }
    void setMaxValueH(double value);
    double minValueV() const noexcept { return m_minV; }
    void setMinValueV(double value);
    double maxValueV() const noexcept { return m_maxV; }
    void setMaxValueV(double value);
    int rotationMode() const noexcept { return m_rotationMode; }
    /// Sets the mode and redraws at once.
    void setRotationMode(int mode);
    void setIsHUD(bool hud) { m_isHUD = hud; }
    bool isHUD() const noexcept { return m_isHUD; }
    Point cachedPoint() const noexcept { return m_cachedPoint; }
    void setCachedPoint(Point point) { m_cachedPoint = point; }
    Object* delegate() const;
    void setDelegate(Object* delegate);

    Ref<Image> baseImage() const;
    Ref<Image> freeImage() const;
    Ref<Image> horizontalImage() const;
    Ref<Image> verticalImage() const;
    Ref<Image> disabledImage() const;
    Ref<Image> freeOverImage() const;
    Ref<Image> horizontalOverImage() const;
    Ref<Image> verticalOverImage() const;

    /// The window point in view coordinates, both divided by the view's width.
    Point localPositionFromPoint(Point windowPoint) const;
    Point velocityFromPoint(Point from, Point to) const;
    Rect expandedRectForHitRegionRect(const Rect& region) const;
    /// The mode a press at the position (in widths) picks, or −1 when it is in no region.
    static int modeForPosition(Point position);

    /// Gives the cell its accessibility description.
    void awakeFromNib();

    bool isFlipped() const override { return false; }
    bool canBecomeKeyView() override { return true; }
    bool needsPanelToBecomeKey() override { return true; }
    bool acceptsFirstMouse(Event*) override { return true; }
    bool acceptsFirstResponder() override { return true; }
    bool becomeFirstResponder() override { return true; }
    void drawRect(const Rect& dirtyRect) override;
    void mouseDown(Event* event) override;
    void mouseDragged(Event* event) override;
    void mouseUp(Event* event) override;

protected:
    ~KRC3DRotationWidget() override = default;

private:
    Ref<Image> picture(const char* normal, const char* hud) const;
    void sendCellAction();
    KRC3DRotationWidgetDelegate* continuousUpdatesDelegate() const;

    int m_rotationMode = None;
    double m_valueH = 0;
    double m_valueV = 0;
    double m_minH = -10;
    double m_maxH = 10;
    double m_minV = -10;
    double m_maxV = 10;
    Point m_cachedPoint;
    WeakRef<Object> m_delegate;
    bool m_hasSetContinuousUpdates = false;
    bool m_isHUD = false;
};
