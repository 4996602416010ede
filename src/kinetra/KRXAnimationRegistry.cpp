#include "KRXAnimationRegistry.h"

#include "KRXAnimationFilters.h"
#include "KRXAnimationPluginClass.h"
#include "KRXLog.h"
#include "KRXStrings.h"

#include "Array.h"
#include "Bundle.h"
#include "Log.h"
#include "MutableSet.h"
#include "Range.h"
#include "Set.h"
#include "String.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>
#include <utility>

TV_DEFINE_CLASS(KRXAnimationRegistry, Object)

namespace {

// The registry lists the library's own effects, as a plug-in's principal class may list its own.
[[maybe_unused]] const bool krxRegistryListing =
    (KRXAnimationPluginClass::registerBundleListing(KRXAnimationRegistry::staticClass(),
                                                    &KRXAnimationRegistry::animationsInBundle),
     true);

QStringList& krxRegistrySearchPaths()
{
    static QStringList* paths = new QStringList;
    return *paths;
}

const int sPreferredCategoryEnumOrder[] = {0, 101, 103, 102, 1, 2};

QString krxRegistryTypeName(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("None");
    case 1:
        return QStringLiteral("Build In");
    case 2:
        return QStringLiteral("Build Out");
    case 3:
        return QStringLiteral("Transition");
    case 4:
        return QStringLiteral("<-->");
    default:
        return QString::number(type);
    }
}

void krxRegistrySortClasses(KRXAnimationRegistry::PluginClasses& classes, int type)
{
    std::stable_sort(classes.begin(), classes.end(), [type](auto a, auto b) {
        return animationClassSort(a, b, type) == ComparisonResult::Ascending;
    });
}

/// An insertion-ordered table of class name → class in which a later entry of a name takes the
/// earlier one's place.
using KRXScratchTable = std::vector<std::pair<QString, const KRXAnimationPluginClass*>>;

void krxScratchSet(KRXScratchTable& table, const QString& key, const KRXAnimationPluginClass* pluginClass)
{
    for (auto& entry : table) {
        if (entry.first == key) {
            entry.second = pluginClass;
            return;
        }
    }
    table.emplace_back(key, pluginClass);
}

} // namespace

void KRXAnimationRegistry::setSearchPaths(const QStringList& paths)
{
    krxRegistrySearchPaths() = paths;
}

QStringList KRXAnimationRegistry::searchPaths()
{
    return krxRegistrySearchPaths();
}

KRXAnimationRegistry* KRXAnimationRegistry::instance()
{
    // Never released: hosts keep classes of it for the life of the process.
    static Ref<KRXAnimationRegistry>* shared = new Ref<KRXAnimationRegistry>(create());
    return shared->get();
}

Ref<KRXAnimationRegistry> KRXAnimationRegistry::create()
{
    Ref<KRXAnimationRegistry> registry = Ref<KRXAnimationRegistry>::adopt(new KRXAnimationRegistry);
    registry->discoverAndFile();
    return registry;
}

KRXAnimationRegistry::KRXAnimationRegistry() = default;

QStringList KRXAnimationRegistry::animationsInBundle()
{
    return {QStringLiteral("KRXNullTransition"), QStringLiteral("KRXRevolveCube"),   QStringLiteral("KRXFlip"),
            QStringLiteral("KRXDissolve"),       QStringLiteral("KRXDrop"),          QStringLiteral("KRXTwirl"),
            QStringLiteral("KRXMotionDissolve"), QStringLiteral("KRXMoveIn"),        QStringLiteral("KRXReveal"),
            QStringLiteral("KRXPivot"),          QStringLiteral("KRXPush"),          QStringLiteral("KRXScaleUp"),
            QStringLiteral("KRXBuildNull"),      QStringLiteral("KRXBuildAppear"),   QStringLiteral("KRXDissolveBuild"),
            QStringLiteral("KRXDropBuild"),      QStringLiteral("KRXMoveInBuild"),   QStringLiteral("KRXPivotBuild"),
            QStringLiteral("KRXRevolveBuild"),   QStringLiteral("KRXBuildMovieStart"), QStringLiteral("KRXZoomBuild"),
            QStringLiteral("KRXTwirlBuild")};
}

