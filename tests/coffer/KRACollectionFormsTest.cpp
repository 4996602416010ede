#include "ValueFormsTestSupport.h"

#include "KRAArrayAdditions.h"
#include "KRACommon.h"
#include "KRAIndexSetAdditions.h"
#include "KRAMutableStringAdditions.h"
#include "KRAStringAdditions.h"

#include "KRUPointerKeyDictionary.h"

#include "Array.h"

#include "TestSupport.h"

#include "Exception.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableIndexSet.h"
#include "MutableSet.h"
#include "MutableString.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

#include <libxml/tree.h>

#include <gtest/gtest.h>

using namespace coffertest;

namespace {

/// An object with no archive form.
class Unarchivable : public Object {
    TV_OBJECT(Unarchivable)
protected:
    ~Unarchivable() override = default;
};
TV_DEFINE_CLASS(Unarchivable, Object)

class KRACollectionFormsTest : public ::testing::Test {
protected:
    ValueForms forms;
};

TEST_F(KRACollectionFormsTest, ArrayWritesEachMemberInOrder)
{
    Ref<Array> array = Array::make({str("a"), Number::fromInt(7), Null::ref(), Number::fromBool(true),
                                    Number::fromDouble(0.1), Number::fromFloat(0.1f)});
    EXPECT_EQ(forms.write(array.get()),
              QByteArray(" kra:ID=\"Array-0\"><kr:string kra:string=\"a\"/><kr:number kra:number=\"7\" kra:type=\"i\"/>"
                         "<kr:null/><kr:number kra:number=\"1\" kra:type=\"c\"/>"
                         "<kr:number kra:number=\"0.1\" kra:type=\"d\"/>"
                         "<kr:number kra:number=\"0.1\" kra:type=\"f\"/></kr:document>"));
    Ref<Array> back = objectCast<Array>(forms.roundTrip(array.get()));
    ASSERT_TRUE(back);
    EXPECT_FALSE(objectCast<MutableArray>(back.get()));
    EXPECT_TRUE(back->isEqual(array.get()));
    EXPECT_TRUE(objectCast<Number>(back->objectAtIndex(3))->isBool());
    // Every "d" number, an ordinary double too, reads back as a decimal of its written digits.
    EXPECT_TRUE(objectCast<DecimalNumber>(back->objectAtIndex(4).get()));
    // Decimals write under their own name and read back through the number's form.
    const QByteArray again = forms.write(back.get());
    EXPECT_TRUE(again.contains("<kr:decimal-number kra:number=\"0.1\" kra:type=\"d\"/>")) << again.constData();
    Ref<Array> decimalBack = objectCast<Array>(forms.read(again, &Array::staticClass()));
    ASSERT_TRUE(decimalBack);
    EXPECT_TRUE(decimalBack->isEqual(back.get()));
    EXPECT_EQ(objectCast<Number>(back->objectAtIndex(5))->type(), Number::Type::Float);
}

TEST_F(KRACollectionFormsTest, EmptyAndMutableCollectionsKeepTheirKind)
{
    Ref<MutableArray> emptyArray = MutableArray::make();
    EXPECT_EQ(forms.write(emptyArray.get()), QByteArray(" kra:ID=\"MutableArray-0\"/>"));
    Ref<Object> back = forms.roundTrip(emptyArray.get());
    ASSERT_TRUE(objectCast<MutableArray>(back.get()));
    EXPECT_TRUE(objectCast<MutableArray>(back.get())->isEmpty());

    Ref<Set> set = Set::make({str("x"), Number::fromInt(2)});
    Ref<Object> setBack = forms.roundTrip(set.get());
    ASSERT_TRUE(objectCast<Set>(setBack.get()));
    EXPECT_FALSE(objectCast<MutableSet>(setBack.get()));
    EXPECT_TRUE(setBack->isEqual(set.get()));

    Ref<MutableSet> mutableSet = MutableSet::make({str("y")});
    Ref<Object> mutableSetBack = forms.roundTrip(mutableSet.get());
    ASSERT_TRUE(objectCast<MutableSet>(mutableSetBack.get()));
    EXPECT_TRUE(mutableSetBack->isEqual(mutableSet.get()));
}

TEST_F(KRACollectionFormsTest, DictionaryPairsCarryTheClassOfKeyAndValue)
{
    Ref<Dictionary> dictionary = Dictionary::make({{"name", str("Home")}, {"count", Number::fromLongLong(3)}});
    EXPECT_EQ(forms.write(dictionary.get()),
              QByteArray(" kra:ID=\"Dictionary-0\"><kra:pair><kra:key kra:string=\"name\" kra:class=\"string\"/>"
                         "<kra:value kra:string=\"Home\" kra:class=\"string\"/></kra:pair>"
                         "<kra:pair><kra:key kra:string=\"count\" kra:class=\"string\"/>"
                         "<kra:value kra:number=\"3\" kra:type=\"q\" kra:class=\"number\"/></kra:pair></kr:document>"));
    Ref<Object> back = forms.roundTrip(dictionary.get());
    ASSERT_TRUE(objectCast<Dictionary>(back.get()));
    EXPECT_FALSE(objectCast<MutableDictionary>(back.get()));
    EXPECT_TRUE(back->isEqual(dictionary.get()));

    Ref<MutableDictionary> mutableDictionary = MutableDictionary::make({{"k", Array::make({str("v")})}});
    Ref<Object> mutableBack = forms.roundTrip(mutableDictionary.get());
    ASSERT_TRUE(objectCast<MutableDictionary>(mutableBack.get()));
    EXPECT_TRUE(mutableBack->isEqual(mutableDictionary.get()));
}

TEST_F(KRACollectionFormsTest, SharedMembersAreWrittenOnceAndResolveToOneObject)
{
    Ref<Array> inner = Array::make({str("shared")});
    Ref<MutableDictionary> dictionary = MutableDictionary::make({{"first", inner}, {"second", inner}});
    Ref<Array> outer = Array::make({inner, dictionary});
    const QByteArray text = forms.write(outer.get());
    EXPECT_TRUE(text.contains("<kra:value-ref kra:IDREF=\"Array-1\" kra:class=\"array\"/>")) << text.constData();
    EXPECT_TRUE(text.contains("<kra:value-ref kra:IDREF=\"Array-1\" kra:class=\"array\"/></kra:pair>")) << text.constData();
    Ref<Array> back = objectCast<Array>(forms.read(text, &Array::staticClass()));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->count(), 2u);
    Ref<Dictionary> dictionaryBack = back->objectAtIndexAs<Dictionary>(1);
    ASSERT_TRUE(dictionaryBack);
    EXPECT_EQ(dictionaryBack->objectForKey(QStringLiteral("first")).get(), back->objectAtIndex(0).get());
    EXPECT_EQ(dictionaryBack->objectForKey(QStringLiteral("second")).get(), back->objectAtIndex(0).get());
}

