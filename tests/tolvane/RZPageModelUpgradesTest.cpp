#include "RZPageModel.h"

#include "RZArchiveNamespaces.h"
#include "RZArchivingTestSetup.h"
#include "RZPageArchivingTestSetup.h"
#include "RZChildDocument.h"
#include "RZDomain.h"
#include "RZDomainModel.h"
#include "RZDrawableStorage.h"
#include "RZSiteModel.h"
#include "RZWidget.h"
#include "RZWidgetHost.h"
#include "RZWidgetInfo.h"
#include "RZWidgetPrefsModel.h"
#include "RZWidgetRegistry.h"
#include "RZThemeTagInfo.h"
#include "RZThemeTagStorage.h"
#include "RZThemeTemplates.h"

#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSectionStyle.h"

#include "KRDDrawableInfo.h"
#include "KRDGraphicStyle.h"

#include "KRRStroke.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRAXMLBundleArchiver.h"
#include "KREDataArchiver.h"
#include "KREDataManager.h"

#include "Array.h"
#include "Dictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "MutableArray.h"
#include "Number.h"
#include "String.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString FixtureStyle = QStringLiteral("fixture-graphic-style");

/// A page of a site of a site document, made from the template "Welcome" of the theme "Fixture",
/// whose stylesheet holds the identified graphic style the fixture theme's page also has.
class RZPageModelUpgradesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        archivetest::ensurePageArchiving();
        document = RZDomain::create();
        document->createUntitledDocumentDefaults();
        site = RZSiteModel::createWithName(QStringLiteral("S"));
        document->pDomainModel()->insertSite(site.get(), 0);
        page = makePage(QStringLiteral("Home"));
    }
    void TearDown() override
    {
        RZThemeTemplates::setInstance(nullptr);
        document->close();
    }

    Ref<RZPageModel> makePage(const QString& name) const
    {
        Ref<RZPageModel> made = RZPageModel::createWithName(name);
        site->insertNode(made.get(), site->countOfNodes());
        made->setTemplateThemeName(QStringLiteral("Fixture"));
        made->setTemplateFilename(QStringLiteral("Welcome.webtemplate"));
        made->stylesheet()->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(), FixtureStyle, QString(),
            nullptr, false);
        return made;
    }

    /// Installs the theme "Fixture" with the template page "Welcome", whose fixture style draws
    /// the empty stroke.
    void installFixtureTheme()
    {
        Ref<RZPageModel> reference = makePage(QStringLiteral("Welcome"));
        reference->stylesheet()->styleWithIdentifier(FixtureStyle)->setValue(KRRStroke::emptyStroke(), KRDStrokeProperty);
        const QString templatePackage = themes.filePath(QStringLiteral("Fixture.webtheme/English.lproj/Welcome.webtemplate"));
        ASSERT_TRUE(QDir().mkpath(templatePackage));
        Ref<KRAXMLBundleArchiver> archiver = KRAXMLBundleArchiver::create(templatePackage, KRACurrentArchivedVersions,
            Ref<KREDataManager>::retain(document->dataManager()), KRASaveAsType);
        // A template page is a package of its own whose index holds the page with its contents.
        archiver->setMetadata(Number::fromBool(true), QStringLiteral("RZForStationery"));
        RZChildDocument::registerElementName();
        xmlNodePtr root = archiver->encodeObjectAsRootNodeNamed(RZChildDocument::create().get(), "child-document",
            RZNamespace());
        archiver->encodeObjectAsChildOf(reference.get(), root, "site-page", RZNamespace());
        archiver->writeWithIndexFileName(QStringLiteral("index.xml"), false);
        RZThemeTemplates::setInstance(RZThemeTemplates::createWithThemesFolder(themes.path()));
    }

    KRSStyle& fixtureStyle() const { return *page->stylesheet()->styleWithIdentifier(FixtureStyle); }
    void markAsReadFromOlderDocument() const
    {
        page->setNonpersistentMetadata(Number::fromUnsignedLongLong(62005100000ULL), RZUpgradeVersionKey);
    }

    // A page that joins a document makes its missing tagged drawables, some of which ask for
    // default styles the page's stylesheet does not make yet: those reports go to the log.
    testsupport::AssertionsAsInProgram assertions;
    archivetest::ScopedNavbarWidget navbar;
    QTemporaryDir themes;
    Ref<RZDomain> document;
    Ref<RZSiteModel> site;
    Ref<RZPageModel> page;
};

} // namespace

TEST_F(RZPageModelUpgradesTest, AnOlderPageTakesTheStylesOfItsThemesTemplatePage)
{
    installFixtureTheme();
    markAsReadFromOlderDocument();
    ASSERT_FALSE(fixtureStyle().valueForProperty(KRDStrokeProperty));
    page->pFinishLateInitializationAndRaiseOnErrors(true);
    EXPECT_TRUE(page->didFinishLateInitialization());
    const Ref<Object> stroke = fixtureStyle().valueForProperty(KRDStrokeProperty);
    ASSERT_TRUE(stroke);
    EXPECT_TRUE(stroke->isEqual(KRRStroke::emptyStroke().get()));
}

