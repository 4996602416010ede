#include "ModisteTestSupport.h"

#include "KRSArchiving.h"
#include "KRSStyleChangeInfo.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"

#include "Dictionary.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "Set.h"
#include "String.h"
#include "UserDefaults.h"

#include <libxml/parser.h>

#include <gtest/gtest.h>

#include <mutex>

namespace modistetest {

TV_DEFINE_CLASS(TestStyle, KRSStyle)
TV_DEFINE_CLASS(TestBuiltInStyle, TestStyle)
TV_DEFINE_CLASS(TestAggregateStyle, KRSAggregateStyle)
TV_DEFINE_CLASS(TestDerivingStyle, KRSDerivingStyle)
TV_DEFINE_CLASS(TestHost, Object)
TV_DEFINE_CLASS(TestValue, Object)
TV_DEFINE_CLASS(Recorder, Object)

void ensureSetUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!KRAHasBeenInitialized())
            KRAInit();
        // Identifier shortcuts are read once per process; turn them on before anything reads them.
        UserDefaults::standard().setVolatileDomain(
            *Dictionary::make({{kKRSUseStyleIdentifierShortcuts, Number::fromBool(true)}}),
            QStringLiteral("ModisteTests"));
        KRSStyle::registerStyleClass<TestStyle>();
        KRSStyle::registerStyleClass<TestBuiltInStyle>();
        KRSStyle::registerStyleClass<TestAggregateStyle>();
        KRSStyle::registerStyleClass<TestDerivingStyle>();
        TestValue::staticClass().setFactory([] { return Ref<Object>(TestValue::make(QString())); });
        KRSInitArchivingClassToElementNameMappings();
        kraxmlRegisterClassNamePair(TestStyle::staticClass(), "test-style");
        kraxmlRegisterClassNamePair(TestBuiltInStyle::staticClass(), "test-builtin-style");
        kraxmlRegisterClassNamePair(TestAggregateStyle::staticClass(), "test-aggregate-style");
        kraxmlRegisterClassNamePair(TestDerivingStyle::staticClass(), "test-deriving-style");
        kraxmlRegisterClassNamePair(TestValue::staticClass(), "test-value");
        // The program's higher libraries name these; the tests stand in for them.
        if (!kraxmlClassForName("string"))
            kraxmlRegisterClassNamePair(String::staticClass(), "string");
        if (!kraxmlClassForName("number"))
            kraxmlRegisterClassNamePair(Number::staticClass(), "number");
    });
}

Ref<Set> testProperties()
{
    static Set* const keys
        = Set::make({str(QStringLiteral("color")), str(QStringLiteral("size")), str(QStringLiteral("font")),
                     str(QStringLiteral("list")), str(QStringLiteral("next"))})
              .leak();
    return Ref<Set>::retain(keys);
}

QStringList& TestStyle::defaultedKeys()
{
    static QStringList keys;
    return keys;
}

Ref<Object> TestStyle::defaultValueForProp(const QString& key) const
{
    return defaultedKeys().contains(key) ? Ref<Object>(str(QStringLiteral("default"))) : nullptr;
}

bool TestBuiltInStyle::initWithIdentifier(const QString& identifier)
{
    return initWithName(QStringLiteral("Built In"), identifier, QString(), map({{"color", "builtin"}}).get(), false);
}

Ref<Object> TestAggregateStyle::defaultValueForNilStyleProperty(const QString& key) const
{
    return key == QLatin1String("font") ? Ref<Object>(str(QStringLiteral("Helvetica"))) : nullptr;
}

Ref<Set> TestDerivingStyle::properties() const
{
    static Set* const keys
        = Set::make({str(QStringLiteral("size")), str(QStringLiteral("doubleSize")), str(QStringLiteral("color"))})
              .leak();
    return Ref<Set>::retain(keys);
}

QString TestDerivingStyle::sourcePropertyForProperty(const QString& key) const
{
    return key == QLatin1String("doubleSize") ? QStringLiteral("size") : key;
}

Ref<Object> TestDerivingStyle::deriveValueForProperty(const QString& key) const
{
    const auto size = objectCast<Number>(KRSAggregateStyle::valueForProperty(QStringLiteral("size")));
    return size ? Ref<Object>(Number::fromInt(size->intValue() * 2)) : nullptr;
}

void TestDerivingStyle::removeDerivedValueForProperty(const QString&)
{
    KRSAggregateStyle::removeValueForProperty(QStringLiteral("size"));
}

void TestDerivingStyle::convertToTruePropertyMap(MutableDictionary& map) const
{
    const Ref<Object> doubled = map.objectForKey(QStringLiteral("doubleSize"));
    if (!doubled)
        return;
    map.removeObjectForKey(QStringLiteral("doubleSize"));
    const auto* number = objectCast<Number>(doubled.get());
    map.setObject(number ? Ref<Object>(Number::fromInt(number->intValue() / 2)) : doubled, QStringLiteral("size"));
}

