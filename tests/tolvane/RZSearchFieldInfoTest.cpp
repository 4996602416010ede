#include "RZSearchFieldInfo.h"

#include "RZArchiveTestSupport.h"
#include "RZArchivingTestSetup.h"
#include "RZDrawableStorage.h"
#include "RZPageModel.h"
#include "RZPageStyle.h"
#include "RZStylesheetAdditions.h"

#include "KRDAffineGeometry.h"
#include "KRDGraphicStyle.h"
#include "KRDMediaInfo.h"
#include "KRSStylesheet.h"

#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "MutableArray.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct SearchFieldPage {
    SearchFieldPage()
    {
        archivetest::ensureSiteArchiving();
        sheet = KRSStylesheet::make();
        style = RZPageStyle::defaultStyle();
        page = RZPageModel::createWithName(QStringLiteral("Page"));
        page->loadContents(*sheet, *style);
    }
    RZDrawableStorage& storage() const { return *page->drawableStorage(); }

    Ref<KRSStylesheet> sheet;
    Ref<RZPageStyle> style;
    Ref<RZPageModel> page;
};

} // namespace

TEST(RZSearchFieldInfoTest, TheStorageMakesOneOfTheDefaultSizeInTheSearchFieldStyle)
{
    SearchFieldPage page;
    const Ref<RZSearchFieldInfo> field = objectCast<RZSearchFieldInfo>(page.storage().searchFieldDrawable(nullptr));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->naturalSize(), Size::make(170, 19));
    EXPECT_EQ(field->size(), Size::make(170, 19));
    EXPECT_FALSE(field->sizesLocked());
    EXPECT_FALSE(field->aspectRatioLocked());
    EXPECT_EQ(field->relativeGeometry()->position(), Point::zero());
    EXPECT_EQ(field->searchBubbleSide(), 0);
    ASSERT_TRUE(field->style());
    EXPECT_EQ(field->style()->parentIdentifier(), QStringLiteral("graphic-generic-searchfield-textbox-style-default"));
    EXPECT_EQ(field->graphicStyleType(), 119);
    EXPECT_FALSE(field->canApplyImageFilters());
}

