#pragma once

#include "KRXAnimationPluginClass.h"
#include "KRXDocumentVersions.h"

/// The first document version whose twirl builds store a direction.
extern const std::uint64_t kKRXTwirlBuildDirectionVersion; // 62005051900

/// The object spins two turns about its centre while it fades in; code 144 spins the other way.
class KRXTwirlBuild : public KRXAnimationPlugin {
    TV_OBJECT(KRXTwirlBuild)
    KRX_ANIMATION_PLUGIN(KRXTwirlBuild)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);
    /// Adds the direction 143 to settings of documents that stored none.
    static void upgradeAttributes(Ref<Dictionary>* attributes, const QString& animationName, QString* warning, int type,
                                  std::uint64_t version);
    static void downgradeAttributes(Ref<Dictionary>* attributes, QString* animationName, QString* warning, int type,
                                    std::uint64_t version);

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXTwirlBuild(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXTwirlBuild() override = default;
};
