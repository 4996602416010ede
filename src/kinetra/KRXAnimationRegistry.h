#pragma once

#include "Comparison.h"
#include "Object.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class Array;
class KRXAnimationPluginClass;
class KRXCapabilities;
class MutableSet;
class Set;

/// The one place that knows which effect classes exist. It collects them once, from the
/// library's own list of built-in effects and from effect plug-in bundles (folders whose path
/// ends in "krxplugin") found under the search folders, and files them by effect type, by
/// identifier, by category and by filter. A host asks it for the class of a stored identifier,
/// for the classes to offer in a menu, sorted and grouped by category, and for a replacement when
/// an effect cannot run on the graphics hardware.
///
/// Effect types: 0 none, 1 build in, 2 build out, 3 transition, 4 a further build type; −1 in
/// lookups only (any build type: 1, then 2, then 4). Categories: 0 none (""), 1 "3D Effects",
/// 2 "2D Effects", 3 "Experimental Effects", 4 the class's own name, 101 "Morphglide", 102
/// "Object Effects", 103 "Text Effects". Main thread only.
class KRXAnimationRegistry : public Object {
    TV_OBJECT(KRXAnimationRegistry)
public:
    using PluginClass = const KRXAnimationPluginClass*;
    using PluginClasses = QList<PluginClass>;

    /// Affects only registries made afterwards; the shared one is made once.
    static void setSearchPaths(const QStringList& paths);
    static QStringList searchPaths();
    /// The shared registry, made on first use and kept for the process.
    static KRXAnimationRegistry* instance();
    /// A registry of its own, discovered and filed now from the current search paths.
    static Ref<KRXAnimationRegistry> create();

    /// The class names of the 22 built-in effects, in their fixed order.
    static QStringList animationsInBundle();
    /// The class's own `localizedAnimationCategory` for category 4, else `_categoryNameForIndex`.
    static QString categoryNameForPluginClass(PluginClass pluginClass);
    static QString _categoryNameForIndex(int index);
    /// 0, 1, 2 or 3 for the localized name of that category (tested in that order), else 4.
    static int _indexOfCategoryName(const QString& name);

    /// By identifier for the type, then (when allowed) by obsolete identifier; a miss falls back
    /// to the type's "vantor:dissolve" with a level-10 log, except for type 4, which answers null.
    PluginClass animationClassForName(const QString& name, int type, bool includeObsoleteNames = false) const;
    PluginClass p_animationClassForName(const QString& name, int type) const;
    bool isAnimationClassRecognizedWithName(const QString& name, int type) const;
    /// Every class of the type, sorted by menu string.
    PluginClasses animationClassesOfType(int type) const;
    QStringList distinctCategoriesForType(int type) const;
    /// The category's classes sorted by menu string, or null.
    const PluginClasses* animationClassesOfType(int type, const QString& category) const;
    /// Null for an index above 3.
    QString categoryNameForIndex(int index) const;
    static QStringList animationNamesForClasses(const PluginClasses& classes);
    /// The filter names that every object suits (objects answering KRXAnimationFilters), or null
    /// for no objects.
    Ref<MutableSet> createFilter(Array* objects) const;
    /// The union of the filters' classes sorted by menu string; with no filters the
    /// "krx:standard" classes in the order registered.
    PluginClasses animationClassesOfTypeWithFilter(int type, Set* filters) const;
    /// Follows the fallbacks of classes that say they cannot run with the capabilities, ending at
    /// the dissolve when a fallback is missing or repeats.
    PluginClass suggestAnimationClass(PluginClass pluginClass, int type, KRXCapabilities* capabilities) const;
    void _debugDumpClassRegistry() const;

private:
    KRXAnimationRegistry();
    void discoverAndFile();

    using NameTable = QMap<QString, PluginClass>;
    using ListTable = QMap<QString, PluginClasses>;
    std::map<int, NameTable> mClassesForTypeAndName;
    std::map<int, ListTable> mClassesForTypeAndCategory;
    std::map<int, ListTable> mClassesForTypeAndFilter;
    std::map<int, NameTable> mClassesForTypeAndObsoleteName;

protected:
    ~KRXAnimationRegistry() override = default;
};

/// The menu strings of the two classes for the type, compared as the user's locale orders text.
ComparisonResult animationClassSort(KRXAnimationRegistry::PluginClass a, KRXAnimationRegistry::PluginClass b, int type);
/// The preferred order of categories (none, Morphglide, Text, Object, 3D, 2D), names not in it
/// last; equal places compare case-insensitively.
ComparisonResult categorySort(const QString& a, const QString& b);