QString KRXAnimationRegistry::categoryNameForPluginClass(PluginClass pluginClass)
{
    if (!pluginClass)
        return {};
    if (pluginClass->animationCategory() == 4)
        return pluginClass->localizedAnimationCategory();
    return _categoryNameForIndex(pluginClass->animationCategory());
}

QString KRXAnimationRegistry::_categoryNameForIndex(int index)
{
    switch (index) {
    case 1:
        return KRXLocalizedString(QStringLiteral("3D Effects *AnimationRegistry*"), QStringLiteral("3D Effects"));
    case 2:
        return KRXLocalizedString(QStringLiteral("2D Effects *AnimationRegistry*"), QStringLiteral("2D Effects"));
    case 3:
        return KRXLocalizedString(QStringLiteral("Experimental Effects *AnimationRegistry*"),
                                  QStringLiteral("Experimental Effects"));
    case 101:
        return KRXLocalizedString(QStringLiteral("Morphglide *AnimationRegistry*"), QStringLiteral(" "));
    case 102:
        return KRXLocalizedString(QStringLiteral("Object Effects *AnimationRegistry*"), QStringLiteral("Object Effects"));
    case 103:
        return KRXLocalizedString(QStringLiteral("Text Effects *AnimationRegistry*"), QStringLiteral("Text Effects"));
    default:
        return QStringLiteral("");
    }
}

int KRXAnimationRegistry::_indexOfCategoryName(const QString& name)
{
    for (int index = 0; index < 4; ++index) {
        if (name == _categoryNameForIndex(index))
            return index;
    }
    return 4;
}

