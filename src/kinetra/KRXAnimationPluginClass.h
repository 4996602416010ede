#pragma once

#include "KRXAnimationPlugin.h"

#include "Object.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class Dictionary;
class KRXAnimationHost;
class KRXAnimationPluginMenu;
class KRXCapabilities;

/// The class side of an effect: what the registry and a host ask of an effect class before and
/// without playing it (identifier, category, filter, types, menu strings, directions) and the
/// optional class protocols (obsolete identifiers, hardware requirements, table chunk rotation,
/// settings archiving), each with a query of whether the class adopts it.
///
/// Every effect class has one, made by KRX_DEFINE_ANIMATION_PLUGIN from the class's static
/// members (see KRXAnimationPluginClassOf) and filed under its run-time class record when the
/// library or plug-in module that defines it is loaded, so that a class found by name in a bundle
/// leads to its effect side (`forClass`).
class KRXAnimationPluginClass {
public:
    KRXAnimationPluginClass() = default;
    KRXAnimationPluginClass(const KRXAnimationPluginClass&) = delete;
    KRXAnimationPluginClass& operator=(const KRXAnimationPluginClass&) = delete;

    virtual const Class& runtimeClass() const = 0;
    QString className() const { return runtimeClass().name(); }

    /// The identifier stored in documents ("vantor:dissolve").
    virtual QString animationName() const = 0;
    /// The category number of KRXAnimationRegistry's table; 4 asks `localizedAnimationCategory`.
    virtual int animationCategory() const = 0;
    virtual QString localizedAnimationCategory() const = 0;
    /// "krx:standard" or "krx:movie".
    virtual QString animationFilter() const = 0;
    /// The effect types (0 none, 1 build in, 2 build out, 3 transition, 4 further build).
    virtual QList<int> supportedTypes() const = 0;
    virtual QString localizedMenuString(int type) const = 0;
    /// Adds one item per direction and may set the default; effects without directions add none.
    virtual void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type) const = 0;
    /// A new playback bound to the host (not retained).
    virtual Ref<KRXAnimationPlugin> createWithHost(KRXAnimationHost* host) const = 0;

    virtual bool adoptsObsoleteNames() const = 0;
    /// Identifiers that documents may still hold for this class; empty when none.
    virtual QStringList obsoleteAnimationNames() const = 0;

    virtual bool adoptsRequirements() const = 0;
    virtual bool requiresSingleTexture() const = 0;
    virtual QString fallbackAnimationName() const = 0;
    virtual bool worksWithCapabilities(KRXCapabilities* capabilities) const = 0;

    virtual bool adoptsTableChunkRotation() const = 0;
    virtual bool requiresTablesChunkRotationSpecialCase() const = 0;

    virtual bool adoptsArchiving() const = 0;
    /// May replace the attributes with an amended copy and set a warning; `version` is that of the
    /// document being read.
    virtual void upgradeAttributes(Ref<Dictionary>* attributes, const QString& animationName, QString* warning,
                                   int type, std::uint64_t version) const = 0;
    /// `version` is that of the document being written.
    virtual void downgradeAttributes(Ref<Dictionary>* attributes, QString* animationName, QString* warning, int type,
                                     std::uint64_t version) const = 0;

    /// The effect side of a run-time class, or null for a class that is no effect.
    static const KRXAnimationPluginClass* forClass(const Class& cls);
    static void registerPluginClass(const KRXAnimationPluginClass& pluginClass);

    /// A class that lists the effect classes of its bundle by name answers this (the registry
    /// does, for the library's own effects; a plug-in's principal class may).
    using BundleListing = QStringList (*)();
    static void registerBundleListing(const Class& cls, BundleListing listing);
    static BundleListing bundleListingForClass(const Class& cls);

protected:
    ~KRXAnimationPluginClass() = default;
};

