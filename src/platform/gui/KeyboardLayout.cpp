#include "KeyboardLayout.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <mutex>

struct KeyboardLayout::Keymap {
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    ~Keymap()
    {
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
    }
};

namespace {

std::unique_ptr<KeyboardLayout>& keyboardLayoutCurrentSlot()
{
    static std::unique_ptr<KeyboardLayout> current;
    return current;
}

bool& keyboardLayoutCurrentTried()
{
    static bool tried = false;
    return tried;
}

xkb_keymap* keyboardLayoutX11Keymap(xkb_context* context)
{
    auto* application = qGuiApp;
    if (!application)
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return nullptr;
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint8_t event = 0;
    std::uint8_t error = 0;
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor, &event, &error))
        return nullptr;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0)
        return nullptr;
    return xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

} // namespace

KeyboardLayout::KeyboardLayout() = default;
KeyboardLayout::~KeyboardLayout() = default;

KeyboardLayout* KeyboardLayout::current()
{
    std::unique_ptr<KeyboardLayout>& slot = keyboardLayoutCurrentSlot();
    if (!slot && !keyboardLayoutCurrentTried()) {
        keyboardLayoutCurrentTried() = true;
        auto keymap = std::make_unique<Keymap>();
        keymap->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (keymap->context) {
            keymap->keymap = keyboardLayoutX11Keymap(keymap->context);
            if (!keymap->keymap) // the default names: XKB_DEFAULT_LAYOUT and friends, else "us"
                keymap->keymap = xkb_keymap_new_from_names(keymap->context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
        }
        if (keymap->keymap) {
            slot.reset(new KeyboardLayout);
            slot->m_keymap = std::move(keymap);
        }
    }
    return slot.get();
}

void KeyboardLayout::setCurrentForTesting(std::unique_ptr<KeyboardLayout> layout)
{
    keyboardLayoutCurrentSlot() = std::move(layout);
    keyboardLayoutCurrentTried() = false;
}

std::unique_ptr<KeyboardLayout> KeyboardLayout::fromNames(const QString& layout, const QString& variant,
    const QString& options)
{
    auto keymap = std::make_unique<Keymap>();
    keymap->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!keymap->context)
        return nullptr;
    const QByteArray layoutName = layout.toUtf8();
    const QByteArray variantName = variant.toUtf8();
    const QByteArray optionNames = options.toUtf8();
    xkb_rule_names names {};
    names.layout = layoutName.constData();
    names.variant = variant.isEmpty() ? nullptr : variantName.constData();
    names.options = options.isEmpty() ? nullptr : optionNames.constData();
    keymap->keymap = xkb_keymap_new_from_names(keymap->context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap->keymap)
        return nullptr;
    std::unique_ptr<KeyboardLayout> result(new KeyboardLayout);
    result->m_keymap = std::move(keymap);
    return result;
}

char16_t KeyboardLayout::characterForKey(std::uint32_t keyCode, std::uint32_t modifiers) const
{
    if (!m_keymap || !m_keymap->keymap)
        return 0;
    xkb_keymap* keymap = m_keymap->keymap;
    // Command chooses no level of its own; Option is the third-level chooser, as on the layouts
    // where it types the extra characters.
    xkb_mod_mask_t depressed = 0;
    xkb_mod_mask_t locked = 0;
    const auto bit = [keymap](const char* name) -> xkb_mod_mask_t {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
        return index == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t(1) << index;
    };
    if (modifiers & KeyModifier::Shift)
        depressed |= bit(XKB_MOD_NAME_SHIFT);
    if (modifiers & KeyModifier::Control)
        depressed |= bit(XKB_MOD_NAME_CTRL);
    if (modifiers & KeyModifier::Option)
        depressed |= bit("Mod5");
    if (modifiers & KeyModifier::AlphaLock)
        locked |= bit(XKB_MOD_NAME_CAPS);

    // A state of its own: the user's pending dead key lives elsewhere and stays as it is.
    xkb_state* state = xkb_state_new(keymap);
    if (!state)
        return 0;
    xkb_state_update_mask(state, depressed, 0, locked, 0, 0, 0);
    const std::uint32_t codePoint = xkb_state_key_get_utf32(state, keyCode);
    xkb_state_unref(state);
    if (codePoint == 0 || codePoint > 0xFFFF)
        return 0;
    return char16_t(codePoint);
}
