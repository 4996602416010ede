#pragma once

#include "KRXBuildAppear.h"
#include "KRXAnimationPluginClass.h"
#include "KRXDocumentVersions.h"

/// The build that starts or stops a movie: the object is drawn in place on every frame.
class KRXBuildMovieStart : public KRXBuildAppear {
    TV_OBJECT(KRXBuildMovieStart)
    KRX_ANIMATION_PLUGIN(KRXBuildMovieStart)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    /// Warns about settings of documents older than movie starts.
    static void upgradeAttributes(Ref<Dictionary>* attributes, const QString& animationName, QString* warning, int type,
                                  std::uint64_t version);
    static void downgradeAttributes(Ref<Dictionary>* attributes, QString* animationName, QString* warning, int type,
                                    std::uint64_t version);

    void renderFrame(float percent, Array* images) override;

protected:
    explicit KRXBuildMovieStart(KRXAnimationHost* host) : KRXBuildAppear(host) {}
    ~KRXBuildMovieStart() override = default;
};