TEST_F(KRACollectionFormsTest, DictionaryPairsThatCannotBeReadAreDroppedOrFailTheDictionary)
{
    // A value without kra:class drops its pair without a word; other children are skipped.
    Ref<Dictionary> dropped = objectCast<Dictionary>(forms.read(
        " kra:ID=\"d-0\"><kra:pair><kra:key kra:string=\"a\" kra:class=\"string\"/><kra:value kra:string=\"x\"/>"
        "</kra:pair><kr:pair/><kra:pair><kra:key kra:string=\"b\" kra:class=\"string\"/>"
        "<kra:value kra:string=\"y\" kra:class=\"string\"/></kra:pair></kr:document>",
        &Dictionary::staticClass()));
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(dropped->isEqual(Dictionary::make({{"b", str("y")}}).get()));

    testsupport::CapturedLog log;
    EXPECT_FALSE(forms.read(" kra:ID=\"d-0\"><kra:pair><kra:value kra:string=\"x\" kra:class=\"string\"/></kra:pair>"
                            "</kr:document>",
                            &Dictionary::staticClass()));
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().first().startsWith(QStringLiteral("Got exception No key node in pair (")))
        << log.messages().first().toStdString();
    EXPECT_TRUE(log.messages().first().endsWith(QStringLiteral("returning nil")));
}

TEST_F(KRACollectionFormsTest, PointerKeyDictionaryReadsBackItsOwnKind)
{
    Ref<String> key = str("held");
    Ref<KRUPointerKeyDictionary> dictionary = KRUPointerKeyDictionary::make();
    dictionary->setObject(str("value"), key);
    const QByteArray text = forms.write(dictionary.get());
    EXPECT_TRUE(text.startsWith(" kra:ID=\"KRUPointerKeyDictionary-0\"><kra:pair>")) << text.constData();
    Ref<Object> back = forms.read(text, &KRUPointerKeyDictionary::staticClass());
    const auto* read = objectCast<KRUPointerKeyDictionary>(back.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->count(), 1u);
    // The key read from its string element belongs to nobody else: the dictionary keeps it alive.
    const Ref<Array> keys = read->allKeys();
    ASSERT_EQ(keys->count(), 1u);
    EXPECT_TRUE(keys->objectAtIndex(0)->isEqual(str("held").get()));
    EXPECT_EQ(read->objectForKey(keys->objectAtIndex(0).get())->description(), QStringLiteral("value"));
}

