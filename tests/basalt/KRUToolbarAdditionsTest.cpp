#include "KRUToolbarAdditions.h"
#include "KRUToolbarItemAdditions.h"

#include "Application.h"
#include "Toolbar.h"
#include "ToolbarItem.h"
#include "Window.h"
#include "WindowController.h"

#include "Array.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "KeyValueCoding.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

Ref<Bundle> toolbarTestBundle()
{
    return Bundle::withPath(QStringLiteral(TOLVANE_TEST_DATA_DIR "/toolbars"));
}

// A window controller with an object reachable by a key path.
class ToolbarTestController : public WindowController {
    TV_OBJECT(ToolbarTestController)
public:
    using WindowController::WindowController;
    Ref<Object> inspectorController() const { return inspector; }
    void setInspectorController(Ref<Object> controller) { inspector = std::move(controller); }
    Ref<Object> inspector;

protected:
    ~ToolbarTestController() override = default;
};

TV_DEFINE_CLASS(ToolbarTestController, WindowController)

[[maybe_unused]] const bool toolbarTestKeys = [] {
    KeyValueCoding::addProperty<ToolbarTestController>("inspectorController",
        &ToolbarTestController::inspectorController, &ToolbarTestController::setInspectorController);
    return true;
}();

QStringList toolbarTestStrings(const Ref<Object>& array)
{
    QStringList strings;
    if (auto* items = objectCast<Array>(array.get())) {
        for (std::size_t i = 0; i < items->count(); ++i)
            strings << items->objectAtIndex(i)->description();
    }
    return strings;
}

} // namespace

TEST(KRUToolbarAdditionsTest, DescriptionHoldsItemsOrderDefaultsVersionAndWidth)
{
    Ref<MutableDictionary> description =
        toolbarItemDescriptionsForToolbarWithIdentifier(QStringLiteral("Document"), toolbarTestBundle().get());
    Ref<Dictionary> publish = description->objectForKeyAs<Dictionary>(QStringLiteral("publish"));
    ASSERT_TRUE(publish);
    EXPECT_EQ(publish->objectForKey(QStringLiteral("label"))->description(), QStringLiteral("Publish"));
    EXPECT_TRUE(description->objectForKeyAs<Dictionary>(QStringLiteral("inspector")));
    EXPECT_EQ(toolbarTestStrings(description->objectForKey(KRToolbarAllItemIdentifiers)),
        QStringList({QStringLiteral("inspector"), QStringLiteral("NSToolbarSpaceItem"), QStringLiteral("publish")}));
    EXPECT_EQ(toolbarTestStrings(description->objectForKey(KRToolbarDefaultItemIdentifiers)),
        QStringList({QStringLiteral("publish")}));
    EXPECT_EQ(objectCast<Number>(description->objectForKey(QStringLiteral("KRToolbarVersion")))->intValue(), 3);
    EXPECT_EQ(objectCast<Number>(description->objectForKey(KRToolbarCustomSheetWidth))->doubleValue(), 540);

    Ref<Toolbar> toolbar = Toolbar::create(QStringLiteral("Document"));
    EXPECT_EQ(toolbarItemDescriptions(*toolbar, toolbarTestBundle().get())->count(), description->count());
}

TEST(KRUToolbarAdditionsTest, WithoutAnOrderTheItemsComeInFileOrderAndAMissingDefaultSetIsLogged)
{
    testsupport::CapturedLog log;
    Ref<MutableDictionary> description =
        toolbarItemDescriptionsForToolbarWithIdentifier(QStringLiteral("Unordered"), toolbarTestBundle().get());
    EXPECT_EQ(toolbarTestStrings(description->objectForKey(KRToolbarAllItemIdentifiers)),
        QStringList({QStringLiteral("zeta"), QStringLiteral("alpha"), QStringLiteral("mid")}));
    EXPECT_TRUE(toolbarTestStrings(description->objectForKey(KRToolbarDefaultItemIdentifiers)).isEmpty());
    EXPECT_FALSE(description->objectForKey(QStringLiteral("KRToolbarVersion")));
    EXPECT_FALSE(description->objectForKey(KRToolbarCustomSheetWidth));
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages().front().endsWith(QStringLiteral("Unordered.toolbar has no \"default set\"")));
}

TEST(KRUToolbarAdditionsTest, MissingAndUnreadableFilesGiveAnEmptyDescription)
{
    testsupport::CapturedLog log;
    EXPECT_EQ(toolbarItemDescriptionsForToolbarWithIdentifier(QStringLiteral("Absent"), toolbarTestBundle().get())->count(),
        0u);
    EXPECT_EQ(toolbarItemDescriptionsForToolbarWithIdentifier(QStringLiteral("Broken"), toolbarTestBundle().get())->count(),
        0u);
    ASSERT_EQ(log.messages().size(), 2);
    EXPECT_EQ(log.messages()[0], QStringLiteral("Couldn't find path to toolbar plist for toolbar Absent"));
    EXPECT_TRUE(log.messages()[1].startsWith(QStringLiteral("Couldn't read toolbar plist ")));
    EXPECT_TRUE(log.messages()[1].endsWith(QStringLiteral("Broken.toolbar")));
}

