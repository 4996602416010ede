#pragma once

#include "Object.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <memory>

class Dictionary;
class Error;

/// What a loadable bundle's module is handed when it is loaded: the module tells it the classes
/// it defines and which of them is its principal class.
class BundleRegistrar {
public:
    virtual void registerClass(const Class& cls) = 0;
    /// Registers the class too.
    virtual void setPrincipalClass(const Class& cls) = 0;

protected:
    ~BundleRegistrar() = default;
};

/// The registration entry of a bundle's module, exported under the name "TolvaneBundleRegister":
///
///     TV_BUNDLE_REGISTRATION_ENTRY(registrar)
///     {
///         registrar.setPrincipalClass(MyEffect::staticClass());
///     }
using BundleRegistrationEntry = void (*)(BundleRegistrar& registrar);
#define TV_BUNDLE_REGISTRATION_ENTRY(registrar)                                                                         \
    extern "C" __attribute__((visibility("default"))) void TolvaneBundleRegister(::BundleRegistrar& registrar)

/// A folder of resources: one per library, one for the program (the main bundle), and any
/// folder opened by path. The folder holds the resources directly: "Info.plist", "Defaults.plist",
/// strings files and images, with localized ones in "<language>.lproj/" folders.
///
/// Where a library's folder is found: each root of `resourceRoots()` in turn, taking the first
/// that has a folder named after the library. The roots are `<prefix>/share/tolvane`, where
/// `<prefix>/lib` is the folder of the loaded platform library (an installed program), then the
/// source tree's `resources` folder (a program run from its build tree).
///
/// Bundles are made once and kept for the process; their answers are cached and thread-safe.
class Bundle : public Object {
    TV_OBJECT(Bundle)
public:
    /// The bundle of a library ("Basalt"), or null when no root holds its folder.
    static Ref<Bundle> forLibrary(const QString& libraryName);
    /// A bundle already made (by forLibrary, main or withPath) whose identifier is this one.
    static Ref<Bundle> forIdentifier(const QString& identifier);
    /// The program's bundle: the folder named after the executable in a resource root, else the
    /// executable's own folder. Never null.
    static Ref<Bundle> main();
    /// The bundle of the folder at the path, or null when there is no such folder.
    static Ref<Bundle> withPath(const QString& path);

    /// The bundle of the library that defines the class (found from the shared library its
    /// record lives in); the main bundle for a class of the program itself, or of a library
    /// without a resource folder.
    static Ref<Bundle> forClass(const Class& cls);
    /// The bundles of the libraries loaded in the process, in load order: every loaded shared
    /// library `lib<Name>.so` whose resource folder `<Name>` a root holds.
    static QList<Ref<Bundle>> allFrameworks();

    static QStringList resourceRoots();
    /// Replaces the roots that libraries are looked for in (tests use fixture folders); later
    /// lookups of libraries not made yet use the new roots.
    static void setResourceRoots(const QStringList& roots);
    /// The user's languages, most preferred first ("fr-CA", "fr", "en"), from the system locale
    /// unless set.
    static QStringList preferredLanguages();
    static void setPreferredLanguages(const QStringList& languages);

    QString bundlePath() const;
    /// The folder resources are looked up in; the bundle's own folder.
    QString resourcePath() const;
    /// The folder that holds the libraries shipped with this bundle's program: the resource root
    /// this bundle's folder lies in, or a null QString when it lies in none.
    QString privateFrameworksPath() const;
    /// "CFBundleIdentifier" of the info dictionary, or a null QString.
    QString identifier() const;
    /// The contents of "Info.plist"; an empty dictionary when it is missing or unreadable.
    Ref<Dictionary> infoDictionary() const;
    /// The value of a key, localized by the "InfoPlist" strings table when it has the key.
    Ref<Object> objectForInfoDictionaryKey(const QString& key) const;

    /// The localizations the bundle has: the names of its ".lproj" folders.
    QStringList localizations() const;
    /// The bundle's localizations in the order they are tried: the preferred languages it has,
    /// then "en" and "English".
    QStringList preferredLocalizations() const;

    /// The path of a resource file, or a null QString. `type` is the extension without the dot
    /// (or empty when `name` carries it); `subfolder` is relative to the resource folder (or to
    /// a ".lproj" folder). With no localization, the preferred localizations are tried, then the
    /// unlocalized file; with one, that localization, then the unlocalized file.
    QString pathForResource(const QString& name, const QString& type, const QString& subfolder = {},
                            const QString& localization = {}) const;
    /// Every resource of the type (all files for an empty type) in the subfolder: the
    /// unlocalized ones and those of the first preferred localization, sorted by path; a
    /// localized file hides an unlocalized one of the same name.
    QStringList pathsForResources(const QString& type, const QString& subfolder = {}) const;
    /// The image file of that name, trying the common image types when the name has none.
    QString pathForImageResource(const QString& name) const;

    /// The text of a key in a strings table ("Localizable" when the table is empty) of the first
    /// preferred localization that has the table. Without an entry: the value when it is not
    /// empty, else the key.
    QString localizedString(const QString& key, const QString& value = {}, const QString& table = {}) const;

    // Code. A loadable bundle (one opened by path) names its shared module, a file in its folder,
    // under "CFBundleExecutable"; loading opens the module (for the life of the process) and calls
    // its registration entry. The program's bundle and a library's are loaded already: their
    // classes are the registered classes whose records live in that program or library.

    /// The module's path, or a null QString when the bundle names none.
    QString executablePath() const;
    bool isLoaded() const;
    /// Loads the module once; false, with the reason in `error` when given, when the bundle has
    /// no module, the module does not open or it exports no registration entry. Thread-safe.
    bool load(Ref<Error>* error = nullptr);
    /// Loads the module first. The class the registration entry named; else the registered class
    /// named by "NSPrincipalClass" of the info dictionary; else, for a module, the first class it
    /// registered; else null.
    const Class* principalClass();
    /// A class of this bundle by name (loading the module first), or null.
    const Class* classNamed(const QString& name);

protected:
    ~Bundle() override;

private:
    explicit Bundle(const QString& path);
    Ref<Dictionary> stringsTable(const QString& table) const;

    struct Private;
    std::unique_ptr<Private> d;
};
