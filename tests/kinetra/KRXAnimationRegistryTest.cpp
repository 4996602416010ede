#include "KRXAnimationRegistry.h"

#include "KRXAnimationFilters.h"
#include "KRXAnimationPluginClass.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXBuildMovieStart.h"
#include "KRXDissolve.h"
#include "KRXDissolveBuild.h"
#include "KRXDropBuild.h"
#include "KRXLog.h"
#include "KRXPush.h"
#include "KRXRevolveCube.h"
#include "KRXZoomBuild.h"

#include "TestSupport.h"

#include "MenuItem.h"
#include "PopUpButton.h"

#include "Bundle.h"
#include "Error.h"
#include "MutableArray.h"
#include "MutableSet.h"
#include "Number.h"
#include "Range.h"
#include "Set.h"
#include "String.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

/// Effect classes as the names they are registered under, for readable failures.
QStringList registryClassNames(const KRXAnimationRegistry::PluginClasses& classes)
{
    QStringList names;
    for (auto* pluginClass : classes)
        names.append(pluginClass ? pluginClass->className() : QStringLiteral("(null)"));
    return names;
}

class KRXRegistryTestSelection : public Object, public KRXAnimationFilters {
public:
    explicit KRXRegistryTestSelection(QStringList filters) : m_filters(std::move(filters)) {}
    Ref<Set> krxFilters() const override
    {
        std::vector<Ref<Object>> names;
        for (const QString& name : m_filters)
            names.push_back(String::make(name));
        return Set::make(names);
    }

private:
    QStringList m_filters;

protected:
    ~KRXRegistryTestSelection() override = default;
};

class KRXLogLevelScope {
public:
    explicit KRXLogLevelScope(unsigned level) : m_previous(KRXCurrentLogLevel()) { KRXsetLogLevel(level); }
    ~KRXLogLevelScope() { KRXsetLogLevel(m_previous); }

private:
    unsigned m_previous;
};

} // namespace

TEST(KRXAnimationRegistryTest, HoldsExactlyTheBuiltInEffectsWithoutSearchPaths)
{
    KRXAnimationRegistry* registry = KRXAnimationRegistry::instance();
    ASSERT_TRUE(registry);
    std::set<QString> registered;
    for (int type : {0, 1, 2, 3, 4}) {
        for (auto* pluginClass : registry->animationClassesOfType(type))
            registered.insert(pluginClass->className());
    }
    const QStringList builtIns = KRXAnimationRegistry::animationsInBundle();
    EXPECT_EQ(builtIns.size(), 22);
    EXPECT_EQ(registered, std::set<QString>(builtIns.begin(), builtIns.end()));

    EXPECT_EQ(registryClassNames(registry->animationClassesOfType(3)),
              (QStringList{"KRXRevolveCube", "KRXDissolve", "KRXDrop", "KRXFlip", "KRXMotionDissolve", "KRXMoveIn",
                           "KRXNullTransition", "KRXPivot", "KRXPush", "KRXReveal", "KRXScaleUp", "KRXTwirl"}));
    EXPECT_EQ(registry->distinctCategoriesForType(3), (QStringList{"", "3D Effects", "2D Effects"}));
}

TEST(KRXAnimationRegistryTest, LooksIdentifiersUpByType)
{
    KRXAnimationRegistry* registry = KRXAnimationRegistry::instance();
    for (int type : {1, 2, 3})
        EXPECT_EQ(registry->animationClassForName("vantor:3D-cube", type), &KRXRevolveCube::pluginClass()) << type;

    struct Row {
        const char* identifier;
        int type;
        const char* className;
    };
    const Row rows[] = {
        {"vantor:dissolve", 3, "KRXDissolve"},   {"vantor:dissolve", 1, "KRXDissolveBuild"},
        {"vantor:revolve", 3, "KRXFlip"},        {"vantor:revolve", 2, "KRXRevolveBuild"},
        {"none", 3, "KRXNullTransition"},        {"none", 4, "KRXBuildNull"},
        {"vantor:zoom", -1, "KRXZoomBuild"},     {"vantor:movie-start", 2, "KRXBuildMovieStart"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.identifier << " of type " << row.type);
        auto* found = registry->animationClassForName(row.identifier, row.type);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->className(), row.className);
        EXPECT_TRUE(registry->isAnimationClassRecognizedWithName(row.identifier, row.type));
    }

    // The obsolete identifier of the drop build counts only when asked for.
    EXPECT_EQ(registry->animationClassForName("vantor:dropbuild2", 1, true), &KRXDropBuild::pluginClass());
    EXPECT_FALSE(registry->isAnimationClassRecognizedWithName("vantor:dropbuild2", 1));
    EXPECT_EQ(registry->animationClassForName("vantor:dropbuild2", 1, false), &KRXDissolveBuild::pluginClass());
}

