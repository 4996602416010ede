#include "Bundle.h"
#include "BundleCode.h"

#include "Dictionary.h"
#include "PropertyList.h"
#include "String.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMap>

#include <dlfcn.h>

#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;

TV_DEFINE_CLASS(Bundle, Object)

namespace {

struct Registry {
    std::mutex lock;
    QMap<QString, Ref<Bundle>> byPath;     // canonical folder path → bundle
    QMap<QString, Ref<Bundle>> byLibrary;  // library name → bundle
    Ref<Bundle> main;
    std::optional<QStringList> roots;     // made on first use
    std::optional<QStringList> languages; // made on first use
};

Registry& registry()
{
    // Kept for the life of the process: bundles are never released.
    static Registry* instance = new Registry;
    return *instance;
}

QStringList defaultRoots()
{
    QStringList roots;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&registry), &info) && info.dli_fname) {
        const QDir libraryFolder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir();
        roots << QDir::cleanPath(libraryFolder.filePath(u"../share/tolvane"_s));
    }
#ifdef TOLVANE_SOURCE_RESOURCES_DIR
    roots << QString::fromUtf8(TOLVANE_SOURCE_RESOURCES_DIR);
#endif
    return roots;
}

/// Names and subfolders come from code, but a "..", an absolute path or a backslash would
/// still lead out of the bundle, so they are refused.
bool isSafeRelative(const QString& path)
{
    if (path.startsWith(u'/') || path.contains(u'\\'))
        return false;
    const QStringList parts = path.split(u'/');
    return !parts.contains(u".."_s);
}

QString joinPath(const QString& a, const QString& b)
{
    if (b.isEmpty())
        return a;
    return a + u'/' + b;
}

bool isFile(const QString& path) { return QFileInfo(path).isFile(); }

} // namespace

struct Bundle::Private {
    QString path;
    mutable std::mutex lock;
    mutable Ref<Dictionary> info;
    mutable QMap<QString, Ref<Dictionary>> tables;
    BundleCode code;
};

Bundle::Bundle(const QString& path) : d(std::make_unique<Private>()) { d->path = path; }
Bundle::~Bundle() = default;

Ref<Bundle> Bundle::withPath(const QString& path)
{
    const QFileInfo folder(path);
    if (!folder.isDir())
        return nullptr;
    const QString canonical = folder.canonicalFilePath();
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    Ref<Bundle>& bundle = r.byPath[canonical];
    if (!bundle)
        bundle = Ref<Bundle>::adopt(new Bundle(canonical));
    return bundle;
}

QStringList Bundle::resourceRoots()
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    if (!r.roots)
        r.roots = defaultRoots();
    return *r.roots;
}

void Bundle::setResourceRoots(const QStringList& roots)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.roots = roots;
    r.byLibrary.clear();
}

Ref<Bundle> Bundle::forLibrary(const QString& libraryName)
{
    if (libraryName.isEmpty() || !isSafeRelative(libraryName))
        return nullptr;
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        if (Ref<Bundle> known = r.byLibrary.value(libraryName))
            return known;
    }
    for (const QString& root : resourceRoots()) {
        if (Ref<Bundle> bundle = withPath(joinPath(root, libraryName))) {
            Registry& r = registry();
            std::lock_guard guard(r.lock);
            r.byLibrary.insert(libraryName, bundle);
            return bundle;
        }
    }
    return nullptr;
}

Ref<Bundle> Bundle::forIdentifier(const QString& identifier)
{
    if (identifier.isEmpty())
        return nullptr;
    QList<Ref<Bundle>> bundles;
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        bundles = r.byPath.values();
    }
    for (const Ref<Bundle>& bundle : bundles) {
        if (bundle->identifier() == identifier)
            return bundle;
    }
    return nullptr;
}

Ref<Bundle> Bundle::main()
{
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        if (r.main)
            return r.main;
    }
    const QString executable = QCoreApplication::instance()
        ? QCoreApplication::applicationFilePath()
        : QFileInfo(u"/proc/self/exe"_s).symLinkTarget();
    const QFileInfo program(executable);
    Ref<Bundle> bundle = forLibrary(program.fileName());
    if (!bundle)
        bundle = withPath(program.absolutePath());
    if (!bundle)
        bundle = withPath(QDir::currentPath());
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    if (!r.main)
        r.main = bundle;
    return r.main;
}

QStringList Bundle::preferredLanguages()
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    if (!r.languages)
        r.languages = QLocale::system().uiLanguages();
    return *r.languages;
}

void Bundle::setPreferredLanguages(const QStringList& languages)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.languages = languages;
}

QString Bundle::bundlePath() const { return d->path; }
QString Bundle::resourcePath() const { return d->path; }

Ref<Dictionary> Bundle::infoDictionary() const
{
    std::lock_guard guard(d->lock);
    if (!d->info) {
        d->info = objectCast<Dictionary>(PropertyList::readFile(joinPath(d->path, u"Info.plist"_s)));
        if (!d->info)
            d->info = Dictionary::make();
    }
    return d->info;
}

QString Bundle::identifier() const
{
    if (auto* text = objectCast<String>(infoDictionary()->objectForKey(u"CFBundleIdentifier"_s).get()))
        return text->string();
    return {};
}

Ref<Object> Bundle::objectForInfoDictionaryKey(const QString& key) const
{
    if (Ref<Object> localized = stringsTable(u"InfoPlist"_s)->objectForKey(key))
        return localized;
    return infoDictionary()->objectForKey(key);
}

QStringList Bundle::localizations() const
{
    QStringList names;
    const QStringList folders = QDir(d->path).entryList({u"*.lproj"_s}, QDir::Dirs, QDir::Name);
    for (const QString& folder : folders)
        names << folder.chopped(6);
    return names;
}

