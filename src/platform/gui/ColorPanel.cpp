#include "ColorPanel.h"

#include "Application.h"

#include "Color.h"
#include "NotificationCenter.h"

TV_DEFINE_CLASS(ColorPanel, Panel)

namespace ColorPanelNotification {
const QString ColorDidChange = QStringLiteral("NSColorPanelColorDidChangeNotification");
} // namespace ColorPanelNotification

namespace {

Ref<ColorPanel>& colorPanelShared()
{
    static Ref<ColorPanel> panel;
    return panel;
}

} // namespace

ColorPanel* ColorPanel::shared()
{
    Ref<ColorPanel>& panel = colorPanelShared();
    if (!panel)
        panel = makeRef<ColorPanel>();
    return panel.get();
}

bool ColorPanel::sharedExists()
{
    return colorPanelShared() != nullptr;
}

ColorPanel::ColorPanel()
    : Panel(Rect::makeXYWH(0, 0, 230, 380), WindowStyle::Titled | WindowStyle::Closable | WindowStyle::Resizable | WindowStyle::UtilityWindow,
            BackingStore::Buffered, true)
{
    m_color = Color::white();
    setTitle(QStringLiteral("Colors"));
    setWorksWhenModal(true);
    setBecomesKeyOnlyIfNeeded(true);
    setFloatingPanel(true);
}

ColorPanel::~ColorPanel() = default;

Color* ColorPanel::color() const
{
    return m_color.get();
}

void ColorPanel::setColor(Color* color)
{
    if (!color)
        return;
    m_color = Ref<Color>::retain(color);
    NotificationCenter::defaultCenter().postNotificationName(ColorPanelNotification::ColorDidChange, this);
}

void ColorPanel::chooseColor(Color* color)
{
    if (!color)
        return;
    Ref<ColorPanel> keep = Ref<ColorPanel>::retain(this);
    setColor(m_showsAlpha ? color : color->withAlphaComponent(1).get());
    if (!m_action.isNull())
        Application::shared()->sendAction(m_action, target(), this);
    else
        Application::shared()->sendAction(Selector("changeColor:"), nullptr, this);
}

float ColorPanel::alpha() const
{
    return m_showsAlpha && m_color ? m_color->alphaComponent() : 1.0f;
}

Object* ColorPanel::target() const
{
    return m_target.lock().get();
}

void ColorPanel::setTarget(Object* target)
{
    m_target = WeakRef<Object>(target);
}
