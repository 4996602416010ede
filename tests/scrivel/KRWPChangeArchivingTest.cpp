#include "KRWPChange.h"

#include "ScrivelArchiveSupport.h"
#include "ScrivelTestSupport.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPChangeDeletion.h"
#include "KRWPChangeEnumerator.h"
#include "KRWPChangeFactory.h"
#include "KRWPChangeOfAttrs.h"
#include "KRWPStorage.h"

#include "KRSStylesheet.h"
#include "KRYSession.h"

#include "TestSupport.h"

#include "CalendarDate.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

TEST(KRWPChangeArchivingTest, ChangeElementsReadAsTheClassTheirKindCallsFor)
{
    struct Case {
        const char* content;
        const Class* readAs;
        const Class* expected;
        std::int32_t kind;
        bool hidden;
    } cases[] = {
        {"kr:kind=\"deletion\" kr:hidden=\"true\">", &KRWPChangeFactory::staticClass(),
         &KRWPChangeDeletion::staticClass(), 6, true},
        {"kr:kind=\"del-rpl\">", &KRWPChangeFactory::staticClass(), &KRWPChangeDeletion::staticClass(), 7, false},
        {"kr:kind=\"insertion\" kr:subtype=\"2\">", &KRWPChangeFactory::staticClass(), &KRWPChange::staticClass(), 5,
         false},
        {"kr:kind=\"no-such-kind\">", &KRWPChangeFactory::staticClass(), &KRWPChange::staticClass(), 0, false},
        {"kr:kind=\"style\" kr:table=\"char\">", &KRWPChangeOfAttrs::staticClass(),
         &KRWPChangeOfAttrs::staticClass(), 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        ValueDocument document;
        Ref<Object> read = document.read(ValueDocument::wrap(c.content), *c.readAs);
        ASSERT_TRUE(read);
        EXPECT_EQ(&read->objectClass(), c.expected);
        auto* change = dynamic_cast<KRWPChange*>(read.get());
        ASSERT_TRUE(change);
        EXPECT_EQ(change->changeKind(), c.kind);
        EXPECT_EQ(change->hidden(), c.hidden);
    }
}

TEST(KRWPChangeArchivingTest, ChangesKeepKindSubTypeHiddenAndTableThroughTheArchive)
{
    ValueDocument document;
    Ref<KRWPChange> insertion = KRWPChange::create(nullptr, nullptr, 5, 2, nullptr, 0);
    insertion->setHidden(true);
    Ref<Object> read = document.read(document.write(insertion.get()), KRWPChangeFactory::staticClass());
    auto* change = dynamic_cast<KRWPChange*>(read.get());
    ASSERT_TRUE(change);
    EXPECT_EQ(change->changeKind(), 5);
    EXPECT_EQ(change->subType(), 2);
    EXPECT_TRUE(change->hidden());

    // The moment a change was made survives the archive, to the second's fraction it stores.
    Ref<KRWPChange> dated = KRWPChange::create(nullptr, CalendarDate::make(250000000.5), 6, 0, nullptr, 0);
    auto* readDated = dynamic_cast<KRWPChange*>(document.read(document.write(dated.get()),
                                                              KRWPChangeFactory::staticClass()).get());
    ASSERT_TRUE(readDated);
    ASSERT_TRUE(readDated->date());
    EXPECT_EQ(readDated->date()->timeIntervalSinceReferenceDate(), 250000000.5);

    Ref<KRWPChangeOfAttrs> attrs = KRWPChangeOfAttrs::create(nullptr, nullptr, 10, kLayoutStyleTable, nullptr, 0);
    auto* readAttrs = dynamic_cast<KRWPChangeOfAttrs*>(document.roundTrip(attrs.get()).get());
    ASSERT_TRUE(readAttrs);
    EXPECT_EQ(readAttrs->changeKind(), 10);
    EXPECT_EQ(readAttrs->attributeTableIndex(), std::uint32_t(kLayoutStyleTable));
    EXPECT_TRUE(readAttrs->hasLayoutGranularity());
    EXPECT_FALSE(readAttrs->hasParagraphGranularity());
}

TEST(KRWPChangeArchivingTest, DissociatingLetsBothHalvesGo)
{
    Ref<KRWPChange> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 7, 0, nullptr, 0, false);
    Ref<KRWPChange> insertion = KRWPChange::create(nullptr, nullptr, 5, 2, nullptr, 0);
    deletion->associateWithChange(insertion.get());
    ASSERT_NE(deletion->associationID(), 0u);
    EXPECT_EQ(deletion->associatedChange().get(), insertion.get());
    EXPECT_EQ(insertion->associatedChange().get(), deletion.get());

    insertion->postUnarchiveDissociate();
    EXPECT_EQ(insertion->associationID(), 0u);
    EXPECT_EQ(deletion->associationID(), 0u);
    EXPECT_FALSE(deletion->associatedChange());
    EXPECT_FALSE(insertion->associatedChange());

    // Once let go, the two can be paired again.
    deletion->associateWithChange(insertion.get());
    EXPECT_NE(deletion->associationID(), 0u);
    EXPECT_EQ(deletion->associationID(), insertion->associationID());
}

TEST(KRWPChangeArchivingTest, EnumeratorWalksChangeRunsInTextOrderAcrossTables)
{
    Ref<KRWPStorage> storage =
        KRWPStorage::create(makeStylesheet().get(), KRWPStorageKindTextBox, QStringLiteral("abcdefghij"));
    Ref<KRWPChange> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, true);
    Ref<KRWPChange> insertion = KRWPChange::create(nullptr, nullptr, 5, 0, storage.get(), 0);
    storage->addObjectByClass(deletion.get(), kCTDeletionsTableClass, {6, 2});
    storage->addObjectByClass(insertion.get(), kCTInsertionsTableClass, {1, 3});

    struct Step {
        KRWPChange* change;
        Range range;
    };
    auto walk = [](KRWPChangeEnumerator& enumerator) {
        std::vector<Step> steps;
        for (; enumerator.change(); enumerator.next())
            steps.push_back({enumerator.change(), enumerator.range()});
        return steps;
    };
    KRWPChangeEnumerator whole(storage.get());
    std::vector<Step> steps = walk(whole);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].change, insertion.get());
    EXPECT_EQ(steps[0].range, (Range{1, 3}));
    EXPECT_EQ(steps[1].change, deletion.get());
    EXPECT_EQ(steps[1].range, (Range{6, 2}));
    EXPECT_FALSE(whole.next()) << "past the last stays past it";
    EXPECT_EQ(whole.range(), Range::notFound());

    // A range cuts the runs it meets and leaves out the others.
    KRWPChangeEnumerator part(storage->attributeTableContainer(), storage->length(), Range{3, 4});
    steps = walk(part);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].range, (Range{3, 1}));
    EXPECT_EQ(steps[1].range, (Range{6, 1}));

    KRWPChangeEnumerator none(storage->attributeTableContainer(), storage->length(), Range{4, 2});
    EXPECT_FALSE(none.change());
}

} // namespace