void KRXAnimationRegistry::discoverAndFile()
{
    QList<Ref<Bundle>> bundles;
    Ref<Bundle> ownBundle = Bundle::forClass(staticClass());
    bundles.append(ownBundle);
    for (const QString& folder : krxRegistrySearchPaths()) {
        KRXLog(100, "Searching path: %@", folder);
        QStringList relativePaths;
        QDirIterator walk(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        const QDir base(folder);
        while (walk.hasNext())
            relativePaths.append(base.relativeFilePath(walk.next()));
        relativePaths.sort();
        for (const QString& relative : relativePaths) {
            if (!relative.endsWith(QStringLiteral("krxplugin")))
                continue;
            const QString path = QDir(folder).filePath(relative);
            KRXLog(100, "Evaluating: %@", path);
            Ref<Bundle> bundle = Bundle::withPath(path);
            if (bundle && bundle->principalClass()) {
                bundles.append(bundle);
                continue;
            }
            KRXLog(1, "%@ has no principalClass", path);
        }
    }

    KRXScratchTable scratch;
    for (const Ref<Bundle>& bundle : bundles) {
        if (!bundle)
            continue;
        const Class* candidate = bundle->principalClass();
        if (!candidate && bundle == ownBundle)
            candidate = &staticClass();
        if (!candidate)
            continue;
        if (KRXAnimationPluginClass::BundleListing listing = KRXAnimationPluginClass::bundleListingForClass(*candidate)) {
            const QStringList names = listing();
            KRXLog(100, "%@: adding %@", candidate->name(), names.join(QStringLiteral(", ")));
            for (const QString& name : names) {
                const Class* cls = bundle->classNamed(name);
                if (!cls)
                    continue;
                if (PluginClass pluginClass = KRXAnimationPluginClass::forClass(*cls))
                    krxScratchSet(scratch, name, pluginClass);
            }
        } else if (PluginClass pluginClass = KRXAnimationPluginClass::forClass(*candidate)) {
            KRXLog(100, "Adding %@", candidate->name());
            krxScratchSet(scratch, pluginClass->animationName(), pluginClass);
        } else {
            KRXLog(1, "%@ does not conform to KRXAnimationPlugin or respond to +animationsInBundle", candidate->name());
        }
    }

    for (const auto& [key, pluginClass] : scratch) {
        for (int type : pluginClass->supportedTypes()) {
            mClassesForTypeAndName[type][pluginClass->animationName()] = pluginClass;
            mClassesForTypeAndCategory[type][categoryNameForPluginClass(pluginClass)].append(pluginClass);
            mClassesForTypeAndFilter[type][pluginClass->animationFilter()].append(pluginClass);
            if (pluginClass->adoptsObsoleteNames()) {
                for (const QString& obsolete : pluginClass->obsoleteAnimationNames())
                    mClassesForTypeAndObsoleteName[type][obsolete] = pluginClass;
            }
        }
    }
    for (auto& [type, categories] : mClassesForTypeAndCategory) {
        for (PluginClasses& classes : categories)
            krxRegistrySortClasses(classes, type);
    }
    if (KRXCurrentLogLevel() > 99)
        _debugDumpClassRegistry();
}

KRXAnimationRegistry::PluginClass KRXAnimationRegistry::p_animationClassForName(const QString& name, int type) const
{
    auto lookUp = [&](int t) -> PluginClass {
        auto table = mClassesForTypeAndName.find(t);
        return table == mClassesForTypeAndName.end() ? nullptr : table->second.value(name, nullptr);
    };
    if (type != -1)
        return lookUp(type);
    for (int t : {1, 2, 4}) {
        if (PluginClass found = lookUp(t))
            return found;
    }
    return nullptr;
}

KRXAnimationRegistry::PluginClass KRXAnimationRegistry::animationClassForName(const QString& name, int type,
                                                                              bool includeObsoleteNames) const
{
    PluginClass found = p_animationClassForName(name, type);
    if (!found && includeObsoleteNames) {
        auto table = mClassesForTypeAndObsoleteName.find(type);
        if (table != mClassesForTypeAndObsoleteName.end())
            found = table->second.value(name, nullptr);
    }
    if (found)
        return found;
    if (type == 4)
        return nullptr;
    const QString dissolve = QStringLiteral("vantor:dissolve");
    KRXLog(10, "Could not find animation named %@. Using %@ instead.", name, dissolve);
    auto table = mClassesForTypeAndName.find(type);
    return table == mClassesForTypeAndName.end() ? nullptr : table->second.value(dissolve, nullptr);
}

bool KRXAnimationRegistry::isAnimationClassRecognizedWithName(const QString& name, int type) const
{
    return p_animationClassForName(name, type) != nullptr;
}

KRXAnimationRegistry::PluginClasses KRXAnimationRegistry::animationClassesOfType(int type) const
{
    PluginClasses all;
    for (const QString& category : distinctCategoriesForType(type)) {
        if (const PluginClasses* classes = animationClassesOfType(type, category))
            all.append(*classes);
    }
    krxRegistrySortClasses(all, type);
    return all;
}

QStringList KRXAnimationRegistry::distinctCategoriesForType(int type) const
{
    auto table = mClassesForTypeAndCategory.find(type);
    if (table == mClassesForTypeAndCategory.end())
        return {};
    QStringList names = table->second.keys();
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return categorySort(a, b) == ComparisonResult::Ascending; });
    return names;
}

const KRXAnimationRegistry::PluginClasses* KRXAnimationRegistry::animationClassesOfType(int type,
                                                                                       const QString& category) const
{
    auto table = mClassesForTypeAndCategory.find(type);
    if (table == mClassesForTypeAndCategory.end())
        return nullptr;
    auto found = table->second.constFind(category);
    return found == table->second.cend() ? nullptr : &found.value();
}

QString KRXAnimationRegistry::categoryNameForIndex(int index) const
{
    if (index > 3)
        return {};
    return _categoryNameForIndex(index);
}

QStringList KRXAnimationRegistry::animationNamesForClasses(const PluginClasses& classes)
{
    QStringList names;
    for (PluginClass pluginClass : classes)
        names.append(pluginClass ? pluginClass->animationName() : QString());
    return names;
}

