#pragma once

#include "View.h"
#include "WeakRef.h"

#include <optional>
#include <vector>

/// A panel inside a window that the user opens and closes with a disclosure triangle. Closing
/// shrinks it to its hidden height, takes its subviews out of the window and out of the keyboard
/// loop, and makes the window (or the master view, when one is set) shorter by as much, keeping
/// what lies above the view in place and moving what lies below up with the bottom edge; opening
/// reverses it all. Inside a save panel's accessory view it resizes that view too. Main thread
/// only.
class KRCDisclosableView : public View {
    TV_OBJECT(KRCDisclosableView)
public:
    static Ref<KRCDisclosableView> create(const Rect& frame);
    explicit KRCDisclosableView(const Rect& frame);

    bool acceptsFirstResponder() override { return false; }
    bool isShown() const noexcept { return m_isShown; }
    /// True shows, false hides.
    void setIsShown(bool shown);
    /// The disclosure button's action.
    virtual void toggleDisclosure(Object* sender);
    /// Each does nothing when the view is already in that state.
    virtual void show(Object* sender);
    virtual void hide(Object* sender);

    float originalHeight() const noexcept { return m_originalHeight; }
    float hiddenHeight() const noexcept { return m_hiddenHeight; }
    /// Takes effect at the next close.
    void setHiddenHeight(float height) { m_hiddenHeight = height; }
    View* masterView() const noexcept { return m_masterView.get(); }
    void setMasterView(View* view);
    /// Places the view in a panel's accessory view (not retained, nor is its subview, which moves
    /// with the change of height). From then on, every disclosable view of the process changes
    /// the window's height with its subviews out of it.
    void setAccessoryViewAndSubView(View* accessoryView, View* accessorySubView);
    /// Whether the subviews stay in while the window is resized (true until an accessory view is
    /// set anywhere).
    static bool showsSubviewsWhileResizing();

protected:
    ~KRCDisclosableView() override;

    /// Raises an internal inconsistency when the subviews are out already.
    void removeSubviews();
    /// Raises an internal inconsistency when they are not out.
    void restoreSubviews();
    static void restoreAutoresizeMasks(const std::vector<unsigned>& masks, const std::vector<View*>& views);
    void resizeAccessoryView();
    /// Grows the window (or master view) downwards by delta; negative shrinks it.
    void changeWindowHeightBy(float delta);

private:
    bool m_isShown = true;
    float m_originalHeight = 0;
    float m_hiddenHeight = 0;
    std::optional<std::vector<Ref<View>>> m_hiddenSubviews;
    WeakRef<View> m_originalNextKeyView;
    WeakRef<View> m_lastChildKeyView;
    Size m_sizeBeforeHidden;
    WeakRef<View> m_accessoryView;
    WeakRef<View> m_accessorySubView;
    Ref<View> m_masterView;
};
