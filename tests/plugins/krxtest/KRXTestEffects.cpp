// A small effect plug-in module for the animation registry's tests: one transition that asks for
// hardware no renderer has, so that a registry suggests its fallback instead, filed under a
// category of its own.

#include "KRXAnimationPluginClass.h"
#include "KRXAnimationPluginMenu.h"

#include "Bundle.h"

class KRXTestHardwareWipe : public KRXAnimationPlugin {
    TV_OBJECT(KRXTestHardwareWipe)
    KRX_ANIMATION_PLUGIN(KRXTestHardwareWipe)
public:
    static QString animationName() { return QStringLiteral("tolvanetest:wipe"); }
    static int animationCategory() { return 4; }
    static QString localizedAnimationCategory() { return QStringLiteral("Test Effects"); }
    static QString animationFilter() { return QStringLiteral("krx:standard"); }
    static QList<int> supportedTypes() { return {3}; }
    static QString localizedMenuString(int) { return QStringLiteral("Wipe"); }
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int)
    {
        menu->addItemWithValue(1, QStringLiteral("Across"));
    }
    static bool requiresSingleTexture() { return true; }
    static QString fallbackAnimationName() { return QStringLiteral("vantor:push"); }
    static bool worksWithCapabilities(KRXCapabilities*) { return false; }

    void renderFrame(float, Array*) override {}
    Rect regionForFrame(float, Array*) override { return destinationRect(); }

protected:
    explicit KRXTestHardwareWipe(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXTestHardwareWipe() override = default;
};

TV_DEFINE_CLASS(KRXTestHardwareWipe, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXTestHardwareWipe)

TV_BUNDLE_REGISTRATION_ENTRY(registrar)
{
    registrar.setPrincipalClass(KRXTestHardwareWipe::staticClass());
}
