#pragma once

#include <QString>

#include <cstdint>
#include <memory>

/// Modifier bits of the older keyboard-translation interface, as key translation takes them.
namespace KeyModifier {
constexpr std::uint32_t Command = 0x0100;
constexpr std::uint32_t Shift = 0x0200;
constexpr std::uint32_t AlphaLock = 0x0400;
constexpr std::uint32_t Option = 0x0800;
constexpr std::uint32_t Control = 0x1000;
} // namespace KeyModifier

/// A keyboard layout that says which character a physical key gives with given modifiers. Key
/// codes are the window system's (XKB) key codes, as key events carry them. Each translation
/// runs on a key state of its own, so a dead key the user has pressed but not yet completed is
/// neither consumed nor applied.
class KeyboardLayout {
public:
    /// The layout the user types with: the X server's keymap under xcb; otherwise one compiled
    /// from the default rule names (the XKB_DEFAULT_* variables, else "us"). Null when no keymap
    /// can be had at all.
    static KeyboardLayout* current();
    /// Makes `layout` the current one (tests); null goes back to the system's.
    static void setCurrentForTesting(std::unique_ptr<KeyboardLayout> layout);
    /// A layout compiled from rule names ("us", "de", a variant like "dvorak"); null when the
    /// names give no keymap.
    static std::unique_ptr<KeyboardLayout> fromNames(const QString& layout, const QString& variant = QString(),
        const QString& options = QString());

    virtual ~KeyboardLayout();
    /// The one UTF-16 unit the key gives with the modifiers, or 0 when it gives none or more.
    virtual char16_t characterForKey(std::uint32_t keyCode, std::uint32_t modifiers) const;

protected:
    KeyboardLayout();

private:
    struct Keymap;
    std::unique_ptr<Keymap> m_keymap;
};
