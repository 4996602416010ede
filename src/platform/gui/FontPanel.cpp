#include "FontPanel.h"

#include "Application.h"

#include "Font.h"

TV_DEFINE_CLASS(FontPanel, Panel)

namespace {

Ref<FontPanel>& fontPanelShared()
{
    static Ref<FontPanel> panel;
    return panel;
}

} // namespace

FontPanel* FontPanel::shared()
{
    Ref<FontPanel>& panel = fontPanelShared();
    if (!panel)
        panel = makeRef<FontPanel>();
    return panel.get();
}

bool FontPanel::sharedExists()
{
    return fontPanelShared() != nullptr;
}

FontPanel::FontPanel()
    : Panel(Rect::makeXYWH(0, 0, 400, 240), WindowStyle::Titled | WindowStyle::Closable | WindowStyle::Resizable | WindowStyle::UtilityWindow,
            BackingStore::Buffered, true)
{
    m_font = Font::systemFont(Font::systemFontSize());
    setTitle(QStringLiteral("Fonts"));
    setWorksWhenModal(true);
    setBecomesKeyOnlyIfNeeded(true);
    setFloatingPanel(true);
}

FontPanel::~FontPanel() = default;

Font* FontPanel::panelFont() const
{
    return m_font.get();
}

void FontPanel::setPanelFont(Font* font, bool isMultiple)
{
    if (font)
        m_font = Ref<Font>::retain(font);
    m_multiple = isMultiple;
    m_chosen = false;
}

void FontPanel::chooseFont(Font* font)
{
    if (!font || !m_enabled)
        return;
    Ref<FontPanel> keep = Ref<FontPanel>::retain(this);
    m_font = Ref<Font>::retain(font);
    m_multiple = false;
    m_chosen = true;
    Application::shared()->sendAction(Selector("changeFont:"), nullptr, this);
}

Ref<Font> FontPanel::panelConvertFont(Font* font) const
{
    if (m_chosen && m_font)
        return m_font;
    return Ref<Font>::retain(font);
}