TEST_F(KRACollectionFormsTest, MemberThatFailsFailsTheCollectionUnlessAnArrayIsAskedForTolerance)
{
    const QByteArray text = " kra:ID=\"a-0\"><kr:string kra:string=\"one\"/><kr:item kra:ID=\"TestItem-9\" "
                            "kr:title=\"refuse\"/><kr:string kra:string=\"three\"/></kr:document>";
    {
        testsupport::CapturedLog log;
        EXPECT_FALSE(forms.read(text, &Array::staticClass()));
        bool logged = false;
        for (const QString& message : log.messages())
            logged |= message.startsWith(QStringLiteral("Got exception Initializing array on array node a-0, got nil "
                                                        "object back from node TestItem-9 trying to initialize array from"));
        EXPECT_TRUE(logged) << log.messages().join(u'\n').toStdString();
    }

    {
        // Sets know no tolerance: a member that cannot be read fails the set.
        testsupport::CapturedLog log;
        EXPECT_FALSE(forms.read(text, &Set::staticClass()));
        bool logged = false;
        for (const QString& message : log.messages())
            logged |= message.startsWith(QStringLiteral("Got exception ")) &&
                      message.contains(QStringLiteral(" trying to initialize set from node ")) &&
                      message.endsWith(QStringLiteral(", returning nil."));
        EXPECT_TRUE(logged) << log.messages().join(u'\n').toStdString();
    }

    KRAXMLUnarchiver& unarchiver = forms.prepare(text);
    unarchiver.setMetadata(Number::fromBool(true), kKRANoteBadArrayComponentsInMetadataRatherThanFailing);
    Ref<Array> tolerant = objectCast<Array>(forms.readPrepared(&Array::staticClass()));
    ASSERT_TRUE(tolerant);
    EXPECT_TRUE(tolerant->isEqual(Array::make({str("one"), str("three")}).get()));
    Ref<Array> failed = objectCast<Array>(unarchiver.metadataForKey(kKRAArrayErrorNodeIDs));
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->isEqual(Array::make({str("TestItem-9")}).get()));
    unarchiver.clearMetadataForKey(kKRANoteBadArrayComponentsInMetadataRatherThanFailing);
}

TEST_F(KRACollectionFormsTest, MembersWithoutCodingAreReportedBeforeTheArchiverRefusesThem)
{
    testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    Ref<Array> array = Array::make({str("fine"), makeRef<Unarchivable>()});
    EXPECT_THROW(forms.write(array.get()), Exception);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral(", but Unarchivable doesn't conform to KRAXMLCoding")))
        << log.messages().join(u'\n').toStdString();

    Ref<Dictionary> dictionary = Dictionary::make({{"thing", makeRef<Unarchivable>()}});
    EXPECT_THROW(forms.write(dictionary.get()), Exception);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("didn't implement KRAXMLCoding.")));
}

TEST_F(KRACollectionFormsTest, IndexSetWritesItsRunsAsText)
{
    Ref<IndexSet> indexes = IndexSet::fromIndexes({0, 1, 2, 5, 7, 8});
    EXPECT_EQ(forms.write(indexes.get()),
              QByteArray(" kra:ID=\"IndexSet-0\"><kra:index-set>0-2,5,7-8</kra:index-set></kr:document>"));
    Ref<Object> back = forms.roundTrip(indexes.get());
    ASSERT_TRUE(objectCast<IndexSet>(back.get()));
    EXPECT_FALSE(objectCast<MutableIndexSet>(back.get()));
    EXPECT_TRUE(back->isEqual(indexes.get()));

    Ref<MutableIndexSet> empty = MutableIndexSet::make();
    EXPECT_EQ(forms.write(empty.get()), QByteArray(" kra:ID=\"MutableIndexSet-0\"/>"));
    Ref<Object> emptyBack = forms.roundTrip(empty.get());
    ASSERT_TRUE(objectCast<MutableIndexSet>(emptyBack.get()));
    EXPECT_TRUE(objectCast<IndexSet>(emptyBack.get())->isEmpty());
}

