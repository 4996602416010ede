#include "KRWPChangeRangeEnumerator.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPChange.h"
#include "KRWPChangeDeletion.h"
#include "KRWPStorage.h"

#include "KRSStylesheet.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

QString walk(KRWPChangeRangeEnumerator& runs, const std::vector<const KRWPChange*>& names)
{
    QString text;
    for (; !runs.atEnd(); runs.next()) {
        const Range range = runs.changeRange();
        const auto found = std::find(names.begin(), names.end(), runs.change());
        text += QStringLiteral("[%1,%2)%3%4 ")
                    .arg(range.location)
                    .arg(range.location + range.length)
                    .arg(QChar(u'A' + int(found - names.begin())))
                    .arg(runs.changeVisualization());
    }
    return text.trimmed();
}

} // namespace

TEST(KRWPChangeRangeEnumeratorTest, GivesTheChangedRunsInOrderAndHiddenDeletionsGovernOverlaps)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abcdefghij"));
    Ref<KRWPChange> shownDeletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, false);
    Ref<KRWPChange> hiddenDeletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, true);
    Ref<KRWPChange> insertion = KRWPChange::create(nullptr, nullptr, 5, 0, storage.get(), 0);
    Ref<KRWPChange> hiddenInsertion = KRWPChange::create(nullptr, nullptr, 5, 0, storage.get(), 0);
    hiddenInsertion->setHidden(true);
    storage->addObjectByClass(shownDeletion.get(), kCTDeletionsTableClass, {0, 2});
    storage->addObjectByClass(hiddenDeletion.get(), kCTDeletionsTableClass, {4, 3});
    storage->addObjectByClass(insertion.get(), kCTInsertionsTableClass, {3, 3});
    storage->addObjectByClass(hiddenInsertion.get(), kCTInsertionsTableClass, {8, 1});
    const std::vector<const KRWPChange*> names{shownDeletion.get(), hiddenDeletion.get(), insertion.get(),
                                               hiddenInsertion.get()};

    struct Case {
        const char* name;
        Range range;
        const char* runs;
    } cases[] = {
        {"whole text: the insertion gives way to the hidden deletion where they meet", {0, 10},
         "[0,2)A0 [3,4)C0 [4,7)B1 [8,9)D0"},
        {"clipped to the range walked", {1, 4}, "[1,2)A0 [3,4)C0 [4,5)B1"},
        {"a range no change covers", {9, 1}, ""},
        {"past the text", {20, 3}, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        KRWPChangeRangeEnumerator runs(storage.get(), test.range);
        EXPECT_EQ(walk(runs, names), QString::fromLatin1(test.runs));
        EXPECT_EQ(runs.changeRange(), Range::notFound());
        EXPECT_EQ(runs.change(), nullptr);
        EXPECT_FALSE(runs.next());
    }
    KRWPChangeRangeEnumerator none(nullptr, {0, 10});
    EXPECT_TRUE(none.atEnd());
}