TEST(RZSearchFieldInfoTest, OnlyWidthsOfAtLeastSeventyAreValid)
{
    SearchFieldPage page;
    const Ref<RZSearchFieldInfo> field = objectCast<RZSearchFieldInfo>(page.storage().searchFieldDrawable(nullptr));
    ASSERT_TRUE(field);
    struct Case {
        float width;
        bool valid;
    };
    for (const Case& test : {Case{69.9f, false}, Case{70.0f, true}, Case{300.0f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(test.width);
        EXPECT_EQ(field->validateValue(Number::fromFloat(test.width).get(), KRDWidthProperty), test.valid);
    }
    EXPECT_FALSE(field->validateValue(nullptr, KRDWidthProperty));
    EXPECT_TRUE(field->validateValue(Number::fromFloat(-5).get(), KRDPositionXProperty));

    const Ref<Set> inspectable = field->inspectableProperties();
    ASSERT_TRUE(inspectable);
    EXPECT_EQ(inspectable->count(), 3u);
    EXPECT_TRUE(inspectable->containsObject(String::make(KRDWidthProperty).get()));
    EXPECT_FALSE(inspectable->containsObject(String::make(KRDHeightProperty).get())) << "its height is the picture's";
    EXPECT_TRUE(field->mutableProperties()->isEqual(inspectable.get()));
}

TEST(RZSearchFieldInfoTest, SwitchingTheBubbleSideSwapsTheCapsAndTwiceComesBack)
{
    SearchFieldPage page;
    const Ref<RZSearchFieldInfo> field = objectCast<RZSearchFieldInfo>(page.storage().searchFieldDrawable(nullptr));
    ASSERT_TRUE(field);
    const QImage left = field->leftImage();
    const QImage right = field->rightImage();
    ASSERT_FALSE(left.isNull()) << "the program ships its pictures";
    ASSERT_FALSE(right.isNull());
    ASSERT_FALSE(field->middleImage().isNull());
    EXPECT_GT(left.width(), right.width()) << "the bubble starts on the left";

    field->switchSearchBubbleSide();
    EXPECT_EQ(field->searchBubbleSide(), 1);
    EXPECT_NE(field->leftImage(), left);
    EXPECT_LT(field->leftImage().width(), field->rightImage().width());
    EXPECT_EQ(field->leftImage().height(), 19);

    field->switchSearchBubbleSide();
    EXPECT_EQ(field->searchBubbleSide(), 0);
    EXPECT_EQ(field->leftImage(), left);
    EXPECT_EQ(field->rightImage(), right);
}

TEST(RZSearchFieldInfoTest, TheSideIsWrittenAndReadBackAndDefaultsToTheLeft)
{
    SearchFieldPage page;
    const Ref<RZSearchFieldInfo> left = objectCast<RZSearchFieldInfo>(page.storage().searchFieldDrawable(nullptr));
    const Ref<RZSearchFieldInfo> right = objectCast<RZSearchFieldInfo>(page.storage().searchFieldDrawable(nullptr));
    ASSERT_TRUE(left && right);
    right->switchSearchBubbleSide();
    Ref<KRDAffineGeometry> wider = right->relativeGeometry();
    wider->setSize(Size::make(250, 19));
    right->setRelativeGeometry(*wider, false);
    // The page's styles are written with its stylesheet; read without one a drawable gets the
    // default of its kind.
    left->setStyle(nullptr);
    right->setStyle(nullptr);
    page.storage().addDrawable(left.get(), 1, nullptr);
    page.storage().addDrawable(right.get(), 1, nullptr);
    const QByteArray text = archivetest::archiveAsRoot(page.storage(), "drawables", true, [](KRAXMLArchiver& archiver) {
        archiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    });
    EXPECT_EQ(text.count(":searchfield-widget "), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(":searchfield-side=\"1\"")) << text.toStdString();

    // An element written without the attribute shows the bubble on the left.
    const QByteArray withoutSide = QString::fromUtf8(text)
                                       .replace(QRegularExpression(QStringLiteral(" [a-z]+:searchfield-side=\"[01]\"")), QString())
                                       .toUtf8();
    ASSERT_FALSE(withoutSide.contains("searchfield-side"));
    for (const QByteArray& archived : {text, withoutSide}) {
        SearchFieldPage read;
        archivetest::TextUnarchiver reader;
        KRAXMLUnarchiver* unarchiver = reader.open(archived);
        ASSERT_TRUE(unarchiver);
        unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
        EXPECT_TRUE(read.storage().readFromXMLUnarchiver(*unarchiver, unarchiver->rootNode()));
        const Ref<MutableArray> body = read.storage().drawablesInLayer(1);
        ASSERT_EQ(body->count(), 2u);
        const Ref<RZSearchFieldInfo> first = objectCast<RZSearchFieldInfo>(body->objectAtIndex(0));
        const Ref<RZSearchFieldInfo> second = objectCast<RZSearchFieldInfo>(body->objectAtIndex(1));
        ASSERT_TRUE(first && second) << "search fields come back as search fields";
        EXPECT_EQ(first->searchBubbleSide(), 0);
        EXPECT_EQ(second->searchBubbleSide(), archived == text ? 1 : 0);
        EXPECT_EQ(second->size(), Size::make(250, 19));
        ASSERT_TRUE(second->style());
        EXPECT_EQ(second->style()->identifier(), QStringLiteral("graphic-generic-searchfield-textbox-style-default"));
    }
}

TEST(RZSearchFieldInfoTest, SwitchingTheSideReportsTheMediaChanged)
{
    SearchFieldPage page;
    const Ref<RZSearchFieldInfo> field = objectCast<RZSearchFieldInfo>(page.storage().searchFieldDrawable(nullptr));
    ASSERT_TRUE(field);
    page.storage().addDrawable(field.get(), 1, nullptr);
    Ref<Set> changed;
    NotificationCenter& center = *page.storage().notificationCenter();
    {
        const NotificationToken token
            = center.addObserver(KRDPropertiesChangedNotification, field.get(), [&](Notification& note) {
                  if (const Dictionary* info = note.userInfo())
                      changed = objectCast<Set>(info->objectForKey(KRDPropertiesChangedNotificationPropertiesKey));
              });
        field->switchSearchBubbleSide();
    }
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->containsObject(String::make(KRDMediaProperty).get()));
}
