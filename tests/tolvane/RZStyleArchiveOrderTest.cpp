#include "RZStyleArchiveOrder.h"

#include "RZArchivingTestSetup.h"
#include "RZNavigationBarSeparatorStyle.h"
#include "RZNavigationBarStyle.h"
#include "RZPageStyle.h"

#include "KRDGraphicStyle.h"
#include "KRSStyle.h"
#include "KRSStylesheet.h"
#include "KRWPCharacterStyle.h"
#include "KRWPParagraphStyle.h"

#include <gtest/gtest.h>

namespace {

Ref<KRSStyle> style(const Class& cls, const QString& name = {}, const QString& identifier = {})
{
    archivetest::ensureSiteArchiving();
    RZInitArchivingClassToElementNameMappings();
    Ref<KRSStyle> made = KRSStyle::makeOfClass(cls);
    EXPECT_NE(made, nullptr) << cls.name().toStdString();
    if (made) {
        made->p_setName(name);
        made->p_setIdentifier(identifier);
    }
    return made;
}

} // namespace

TEST(RZStyleArchiveOrderTest, NamePrioritiesPutUnnamedNullAndFreeFormFirst)
{
    EXPECT_EQ(RZStyleArchiveNamePriority(QString()), 0);
    EXPECT_EQ(RZStyleArchiveNamePriority(QStringLiteral("[Null]")), 1);
    EXPECT_EQ(RZStyleArchiveNamePriority(QStringLiteral("Free Form")), 2);
    EXPECT_EQ(RZStyleArchiveNamePriority(QStringLiteral("Body")), 3);
    EXPECT_EQ(RZStyleArchiveNamePriority(QStringLiteral("free form")), 3);

    const Class& cls = KRWPParagraphStyle::staticClass();
    const Ref<KRSStyle> anonymous = style(cls);
    const Ref<KRSStyle> null = style(cls, QString(), QStringLiteral("[Null]"));
    const Ref<KRSStyle> freeForm = style(cls, QStringLiteral("Free Form"));
    const Ref<KRSStyle> body = style(cls, QStringLiteral("Body"));
    const Ref<KRSStyle> aaa = style(cls, QStringLiteral("AAA"));
    const std::vector<const KRSStyle*> ascending{anonymous.get(), null.get(), freeForm.get(), aaa.get(), body.get()};
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            const int expected = i < j ? -1 : (i > j ? 1 : 0);
            EXPECT_EQ(RZStyleArchiveOrderCompare(*ascending[i], *ascending[j]), expected) << i << " vs " << j;
        }
    }
    EXPECT_EQ(RZStyleArchiveOrderCompare(*anonymous, *style(cls)), 0) << "two unnamed styles are equal";
}

TEST(RZStyleArchiveOrderTest, ParentsComeBeforeTheirDescendants)
{
    const Class& cls = KRWPParagraphStyle::staticClass();
    const Ref<KRSStyle> root = style(cls, QStringLiteral("Zed"));
    const Ref<KRSStyle> child = style(cls, QStringLiteral("Middle"));
    const Ref<KRSStyle> grandchild = style(cls, QStringLiteral("Alpha"));
    child->p_setParent(root.get());
    grandchild->p_setParent(child.get());
    EXPECT_EQ(RZStyleArchiveOrderCompare(*root, *grandchild), -1) << "parentless first, whatever the name";
    EXPECT_EQ(RZStyleArchiveOrderCompare(*child, *grandchild), -1);
    EXPECT_EQ(RZStyleArchiveOrderCompare(*grandchild, *child), 1);
}

TEST(RZStyleArchiveOrderTest, ClassesFollowTheTableAndUnknownClassesTheOrderFirstMet)
{
    const Ref<KRSStyle> character = style(KRWPCharacterStyle::staticClass(), QStringLiteral("Z"));
    const Ref<KRSStyle> paragraph = style(KRWPParagraphStyle::staticClass(), QStringLiteral("A"));
    const Ref<KRSStyle> graphic = style(KRDGraphicStyle::staticClass());
    const Ref<KRSStyle> page = style(RZPageStyle::staticClass());
    const Ref<KRSStyle> separator = style(RZNavigationBarSeparatorStyle::staticClass());
    const Ref<KRSStyle> aggregate = style(RZNavigationBarStyle::staticClass());
    EXPECT_EQ(RZStyleArchiveOrderCompare(*character, *paragraph), -1);
    EXPECT_EQ(RZStyleArchiveOrderCompare(*graphic, *paragraph), 1);
    // Met first as the left one, the page style's class is appended before the separator's.
    EXPECT_EQ(RZStyleArchiveOrderCompare(*page, *separator), -1);
    EXPECT_EQ(RZStyleArchiveOrderCompare(*separator, *page), 1);
    // The text and graphic styles derive their values, so they count as aggregate styles and
    // come after the plain ones, whatever the table says.
    EXPECT_EQ(RZStyleArchiveOrderCompare(*separator, *character), -1);
    EXPECT_EQ(RZStyleArchiveOrderCompare(*graphic, *page), 1);
    // Among aggregate styles the table decides, and unknown classes come after it.
    EXPECT_EQ(RZStyleArchiveOrderCompare(*graphic, *aggregate), -1);
    EXPECT_EQ(RZStyleArchiveOrderCompare(*aggregate, *character), 1);
}

TEST(RZStyleArchiveOrderTest, AnInstalledOrderSortsAStylesheetsStylesForArchiving)
{
    RZInstallStyleArchiveOrder();
    const Ref<KRSStylesheet> stylesheet = KRSStylesheet::make();
    const Class& cls = KRWPParagraphStyle::staticClass();
    stylesheet->addStyle(style(cls, QStringLiteral("Body"), QStringLiteral("p1")).get());
    stylesheet->addStyle(style(cls, QStringLiteral("Free Form"), QStringLiteral("p2")).get());
    stylesheet->addStyle(style(KRWPCharacterStyle::staticClass(), QStringLiteral("Zed"), QStringLiteral("c1")).get());
    EXPECT_TRUE(stylesheet->answersOrderedStyleEnumerators());
    QStringList names;
    for (const Ref<KRSStyle>& ordered : stylesheet->enumeratorForOrderedIdentifiedStyles())
        names.append(ordered->name());
    EXPECT_EQ(names, (QStringList{QStringLiteral("Zed"), QStringLiteral("Free Form"), QStringLiteral("Body")}));
    KRSStylesheet::setStyleArchiveOrderHook({});
    EXPECT_FALSE(stylesheet->answersOrderedStyleEnumerators());
}