TEST_F(KRACollectionFormsTest, IndexSetReadsIrregularText)
{
    struct Case {
        const char* text;
        std::initializer_list<std::uint32_t> indexes;
    };
    const Case cases[] = {
        {"3-1", {3}},
        {"5-5", {5}},
        {"1,,3", {1}},
        {"0x10", {16}},
        {"010,2-4", {2, 3, 4, 8}},
        {"7;9", {7, 9}},
        // A "-" without a second number is passed over, and so is the character after it.
        {"3-,5", {3, 5}},
        {"3-", {3}},
        {"", {}},
        {"x1", {}},
        // Indexes past the largest an index set holds end the reading.
        {"4,2147483647,6", {4}},
        {"2147483640-99999999999", {2147483640, 2147483641, 2147483642, 2147483643, 2147483644, 2147483645,
                                    2147483646}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Ref<Object> back = forms.read(QByteArray(" kra:ID=\"i-0\"><kra:index-set>") + c.text
                                          + "</kra:index-set></kr:document>",
                                      &IndexSet::staticClass());
        ASSERT_TRUE(objectCast<IndexSet>(back.get()));
        EXPECT_TRUE(back->isEqual(IndexSet::fromIndexes(c.indexes).get())) << back->description().toStdString();
    }
}

TEST_F(KRACollectionFormsTest, NumbersReadByTheirTypeLetter)
{
    struct Case {
        const char* type;
        const char* text;
        Number::Type expectedType;
        double value;
    };
    const Case cases[] = {
        {"c", "1", Number::Type::Bool, 1},       {"c", "65536", Number::Type::Bool, 0},
        {"i", "-12", Number::Type::Int, -12},    {"q", "9007199254740993", Number::Type::LongLong, 9007199254740992.0},
        {"f", "0.5", Number::Type::Float, 0.5},  {"l", "42", Number::Type::Double, 42},
        {"S", "7", Number::Type::Double, 7},     {"d", "0.1", Number::Type::Decimal, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.text);
        Ref<Number> number = objectCast<Number>(forms.read(QByteArray(" kra:number=\"") + c.text + "\" kra:type=\""
                                                               + c.type + "\"/>",
                                                           &Number::staticClass()));
        ASSERT_TRUE(number);
        EXPECT_EQ(number->type(), c.expectedType);
        EXPECT_EQ(number->doubleValue(), c.value);
    }
    Ref<Number> big = objectCast<Number>(
        forms.read(" kra:number=\"9007199254740993\" kra:type=\"q\"/>", &Number::staticClass()));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->longLongValue(), 9007199254740993LL);

    testsupport::CapturedLog log;
    EXPECT_FALSE(forms.read(" kra:type=\"i\"/>", &Number::staticClass()));
    EXPECT_FALSE(forms.read(" kra:number=\"abc\" kra:type=\"d\"/>", &Number::staticClass()));
    ASSERT_EQ(log.messages().size() >= 2, true);
    EXPECT_TRUE(log.messages()[0].startsWith(QStringLiteral("got somewhere impossible while initializing number from node")));
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("failed to initialize NSDecimalNumber from node")));
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("(\"abc\")")));
}

TEST_F(KRACollectionFormsTest, StringsAndTheirTextHelpers)
{
    Ref<MutableString> text = MutableString::make(QStringLiteral("caf\u00e9 <&>"));
    EXPECT_EQ(forms.write(text.get()), QByteArray(" kra:string=\"caf&#xE9; &lt;&amp;&gt;\"/>"));
    Ref<Object> back = forms.roundTrip(text.get());
    ASSERT_TRUE(objectCast<String>(back.get()));
    EXPECT_EQ(objectCast<String>(back.get())->string(), text->string());
    EXPECT_FALSE(forms.read("/>", &String::staticClass()));

    EXPECT_TRUE(stringWithXmlChars(nullptr).isNull());
    EXPECT_EQ(stringWithXmlChars(BAD_CAST ""), QStringLiteral(""));
    EXPECT_FALSE(stringWithXmlChars(BAD_CAST "").isNull());
    forms.prepare(" kr:path=\"a/b\" path=\"plain\"/>");
    xmlNodePtr root = forms.unarchiver().rootNode();
    EXPECT_EQ(stringFromXmlNode(root, "path", KeyrackNamespace), QStringLiteral("a/b"));
    EXPECT_TRUE(stringFromXmlNode(root, "path", nullptr).isNull());
    EXPECT_TRUE(stringFromXmlNode(root, "missing", KeyrackNamespace).isNull());
}

TEST_F(KRACollectionFormsTest, IndexSetsAndSetsOfNumbersConvert)
{
    Ref<IndexSet> indexes = IndexSet::fromIndexes({1, 4, 5});
    Ref<MutableSet> numbers = setOfNSNumbers(*indexes);
    EXPECT_TRUE(numbers->isEqual(Set::make({Number::fromUnsignedInt(1), Number::fromUnsignedInt(4),
                                            Number::fromUnsignedInt(5)})
                                     .get()));
    EXPECT_TRUE(indexSetFromSetOfNSNumbers(*numbers)->isEqual(indexes.get()));
    EXPECT_TRUE(indexSetFromSetOfNSNumbers(*Array::make({Number::fromInt(3), str("x")}))
                    ->isEqual(IndexSet::fromIndex(3).get()));

    Ref<MutableString> text = MutableString::make();
    p_kruAppendRange(*text, Range::make(7, 1));
    p_kruAppendRange(*text, Range::make(9, 4));
    p_kruAppendRange(*text, Range::make(20, 0));
    p_kruAppendRange(*text, Range::notFound());
    EXPECT_EQ(text->string(), QStringLiteral("7,9-12"));
}

} // namespace
