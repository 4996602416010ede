#include "Pasteboard.h"

#include "Array.h"
#include "String.h"

#include <gtest/gtest.h>

namespace {

/// Provides promised types with fixed bytes and counts what it heard.
class RecordingPasteboardOwner : public Object, public PasteboardOwner {
    TV_OBJECT(RecordingPasteboardOwner)
public:
    static Ref<RecordingPasteboardOwner> make()
    {
        return Ref<RecordingPasteboardOwner>::adopt(new RecordingPasteboardOwner);
    }
    QStringList provided;
    int lost = 0;
    QStringList typesWhenLost;
    void pasteboardProvideDataForType(Pasteboard& pasteboard, const QString& type) override
    {
        provided.append(type);
        // Asking for the type again while providing answers what is there, without recursion.
        EXPECT_TRUE(pasteboard.dataForType(type).isNull());
        if (type != QStringLiteral("never"))
            pasteboard.setData("made " + type.toUtf8(), type);
    }
    void pasteboardChangedOwner(Pasteboard& pasteboard) override
    {
        ++lost;
        typesWhenLost = pasteboard.types();
    }

protected:
    RecordingPasteboardOwner() = default;
    ~RecordingPasteboardOwner() override = default;
};
TV_DEFINE_CLASS(RecordingPasteboardOwner, Object)

TEST(PasteboardTest, NamedPasteboardsLiveForTheProcess)
{
    EXPECT_EQ(Pasteboard::generalPasteboard().get(), Pasteboard::pasteboardWithName(PasteboardName::General).get());
    EXPECT_NE(Pasteboard::pasteboardWithName(PasteboardName::Drag).get(), Pasteboard::generalPasteboard().get());
    Ref<Pasteboard> unique = Pasteboard::pasteboardWithUniqueName();
    EXPECT_EQ(Pasteboard::pasteboardWithName(unique->name()).get(), unique.get());
    EXPECT_NE(Pasteboard::pasteboardWithUniqueName().get(), unique.get());
}

TEST(PasteboardTest, DeclaringReplacesAddingExtendsAndEveryChangeCounts)
{
    Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    const int start = pasteboard->changeCount();
    EXPECT_EQ(pasteboard->declareTypes({"b", "a", "b"}, nullptr), start + 1);
    EXPECT_EQ(pasteboard->types(), (QStringList{"b", "a"}));
    EXPECT_TRUE(pasteboard->setData("A", QStringLiteral("a")));
    EXPECT_FALSE(pasteboard->setData("C", QStringLiteral("c"))) << "not declared";
    EXPECT_EQ(pasteboard->changeCount(), start + 1) << "filling in a declared type is no new writer";
    EXPECT_EQ(pasteboard->addTypes({"c", "a"}, nullptr), start + 2);
    EXPECT_EQ(pasteboard->types(), (QStringList{"b", "a", "c"}));
    EXPECT_TRUE(pasteboard->dataForType(QStringLiteral("a")).isNull()) << "added again: its bytes went";
    EXPECT_EQ(pasteboard->availableTypeFromArray({"x", "c", "b"}), QStringLiteral("c"));
    EXPECT_TRUE(pasteboard->availableTypeFromArray({"x"}).isNull());
    pasteboard->declareTypes({"d"}, nullptr);
    EXPECT_EQ(pasteboard->types(), QStringList{"d"});
    EXPECT_TRUE(pasteboard->dataForType(QStringLiteral("a")).isNull());
}

TEST(PasteboardTest, StringsAndPropertyLists)
{
    Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    pasteboard->declareTypes({"text", "list"}, nullptr);
    EXPECT_TRUE(pasteboard->setString(QString::fromUtf8("gr\xC3\xBC\xC3\x9F"), QStringLiteral("text")));
    EXPECT_EQ(pasteboard->dataForType(QStringLiteral("text")), QByteArray("gr\xC3\xBC\xC3\x9F"));
    EXPECT_EQ(pasteboard->stringForType(QStringLiteral("text")), QString::fromUtf8("gr\xC3\xBC\xC3\x9F"));
    Ref<Array> list = Array::make({str("one"), str("two")});
    EXPECT_TRUE(pasteboard->setPropertyList(list.get(), QStringLiteral("list")));
    EXPECT_TRUE(pasteboard->dataForType(QStringLiteral("list")).startsWith("<?xml"));
    EXPECT_TRUE(pasteboard->propertyListForType(QStringLiteral("list"))->isEqual(list.get()));
    EXPECT_FALSE(pasteboard->propertyListForType(QStringLiteral("text")));
    EXPECT_FALSE(pasteboard->setPropertyList(pasteboard.get(), QStringLiteral("list"))) << "no property list";
}

TEST(PasteboardTest, OwnersProvidePromisesAndHearWhenTheyLoseThePasteboard)
{
    Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    Ref<RecordingPasteboardOwner> first = RecordingPasteboardOwner::make();
    Ref<RecordingPasteboardOwner> second = RecordingPasteboardOwner::make();
    pasteboard->declareTypes({"p", "never"}, first.get());
    pasteboard->addTypes({"q"}, second.get());
    EXPECT_EQ(pasteboard->dataForType(QStringLiteral("q")), QByteArray("made q"));
    EXPECT_EQ(pasteboard->dataForType(QStringLiteral("p")), QByteArray("made p"));
    EXPECT_EQ(pasteboard->dataForType(QStringLiteral("p")), QByteArray("made p"));
    EXPECT_TRUE(pasteboard->dataForType(QStringLiteral("never")).isNull());
    EXPECT_EQ(first->provided, (QStringList{"p", "never"}));
    EXPECT_EQ(second->provided, QStringList{"q"});

    // Each previous owner hears once, after the new contents are in place.
    pasteboard->declareTypes({"new"}, nullptr);
    EXPECT_EQ(first->lost, 1);
    EXPECT_EQ(second->lost, 1);
    EXPECT_EQ(first->typesWhenLost, QStringList{"new"});

    // An owner that went away provides nothing and hears nothing.
    Ref<RecordingPasteboardOwner> gone = RecordingPasteboardOwner::make();
    pasteboard->declareTypes({"gone"}, gone.get());
    gone = nullptr;
    EXPECT_TRUE(pasteboard->dataForType(QStringLiteral("gone")).isNull());
    pasteboard->declareTypes({}, nullptr);
    EXPECT_TRUE(pasteboard->types().isEmpty());
}

} // namespace

TEST(PasteboardTest, DragPasteboardAndPlatformTypes)
{
    EXPECT_EQ(Pasteboard::dragPasteboard().get(), Pasteboard::pasteboardWithName(QStringLiteral("Drag")).get());
    EXPECT_EQ(PasteboardType::String, QStringLiteral("NSStringPboardType"));
    EXPECT_EQ(PasteboardType::PropertyList, QStringLiteral("NSPropertyListPboardType"));
}
