#pragma once

#include "Window.h"

class Font;

/// The application's one font panel: the font of the selection it shows, and the user's choice.
///
/// `setPanelFont` shows the selection's font (or that it holds several). A choice of the user
/// (`chooseFont`) becomes the panel's font and sends "changeFont:" along the responder chains
/// with the panel as sender; the responder that takes it asks `panelConvertFont` for each font of
/// its selection, which answers the chosen font once a choice was made since the selection's font
/// was shown, and the font given otherwise.
class FontPanel : public Panel {
    TV_OBJECT(FontPanel)
public:
    static FontPanel* shared();
    static bool sharedExists();

    FontPanel();

    Font* panelFont() const;
    bool isMultiple() const noexcept { return m_multiple; }
    void setPanelFont(Font* font, bool isMultiple);
    void chooseFont(Font* font);
    Ref<Font> panelConvertFont(Font* font) const;
    bool isEnabled() const noexcept { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

protected:
    ~FontPanel() override;

private:
    Ref<Font> m_font;
    bool m_multiple = false;
    bool m_chosen = false;
    bool m_enabled = true;
};
