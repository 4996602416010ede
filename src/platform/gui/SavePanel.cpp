#include "SavePanel.h"

#include "View.h"

#include <algorithm>

TV_DEFINE_CLASS(SavePanel, Panel)

namespace {

constexpr float SavePanelWidth = 480;
constexpr float SavePanelControlsHeight = 150;

} // namespace

Ref<SavePanel> SavePanel::create()
{
    return makeRef<SavePanel>();
}

SavePanel::SavePanel()
    : Panel(Rect::makeXYWH(0, 0, SavePanelWidth, SavePanelControlsHeight), WindowStyle::Titled | WindowStyle::Resizable,
          BackingStore::Buffered, true)
{
    setHidesOnDeactivate(false);
    setReleasedWhenClosed(false);
}

SavePanel::~SavePanel() = default;

void SavePanel::setAccessoryView(View* view)
{
    if (view == mAccessoryView.get())
        return;
    const float oldHeight = mAccessoryView ? mAccessoryView->frame().size.height : 0;
    if (mAccessoryView)
        mAccessoryView->removeFromSuperview();
    mAccessoryView = Ref<View>::retain(view);
    const float newHeight = view ? view->frame().size.height : 0;
    Rect frame = this->frame();
    frame.origin.y -= newHeight - oldHeight;
    frame.size.height += newHeight - oldHeight;
    setFrame(frame, false);
    if (!view)
        return;
    const float width = contentView()->frame().size.width;
    view->setFrameOrigin(Point{std::max(0.0f, (width - view->frame().size.width) / 2), 0});
    view->setAutoresizingMask(ViewAutoresizing::MinXMargin | ViewAutoresizing::MaxXMargin | ViewAutoresizing::MaxYMargin);
    contentView()->addSubview(view);
}
