#include "KRWPSectionStyleIterator.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPSection.h"
#include "KRWPSectionStyle.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRSStylesheet.h"

#include <gtest/gtest.h>

#include <vector>

TEST(KRWPSectionStyleIteratorTest, ASelectionOverThreeSectionsAnswersTheirStylesInOrder)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    Ref<KRWPStorage> body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("abcdefghij"));
    std::vector<Ref<KRSStyle>> styles;
    for (const char* name : {"second", "third"}) {
        styles.push_back(sheet->createStyleOfClass(KRWPSectionStyle::staticClass(), QString::fromUtf8(name),
                                                   QString::fromUtf8(name), KRWPSectionStyle::defaultStyleIdentifier(),
                                                   nullptr, false));
    }
    // Breaks at 3 and 7: sections 0-3, 4-7 and 8-10.
    for (const auto& [at, style] : {std::pair{3u, styles[0].get()}, std::pair{7u, styles[1].get()}}) {
        Ref<KRWPSection> section =
            KRWPSection::create(body->uniqueNameForSection(), dynamic_cast<KRWPSectionStyle*>(style));
        body->insertObject(section.get(), kSectionTable, {at, 0}, nullptr);
    }
    ASSERT_EQ(body->sectionCount(), 3u);
    Ref<scriveltest::TestController> controller = scriveltest::TestController::make();
    body->setController(controller.get());

    Ref<KRWPSelection> selection = KRWPSelection::create({1, 9}, controller.get());
    KRWPSectionStyleIterator iterator(controller.get(), selection.get());
    std::vector<KRWPSectionStyle*> answered;
    for (int guard = 0; guard < 10; ++guard) {
        Range range{0, 0};
        KRWPSectionStyle* style = iterator.nextStyle(&range);
        if (!style)
            break;
        answered.push_back(style);
    }
    ASSERT_EQ(answered.size(), 3u);
    EXPECT_EQ(answered[0], body->sectionAtSectionIndex(0)->sectionStyle());
    EXPECT_EQ(answered[1], styles[0].get());
    EXPECT_EQ(answered[2], styles[1].get());
    EXPECT_NE(answered[0], answered[1]);
    body->setController(nullptr);
}