/// The class side of effect class T, read from T's static members: `animationName`,
/// `animationCategory`, `animationFilter`, `supportedTypes`, `localizedMenuString(int)` and
/// `fillLocalizedDirectionMenu(KRXAnimationPluginMenu*, int)` always; `localizedAnimationCategory`,
/// `obsoleteAnimationNames`, `requiresSingleTexture`/`fallbackAnimationName`/`worksWithCapabilities`,
/// `requiresTablesChunkRotationSpecialCase` and `upgradeAttributes`/`downgradeAttributes` where T
/// (or a base) declares them, which is what adopting the optional protocol means. T is made with a
/// constructor taking the host.
template <class T>
class KRXAnimationPluginClassOf final : public KRXAnimationPluginClass {
public:
    const Class& runtimeClass() const override { return T::staticClass(); }
    QString animationName() const override { return T::animationName(); }
    int animationCategory() const override { return T::animationCategory(); }
    QString localizedAnimationCategory() const override
    {
        if constexpr (requires { T::localizedAnimationCategory(); })
            return T::localizedAnimationCategory();
        return {};
    }
    QString animationFilter() const override { return T::animationFilter(); }
    QList<int> supportedTypes() const override { return T::supportedTypes(); }
    QString localizedMenuString(int type) const override { return T::localizedMenuString(type); }
    void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type) const override
    {
        T::fillLocalizedDirectionMenu(menu, type);
    }
    Ref<KRXAnimationPlugin> createWithHost(KRXAnimationHost* host) const override
    {
        return Ref<KRXAnimationPlugin>::adopt(new T(host));
    }

    bool adoptsObsoleteNames() const override { return requires { T::obsoleteAnimationNames(); }; }
    QStringList obsoleteAnimationNames() const override
    {
        if constexpr (requires { T::obsoleteAnimationNames(); })
            return T::obsoleteAnimationNames();
        return {};
    }

    bool adoptsRequirements() const override { return requires { T::fallbackAnimationName(); }; }
    bool requiresSingleTexture() const override
    {
        if constexpr (requires { T::requiresSingleTexture(); })
            return T::requiresSingleTexture();
        return false;
    }
    QString fallbackAnimationName() const override
    {
        if constexpr (requires { T::fallbackAnimationName(); })
            return T::fallbackAnimationName();
        return {};
    }
    bool worksWithCapabilities(KRXCapabilities* capabilities) const override
    {
        if constexpr (requires { T::worksWithCapabilities(capabilities); })
            return T::worksWithCapabilities(capabilities);
        return true;
    }

    bool adoptsTableChunkRotation() const override { return requires { T::requiresTablesChunkRotationSpecialCase(); }; }
    bool requiresTablesChunkRotationSpecialCase() const override
    {
        if constexpr (requires { T::requiresTablesChunkRotationSpecialCase(); })
            return T::requiresTablesChunkRotationSpecialCase();
        return false;
    }

    bool adoptsArchiving() const override
    {
        return requires(Ref<Dictionary>* a, QString* w) { T::upgradeAttributes(a, QString(), w, 0, std::uint64_t(0)); };
    }
    void upgradeAttributes(Ref<Dictionary>* attributes, const QString& name, QString* warning, int type,
                           std::uint64_t version) const override
    {
        if constexpr (requires { T::upgradeAttributes(attributes, name, warning, type, version); })
            T::upgradeAttributes(attributes, name, warning, type, version);
    }
    void downgradeAttributes(Ref<Dictionary>* attributes, QString* name, QString* warning, int type,
                             std::uint64_t version) const override
    {
        if constexpr (requires { T::downgradeAttributes(attributes, name, warning, type, version); })
            T::downgradeAttributes(attributes, name, warning, type, version);
    }
};

/// Declares the class side accessor of an effect class; put it after TV_OBJECT.
#define KRX_ANIMATION_PLUGIN(Name)                                                                                     \
public:                                                                                                                \
    static const ::KRXAnimationPluginClass& pluginClass();                                                             \
    friend class ::KRXAnimationPluginClassOf<Name>;                                                                    \
                                                                                                                       \
private:

/// Defines the class side of an effect class and files it when the library or module loads; put
/// it after TV_DEFINE_CLASS in the class's .cpp file.
#define KRX_DEFINE_ANIMATION_PLUGIN(Name)                                                                              \
    const ::KRXAnimationPluginClass& Name::pluginClass()                                                               \
    {                                                                                                                  \
        static const ::KRXAnimationPluginClassOf<Name> record;                                                         \
        return record;                                                                                                 \
    }                                                                                                                  \
    [[maybe_unused]] static const bool krxPluginRegistration_##Name =                                                  \
        (::KRXAnimationPluginClass::registerPluginClass(Name::pluginClass()), true);