void TestDerivingStyle::convertToDerivedPropertyMap(MutableDictionary& map) const
{
    const auto size = objectCast<Number>(map.objectForKey(QStringLiteral("size")));
    if (size)
        map.setObject(Number::fromInt(size->intValue() * 2), QStringLiteral("doubleSize"));
}

Ref<TestHost> TestHost::make()
{
    Ref<TestHost> host = Ref<TestHost>::adopt(new TestHost);
    return host;
}

Ref<TestValue> TestValue::make(const QString& text)
{
    Ref<TestValue> value = Ref<TestValue>::adopt(new TestValue);
    value->text = text;
    return value;
}

bool TestValue::isEqual(const Object* other) const
{
    const auto* value = objectCast<const TestValue>(other);
    return value && value->text == text;
}

void TestValue::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    kraxmlSetNSStringNsPropOrRaise(node, KeyrackNamespace, "text", text);
}

Ref<Object> TestValue::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    kraxmlGetNSStringNsProp(node, KeyrackNamespace, "text", &text);
    if (text == QLatin1String("warn"))
        unarchiver.reportError(QStringLiteral("Warned"), QStringLiteral("A value said warn"), 0);
    return Ref<Object>::retain(this);
}

Ref<Recorder> Recorder::make(const QString& tag, QStringList* journal)
{
    Ref<Recorder> recorder = Ref<Recorder>::adopt(new Recorder);
    recorder->tag = tag;
    recorder->journal = journal;
    return recorder;
}

void Recorder::stylePropertiesChanged(KRSStyleChangeInfo& info)
{
    QStringList names;
    for (Object* key : *info.changedProperties())
        names.append(key->description());
    names.sort();
    journal->append(tag + QStringLiteral(":changed ") + names.join(QLatin1Char(',')));
}

void Recorder::didReplaceStyle(KRSStyle* oldStyle, KRSStyle* newStyle)
{
    journal->append(tag + QStringLiteral(":replaced ") + oldStyle->identifier() + QStringLiteral(" by ")
                    + newStyle->identifier());
}

void Recorder::addedStyle(KRSStyle* style, KRSStylesheet*)
{
    journal->append(tag + QStringLiteral(":added ") + style->identifier());
}

void Recorder::removedStyle(KRSStyle* style, KRSStylesheet*)
{
    journal->append(tag + QStringLiteral(":removed ") + style->identifier());
}

void Recorder::changedParentOfStylesheet(KRSStylesheet*)
{
    journal->append(tag + QStringLiteral(":reparented"));
}

Ref<Dictionary> map(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    Ref<MutableDictionary> result = MutableDictionary::make();
    for (const auto& [key, value] : entries)
        result->setObject(str(QString::fromUtf8(value)), QString::fromUtf8(key));
    return result;
}

QString text(const KRSStyle& style, const QString& key)
{
    const Ref<Object> value = style.valueForProperty(key);
    return value ? value->description() : QStringLiteral("<nil>");
}

Ref<Set> keys(std::initializer_list<const char*> names)
{
    std::vector<Ref<Object>> members;
    for (const char* name : names)
        members.push_back(str(QString::fromUtf8(name)));
    return Set::make(members);
}

QByteArray archive(Object* root, KRAXMLArchiver* given)
{
    Ref<KRAXMLArchiver> own;
    KRAXMLArchiver* archiver = given;
    if (!archiver) {
        own = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), KRACurrentArchivedVersions, KRASaveAsType, 0);
        archiver = own.get();
    }
    if (root)
        archiver->encodeObjectAsRootNodeNamed(root, "document", KeyrackNamespace);
    xmlChar* text = nullptr;
    int size = 0;
    kraxmlDocDumpFormatMemory(archiver->xmlDocument(), &text, &size, true);
    QByteArray result(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    return result;
}

Ref<Object> unarchive(const QByteArray& text, const Class& cls)
{
    xmlDocPtr doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
    EXPECT_NE(doc, nullptr);
    if (!doc)
        return nullptr;
    Ref<Object> result;
    {
        Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
        result = unarchiver->createObjectOfClass(&cls, xmlDocGetRootElement(doc));
    }
    xmlFreeDoc(doc);
    return result;
}

DiffableOutput::DiffableOutput()
{
    UserDefaults::standard().setVolatileDomain(*Dictionary::make({{"DiffableXML", Number::fromBool(true)}}),
                                               QStringLiteral("ModisteDiffableOutput"));
}

DiffableOutput::~DiffableOutput()
{
    UserDefaults::standard().removeVolatileDomain(QStringLiteral("ModisteDiffableOutput"));
}

} // namespace modistetest