TEST(KRXAnimationRegistryTest, UnknownIdentifiersFallBackToTheDissolveExceptForTypeFour)
{
    KRXLogLevelScope level(10);
    testsupport::CapturedLog log;
    KRXAnimationRegistry* registry = KRXAnimationRegistry::instance();
    EXPECT_EQ(registry->animationClassForName("vantor:unheard-of", 3), &KRXDissolve::pluginClass());
    EXPECT_EQ(registry->animationClassForName("vantor:unheard-of", 4), nullptr);
    EXPECT_EQ(registry->animationClassForName("vantor:unheard-of", -1), nullptr);
    EXPECT_EQ(log.messages(),
              (QStringList{"Could not find animation named vantor:unheard-of. Using vantor:dissolve instead.",
                           "Could not find animation named vantor:unheard-of. Using vantor:dissolve instead."}));
}

TEST(KRXAnimationRegistryTest, FiltersIntersectTheSelectionAndPickClasses)
{
    KRXAnimationRegistry* registry = KRXAnimationRegistry::instance();
    EXPECT_FALSE(registry->createFilter(nullptr));
    EXPECT_FALSE(registry->createFilter(MutableArray::make().get()));

    Ref<MutableArray> selection = MutableArray::make();
    selection->addObject(makeRef<KRXRegistryTestSelection>(QStringList{"krx:standard", "krx:movie"}));
    selection->addObject(makeRef<KRXRegistryTestSelection>(QStringList{"krx:movie", "krx:byword"}));
    Ref<MutableSet> filters = registry->createFilter(selection.get());
    ASSERT_TRUE(filters);
    EXPECT_EQ(filters->count(), 1u);
    EXPECT_TRUE(filters->containsObject(String::make("krx:movie").get()));
    EXPECT_EQ(registryClassNames(registry->animationClassesOfTypeWithFilter(1, filters.get())),
              QStringList{"KRXBuildMovieStart"});

    // Without filters: the standard classes in the order registered, the movie start left out.
    const QStringList standard = registryClassNames(registry->animationClassesOfTypeWithFilter(1, nullptr));
    EXPECT_EQ(standard.size(), 10);
    EXPECT_FALSE(standard.contains("KRXBuildMovieStart"));
    EXPECT_EQ(registry->suggestAnimationClass(&KRXPush::pluginClass(), 3, nullptr), &KRXPush::pluginClass());
}

TEST(KRXAnimationRegistryTest, CategoriesSortInThePreferredOrderThenByName)
{
    EXPECT_EQ(categorySort("", "3D Effects"), ComparisonResult::Ascending);
    EXPECT_EQ(categorySort("2D Effects", "3D Effects"), ComparisonResult::Descending);
    EXPECT_EQ(categorySort("Experimental Effects", "2D Effects"), ComparisonResult::Descending);
    EXPECT_EQ(categorySort("Text Effects", "Object Effects"), ComparisonResult::Ascending);
    EXPECT_EQ(categorySort("b unlisted", "A unlisted"), ComparisonResult::Descending);
    EXPECT_EQ(KRXAnimationRegistry::_indexOfCategoryName("2D Effects"), 2);
    EXPECT_EQ(KRXAnimationRegistry::_indexOfCategoryName("Text Effects"), 4);
    EXPECT_EQ(KRXAnimationRegistry::_categoryNameForIndex(101), " ");
    EXPECT_TRUE(KRXAnimationRegistry::instance()->categoryNameForIndex(101).isNull());
}