TEST_F(RZPageModelUpgradesTest, StyleUpgradesNeedAnOlderPageAndAnInstalledTheme)
{
    struct Row {
        const char* name;
        bool installed;
        bool older;
    };
    for (const Row& row : {Row{"theme not installed", false, true}, Row{"page of the current format", true, false}}) {
        SCOPED_TRACE(row.name);
        page = makePage(QString::fromLatin1(row.name));
        if (row.installed)
            installFixtureTheme();
        if (row.older)
            markAsReadFromOlderDocument();
        page->pFinishLateInitializationAndRaiseOnErrors(true);
        EXPECT_TRUE(page->didFinishLateInitialization());
        EXPECT_FALSE(fixtureStyle().valueForProperty(KRDStrokeProperty));
    }
}

TEST_F(RZPageModelUpgradesTest, TagsRemovedFromThePagesSetLoseTheirDrawables)
{
    const QString set = QStringLiteral("Test/Upgrades");
    Ref<RZThemeTagInfo> kept = RZThemeTagInfo::initWithName(QStringLiteral("kept-tag"));
    Ref<RZThemeTagInfo> dropped = RZThemeTagInfo::initWithName(QStringLiteral("dropped-tag"));
    RZThemeTagStorage& storage = RZThemeTagStorage::instance();
    storage.setThemeTags(Array::make({kept, dropped}).get(), set);
    page->setThemeTagSetName(set);
    page->pFinishLateInitializationAndRaiseOnErrors(true);

    const Ref<KRDDrawableInfo> firstBox = page->drawableStorage()->textBoxDrawable(1);
    const Ref<KRDDrawableInfo> secondBox = page->drawableStorage()->textBoxDrawable(1);
    KRDDrawableInfo* first = firstBox.get();
    KRDDrawableInfo* second = secondBox.get();
    ASSERT_TRUE(first && second);
    page->setDrawableForThemeTag(first, QStringLiteral("kept-tag"));
    page->setDrawableForThemeTag(second, QStringLiteral("dropped-tag"));

    int changes = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        RZPageModelThemeTaggedDrawablesChangedNotification, page.get(), [&](Notification&) { ++changes; });
    storage.setThemeTags(Array::make({kept}).get(), set);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(page->drawableForThemeTag(QStringLiteral("kept-tag")), first);
    EXPECT_NE(page->drawableForThemeTag(QStringLiteral("dropped-tag")), second);
    storage.setThemeTags(nullptr, set);
}

TEST_F(RZPageModelUpgradesTest, WidgetPreferenceOverridesApplyOncePerVersion)
{
    const QString identifier = QStringLiteral("com.vantor.tolvane.widget.test-overrides");
    Ref<RZWidgetInfo> widget = RZWidgetInfo::create(identifier, nullptr, nullptr);
    page->drawableStorage()->addDrawable(widget.get(), 1, nullptr);
    ASSERT_GE(page->drawableStorage()->floatingDrawablesInZOrder()->indexOfObjectIdenticalTo(widget.get()), 0u);
    const QString entry = page->pThemePageType() + u'/' + identifier;
    struct OverridesScope {
        ~OverridesScope() { RZPageModel::pSetWidgetPreferencesOverrides(nullptr); }
    } restore;
    RZPageModel::pSetWidgetPreferencesOverrides(Dictionary::make({{QStringLiteral("Version"), Number::fromInt(3)},
        {entry, Dictionary::make({{QStringLiteral("colour"), str(QStringLiteral("red"))}})},
        {QStringLiteral("Other/Page/Generic/") + identifier, Dictionary::make({{QStringLiteral("size"), Number::fromInt(9)}})}}));

    page->pApplyWidgetPreferencesOverrides();
    RZWidgetPrefsModel& prefs = *widget->widgetHost()->widgetPrefs();
    const auto colour = objectCast<String>(prefs.jsValueForKey(QStringLiteral("colour")));
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->string(), QStringLiteral("red"));
    EXPECT_FALSE(prefs.jsValueForKey(QStringLiteral("size"))) << "an entry of another page type";
    EXPECT_TRUE(page->metadataForKey(QStringLiteral("OverrideVersion"))->isEqual(Number::fromInt(3).get()));

    // The same version again leaves what the user set since.
    prefs.setJSValue(str(QStringLiteral("blue")), QStringLiteral("colour"), nullptr);
    page->pApplyWidgetPreferencesOverrides();
    EXPECT_EQ(objectCast<String>(prefs.jsValueForKey(QStringLiteral("colour")))->string(), QStringLiteral("blue"));
}