Ref<MutableSet> KRXAnimationRegistry::createFilter(Array* objects) const
{
    if (!objects || objects->count() == 0)
        return nullptr;
    auto filtersOf = [](const Ref<Object>& object) -> Ref<Set> {
        auto* filterable = dynamic_cast<const KRXAnimationFilters*>(object.get());
        Ref<Set> filters = filterable ? filterable->krxFilters() : nullptr;
        return filters ? filters : Set::make();
    };
    Ref<MutableSet> result = objectCast<MutableSet>(filtersOf(objects->objectAtIndex(objects->count() - 1))->mutableCopy());
    if (objects->count() >= 2) {
        for (std::size_t i = 0; i < objects->count(); ++i)
            result->intersectSet(*filtersOf(objects->objectAtIndex(i)));
    }
    return result;
}

KRXAnimationRegistry::PluginClasses KRXAnimationRegistry::animationClassesOfTypeWithFilter(int type, Set* filters) const
{
    auto table = mClassesForTypeAndFilter.find(type);
    PluginClasses classes;
    if (filters && filters->count() > 0) {
        if (table != mClassesForTypeAndFilter.end()) {
            Ref<Array> names = filters->allObjects();
            for (std::size_t i = 0; i < names->count(); ++i) {
                auto* name = objectCast<String>(names->objectAtIndex(i).get());
                if (name)
                    classes.append(table->second.value(name->string()));
            }
        }
        krxRegistrySortClasses(classes, type);
        return classes;
    }
    if (table != mClassesForTypeAndFilter.end())
        classes = table->second.value(QStringLiteral("krx:standard"));
    return classes;
}

KRXAnimationRegistry::PluginClass KRXAnimationRegistry::suggestAnimationClass(PluginClass pluginClass, int type,
                                                                              KRXCapabilities* capabilities) const
{
    QList<PluginClass> visited;
    PluginClass current = pluginClass;
    while (current && current->adoptsRequirements()) {
        if (current->worksWithCapabilities(capabilities))
            break;
        PluginClass fallback = animationClassForName(current->fallbackAnimationName(), type);
        if (fallback && !visited.contains(fallback)) {
            visited.append(fallback);
            current = fallback;
            continue;
        }
        current = animationClassForName(QStringLiteral("vantor:dissolve"), type);
        visited.append(current);
        break;
    }
    return current;
}

void KRXAnimationRegistry::_debugDumpClassRegistry() const
{
    for (const auto& [type, classes] : mClassesForTypeAndName) {
        logString(formatted("Animations of type %@", krxRegistryTypeName(type)));
        for (PluginClass pluginClass : classes) {
            logString(formatted("\t%@ (%@) %@", pluginClass->localizedMenuString(type), pluginClass->animationName(),
                                pluginClass->animationCategory() == 3 ? QStringLiteral("[Experimental]") : QStringLiteral("")));
            if (pluginClass->adoptsRequirements()) {
                PluginClass fallback = animationClassForName(pluginClass->fallbackAnimationName(), type);
                logString(formatted("\t\tfallback: %@", fallback ? fallback->localizedMenuString(type) : QString()));
            }
        }
    }
}

ComparisonResult animationClassSort(KRXAnimationRegistry::PluginClass a, KRXAnimationRegistry::PluginClass b, int type)
{
    const QString left = a ? a->localizedMenuString(type) : QString();
    const QString right = b ? b->localizedMenuString(type) : QString();
    const int order = QString::localeAwareCompare(left, right);
    return order < 0 ? ComparisonResult::Ascending : order > 0 ? ComparisonResult::Descending : ComparisonResult::Same;
}

ComparisonResult categorySort(const QString& a, const QString& b)
{
    // Built once per process, so a change of language while running keeps the first order.
    static const QStringList sPreferredCategoryStringOrder = [] {
        QStringList names;
        for (int index : sPreferredCategoryEnumOrder)
            names.append(KRXAnimationRegistry::_categoryNameForIndex(index));
        return names;
    }();
    auto position = [](const QString& name) -> long long {
        const qsizetype index = sPreferredCategoryStringOrder.indexOf(name);
        return index < 0 ? (long long)Range::NotFound : (long long)index;
    };
    const long long left = position(a);
    const long long right = position(b);
    if (left != right)
        return left < right ? ComparisonResult::Ascending : ComparisonResult::Descending;
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order < 0 ? ComparisonResult::Ascending : order > 0 ? ComparisonResult::Descending : ComparisonResult::Same;
}