QStringList Bundle::preferredLocalizations() const
{
    const QStringList available = localizations();
    QStringList order;
    auto consider = [&](const QString& name) {
        if (available.contains(name) && !order.contains(name))
            order << name;
    };
    for (const QString& language : preferredLanguages()) {
        // "fr-CA" may be stored as "fr-CA", "fr_CA" or just "fr".
        consider(language);
        QString underscored = language;
        consider(underscored.replace(u'-', u'_'));
        consider(language.section(u'-', 0, 0).section(u'_', 0, 0));
    }
    consider(u"en"_s);
    consider(u"English"_s);
    return order;
}

QString Bundle::pathForResource(const QString& name, const QString& type, const QString& subfolder,
                                const QString& localization) const
{
    if (name.isEmpty() || !isSafeRelative(name) || !isSafeRelative(subfolder) || !isSafeRelative(localization))
        return {};
    const QString fileName = type.isEmpty() ? name : name + u'.' + type;
    const QStringList localizationsToTry = localization.isEmpty() ? preferredLocalizations() : QStringList{localization};
    for (const QString& language : localizationsToTry) {
        const QString path = joinPath(joinPath(joinPath(d->path, language + u".lproj"_s), subfolder), fileName);
        if (isFile(path))
            return path;
    }
    const QString path = joinPath(joinPath(d->path, subfolder), fileName);
    return isFile(path) ? path : QString();
}

QStringList Bundle::pathsForResources(const QString& type, const QString& subfolder) const
{
    if (!isSafeRelative(subfolder))
        return {};
    const QStringList filters = type.isEmpty() ? QStringList() : QStringList{u"*."_s + type};
    QMap<QString, QString> byName; // file name → path; localized entries are added last and win
    auto collect = [&](const QString& folder) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList(filters, QDir::Files, QDir::Name))
            byName.insert(file, dir.filePath(file));
    };
    collect(joinPath(d->path, subfolder));
    const QStringList languages = preferredLocalizations();
    if (!languages.isEmpty())
        collect(joinPath(joinPath(d->path, languages.first() + u".lproj"_s), subfolder));
    QStringList paths = byName.values();
    paths.sort();
    return paths;
}

QString Bundle::pathForImageResource(const QString& name) const
{
    static const QStringList types = {u"png"_s, u"tiff"_s, u"tif"_s, u"jpg"_s, u"jpeg"_s, u"gif"_s,
                                      u"bmp"_s, u"icns"_s, u"ico"_s, u"pdf"_s, u"svg"_s};
    if (types.contains(QFileInfo(name).suffix().toLower())) {
        const QString path = pathForResource(name, {});
        if (!path.isNull())
            return path;
    }
    for (const QString& type : types) {
        const QString path = pathForResource(name, type);
        if (!path.isNull())
            return path;
    }
    return {};
}

Ref<Dictionary> Bundle::stringsTable(const QString& table) const
{
    // Cached by file, so that a change of the preferred languages picks another table.
    const QString path = pathForResource(table, u"strings"_s);
    if (path.isNull())
        return Dictionary::make();
    {
        std::lock_guard guard(d->lock);
        if (Ref<Dictionary> cached = d->tables.value(path))
            return cached;
    }
    Ref<Dictionary> strings = PropertyList::readStringsFile(path);
    if (!strings)
        strings = Dictionary::make();
    std::lock_guard guard(d->lock);
    d->tables.insert(path, strings);
    return strings;
}

QString Bundle::localizedString(const QString& key, const QString& value, const QString& table) const
{
    const QString fallback = value.isEmpty() ? key : value;
    if (key.isEmpty())
        return fallback.isNull() ? u""_s : fallback;
    const QString name = table.isEmpty() ? u"Localizable"_s : table;
    if (auto* text = objectCast<String>(stringsTable(name)->objectForKey(key).get()))
        return text->string();
    return fallback;
}

namespace {

/// Whether the bundle is a loaded library's or the program's, whose code is in the process already.
bool bundleCodeIsInProcess(const Bundle* bundle)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    if (r.main.get() == bundle)
        return true;
    for (const Ref<Bundle>& library : r.byLibrary) {
        if (library.get() == bundle)
            return true;
    }
    return false;
}

} // namespace

QString Bundle::executablePath() const
{
    auto* name = objectCast<String>(infoDictionary()->objectForKey(u"CFBundleExecutable"_s).get());
    if (!name || name->string().isEmpty())
        return {};
    return joinPath(d->path, name->string());
}

bool Bundle::isLoaded() const
{
    return bundleCodeIsInProcess(this) || d->code.isLoaded();
}

bool Bundle::load(Ref<Error>* error)
{
    if (bundleCodeIsInProcess(this))
        return true;
    return d->code.load(executablePath(), d->path, error);
}

const Class* Bundle::principalClass()
{
    const bool hasModule = !bundleCodeIsInProcess(this) && !executablePath().isNull() && load();
    if (const Class* named = d->code.principalClass())
        return named;
    if (auto* name = objectCast<String>(infoDictionary()->objectForKey(u"NSPrincipalClass"_s).get())) {
        if (const Class* cls = classNamed(name->string()))
            return cls;
    }
    return hasModule ? d->code.firstClass() : nullptr;
}

const Class* Bundle::classNamed(const QString& name)
{
    if (!bundleCodeIsInProcess(this)) {
        if (executablePath().isNull() || !load())
            return nullptr;
        return d->code.classNamed(name);
    }
    const Class* cls = Class::named(name);
    if (!cls)
        return nullptr;
    Ref<Bundle> home = forClass(*cls);
    return home.get() == this ? cls : nullptr;
}