TEST(KRUToolbarAdditionsTest, FindsItemsByIdentifier)
{
    Ref<Toolbar> toolbar = Toolbar::create(QStringLiteral("T"));
    Ref<ToolbarItem> first = ToolbarItem::create(QStringLiteral("same"));
    toolbar->insertItem(first.get(), 0);
    toolbar->insertItem(ToolbarItem::create(QStringLiteral("same")).get(), 1);
    EXPECT_EQ(itemWithItemIdentifier(*toolbar, QStringLiteral("same")), first.get());
    EXPECT_EQ(itemWithItemIdentifier(*toolbar, QStringLiteral("other")), nullptr);
}

TEST(KRUToolbarItemAdditionsTest, TakesItsSettingsAndTargetsTheControllersWindow)
{
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 200, 100), WindowStyle::Titled);
    Ref<ToolbarTestController> controller = makeRef<ToolbarTestController>(window.get());
    Ref<MutableDictionary> description =
        toolbarItemDescriptionsForToolbarWithIdentifier(QStringLiteral("Document"), toolbarTestBundle().get());
    Ref<ToolbarItem> item = ToolbarItem::create(QStringLiteral("publish"));
    takeSettingsFromDictionary(*item, *description->objectForKeyAs<Dictionary>(QStringLiteral("publish")),
        controller.get(), toolbarTestBundle().get());
    EXPECT_EQ(item->label(), QStringLiteral("Publish"));
    EXPECT_EQ(item->paletteLabel(), QStringLiteral("Publish Site"));
    EXPECT_EQ(item->toolTip(), QStringLiteral("Publishes the site"));
    EXPECT_EQ(item->action(), Selector("publish:"));
    EXPECT_EQ(item->target(), window.get());
}

TEST(KRUToolbarItemAdditionsTest, TargetNamesAndKeyPaths)
{
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 200, 100), WindowStyle::Titled);
    Ref<ToolbarTestController> controller = makeRef<ToolbarTestController>(window.get());
    Ref<String> inspector = str(QStringLiteral("inspector"));
    auto settings = [](const QString& target) {
        return Dictionary::make({{str(QStringLiteral("target")), str(target)}});
    };
    Ref<ToolbarItem> item = ToolbarItem::create(QStringLiteral("inspector"));

    takeSettingsFromDictionary(*item, *settings(QStringLiteral("WindowController")), controller.get());
    EXPECT_EQ(item->target(), controller.get());
    takeSettingsFromDictionary(*item, *settings(QStringLiteral("Application")), controller.get());
    EXPECT_EQ(item->target(), Application::shared());
    takeSettingsFromDictionary(*item, *settings(QStringLiteral("FirstResponder")), controller.get());
    EXPECT_EQ(item->target(), nullptr);

    controller->inspector = inspector;
    takeSettingsFromDictionary(*item, *settings(QStringLiteral("inspectorController")), controller.get());
    EXPECT_EQ(item->target(), inspector.get());

    // A key path that yields nothing (or that the controller does not know) leaves the target.
    controller->inspector = nullptr;
    testsupport::CapturedLog log;
    takeSettingsFromDictionary(*item, *settings(QStringLiteral("inspectorController")), controller.get());
    takeSettingsFromDictionary(*item, *settings(QStringLiteral("noSuchKey")), controller.get());
    EXPECT_EQ(item->target(), inspector.get());
    ASSERT_EQ(log.messages().size(), 2);
    EXPECT_EQ(log.messages()[0],
        QStringLiteral("Toolbar item \"inspector\": couldn't find target object \"inspectorController\" from window "
                       "controller %1")
            .arg(controller->description()));
}

TEST(KRUToolbarItemAdditionsTest, EmptyTextsAreNotApplied)
{
    Ref<ToolbarItem> item = ToolbarItem::create(QStringLiteral("x"));
    item->setLabel(QStringLiteral("Before"));
    takeSettingsFromDictionary(*item,
        *Dictionary::make({{str(QStringLiteral("label")), str(QString())}, {str(QStringLiteral("help")), str(QString())}}),
        nullptr);
    EXPECT_EQ(item->label(), QStringLiteral("Before"));
    EXPECT_TRUE(item->toolTip().isEmpty());
}

TEST(KRUToolbarItemAdditionsTest, StandardIdentifiers)
{
    Ref<Set> standard = standardItemIdentifiers();
    EXPECT_EQ(standard.get(), standardItemIdentifiers().get());
    EXPECT_EQ(standard->count(), 7u);
    for (const QString& identifier : {ToolbarItemIdentifier::Separator, ToolbarItemIdentifier::Space,
             ToolbarItemIdentifier::FlexibleSpace, ToolbarItemIdentifier::ShowColors, ToolbarItemIdentifier::ShowFonts,
             ToolbarItemIdentifier::CustomizeToolbar, ToolbarItemIdentifier::Print}) {
        EXPECT_TRUE(isStandard(*ToolbarItem::create(identifier))) << identifier.toStdString();
    }
    EXPECT_FALSE(isStandard(*ToolbarItem::create(QStringLiteral("publish"))));
}