TEST(KRXAnimationRegistryTest, FindsPluginBundlesUnderSearchPathsAndFollowsTheirFallback)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(QDir(scratch.path()).mkpath("nested/Empty.krxplugin"));
    const QStringList previous = KRXAnimationRegistry::searchPaths();
    KRXAnimationRegistry::setSearchPaths({QStringLiteral(KRX_TEST_PLUGIN_DIR), scratch.path()});
    testsupport::CapturedLog log;
    Ref<KRXAnimationRegistry> registry = KRXAnimationRegistry::create();
    KRXAnimationRegistry::setSearchPaths(previous);

    EXPECT_TRUE(log.messages().contains(QDir(scratch.path()).filePath("nested/Empty.krxplugin") + " has no principalClass"))
        << log.messages().join('\n').toStdString();
    auto* wipe = registry->animationClassForName("tolvanetest:wipe", 3);
    ASSERT_TRUE(wipe);
    EXPECT_EQ(wipe->className(), "KRXTestHardwareWipe");
    EXPECT_EQ(KRXAnimationRegistry::categoryNameForPluginClass(wipe), "Test Effects");
    EXPECT_EQ(registry->distinctCategoriesForType(3), (QStringList{"", "3D Effects", "2D Effects", "Test Effects"}));
    EXPECT_EQ(registry->animationClassesOfType(3).size(), 13);
    EXPECT_TRUE(wipe->adoptsRequirements());
    EXPECT_TRUE(wipe->requiresSingleTexture());
    EXPECT_EQ(registry->suggestAnimationClass(wipe, 3, nullptr), &KRXPush::pluginClass());
    // The shared registry was made before and keeps the built-ins alone.
    EXPECT_FALSE(KRXAnimationRegistry::instance()->isAnimationClassRecognizedWithName("tolvanetest:wipe", 3));

    Ref<Bundle> bundle = Bundle::withPath(QStringLiteral(KRX_TEST_PLUGIN_DIR "/TestEffects.krxplugin"));
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->isLoaded());
    EXPECT_EQ(bundle->principalClass(), &wipe->runtimeClass());
    EXPECT_EQ(bundle->classNamed("KRXTestHardwareWipe"), &wipe->runtimeClass());
    EXPECT_EQ(bundle->classNamed("KRXDissolve"), nullptr);

    Ref<Bundle> empty = Bundle::withPath(QDir(scratch.path()).filePath("nested/Empty.krxplugin"));
    Ref<Error> error;
    EXPECT_FALSE(empty->load(&error));
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->localizedDescription().isEmpty());
    // The library's own bundle finds its classes by name without a module.
    Ref<Bundle> library = Bundle::forClass(KRXAnimationRegistry::staticClass());
    EXPECT_EQ(library->classNamed("KRXDissolve"), &KRXDissolve::staticClass());
    EXPECT_EQ(library->classNamed("Bundle"), nullptr);
}

TEST(KRXAnimationRegistryTest, DumpsItsTablesWhenLoggingInformation)
{
    KRXLogLevelScope level(100);
    testsupport::CapturedLog log;
    Ref<KRXAnimationRegistry> registry = KRXAnimationRegistry::create();
    const QStringList lines = log.messages();
    EXPECT_TRUE(lines.contains("Animations of type Transition"));
    EXPECT_TRUE(lines.contains("Animations of type Build In"));
    EXPECT_TRUE(lines.contains("Animations of type <-->"));
    EXPECT_TRUE(lines.contains("\tDissolve (vantor:dissolve) "));
    EXPECT_FALSE(lines.contains("\tMove In and Dissolve (vantor:move-in-with-fade) [Experimental]"));
    EXPECT_TRUE(lines.contains("KRXAnimationRegistry: adding " + KRXAnimationRegistry::animationsInBundle().join(", ")));
}

TEST(KRXAnimationPluginMenuTest, KeepsItemsInOrderWithTheirDefault)
{
    Ref<KRXAnimationPluginMenu> menu = KRXAnimationPluginMenu::createAnimationPluginMenu();
    EXPECT_EQ(menu->defaultValueIndex(), 0u);
    KRXRevolveCube::fillLocalizedDirectionMenu(menu.get(), 2);
    EXPECT_EQ(menu->count(), 4u);
    EXPECT_EQ(menu->defaultValueIndex(), 1u); // 12, "Right to Left"
    EXPECT_EQ(menu->menuStringForValue(Number::fromInt(13).get()), "Top to Bottom");
    EXPECT_EQ(objectCast<Number>(menu->valueForMenuString("Left to Right"))->intValue(), 11);
    menu->setDefaultValue(99);
    EXPECT_EQ(menu->defaultValueIndex(), Range::NotFound);

    Ref<KRXAnimationPluginMenu> forBuildIn = KRXAnimationPluginMenu::createAnimationPluginMenu();
    KRXRevolveCube::fillLocalizedDirectionMenu(forBuildIn.get(), 1);
    EXPECT_EQ(objectCast<Number>(forBuildIn->allValues()->objectAtIndex(0))->intValue(), 12);

    Ref<KRXAnimationPluginMenu> withGap = KRXAnimationPluginMenu::createAnimationPluginMenu();
    withGap->addItemWithValue(1, "One");
    withGap->addItemWithValue(0, "");
    withGap->addItemWithValue(2, "Two");
    Ref<PopUpButton> popUp = PopUpButton::create(Rect::makeXYWH(0, 0, 100, 20));
    popUp->addItemWithTitle("stale");
    withGap->populatePopUp(popUp.get());
    ASSERT_EQ(popUp->numberOfItems(), 3u);
    EXPECT_EQ(popUp->itemTitleAtIndex(0), "One");
    EXPECT_TRUE(popUp->itemAtIndex(1)->isSeparatorItem());
    EXPECT_EQ(popUp->itemTitleAtIndex(2), "Two");
}
