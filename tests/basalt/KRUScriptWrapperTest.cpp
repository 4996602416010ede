#include "KRUScriptWrapper.h"
#include "KRUScriptingSupport.h"

#include "Array.h"
#include "Color.h"
#include "CompiledScript.h"
#include "EventDescriptor.h"
#include "TestSupport.h"
#include "Dictionary.h"
#include "Exception.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

namespace {

class ScriptTestPage : public Object, public KRUScriptWrapped {
    TV_OBJECT(ScriptTestPage)
public:
    KRUScriptWrapper* scriptWrapper() const override { return m_wrapper.get(); }
    void setScriptWrapper(KRUScriptWrapper* wrapper) override { m_wrapper = Ref<KRUScriptWrapper>::retain(wrapper); }

protected:
    ~ScriptTestPage() override = default;

private:
    Ref<KRUScriptWrapper> m_wrapper;
};
TV_DEFINE_CLASS(ScriptTestPage, Object)

class ScriptTestPageWrapper : public KRUScriptWrapper {
    TV_OBJECT(ScriptTestPageWrapper)
public:
    ScriptTestPageWrapper() = default;
    static const Class* wrappedClass() { return &ScriptTestPage::staticClass(); }
    static long* uidCounter()
    {
        static long counter = 0;
        return &counter;
    }

protected:
    ~ScriptTestPageWrapper() override = default;
};
TV_DEFINE_CLASS(ScriptTestPageWrapper, KRUScriptWrapper)

class ScriptTestSiteWrapper : public KRUScriptWrapper {
    TV_OBJECT(ScriptTestSiteWrapper)
public:
    ScriptTestSiteWrapper() = default;
    static const Class* wrappedClass() { return &ScriptTestPage::staticClass(); }
    static long* uidCounter()
    {
        static long counter = 0;
        return &counter;
    }

protected:
    ~ScriptTestSiteWrapper() override = default;
};
TV_DEFINE_CLASS(ScriptTestSiteWrapper, KRUScriptWrapper)

} // namespace

TEST(KRUScriptWrapperTest, WrappingTwiceGivesTheSameWrapperAndCountersArePerClass)
{
    *ScriptTestPageWrapper::uidCounter() = 0;
    *ScriptTestSiteWrapper::uidCounter() = 0;
    const Ref<ScriptTestPage> page = Ref<ScriptTestPage>::adopt(new ScriptTestPage);
    const Ref<ScriptTestPageWrapper> first = KRUScriptWrapper::initWithWrappedObject<ScriptTestPageWrapper>(page.get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->uniqueID(), 0);
    EXPECT_EQ(first->wrappedObject(), page.get());
    const Ref<ScriptTestPageWrapper> again = KRUScriptWrapper::initWithWrappedObject<ScriptTestPageWrapper>(page.get());
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(*ScriptTestPageWrapper::uidCounter(), 1);

    const Ref<ScriptTestPage> other = Ref<ScriptTestPage>::adopt(new ScriptTestPage);
    const Ref<ScriptTestSiteWrapper> site = KRUScriptWrapper::initWithWrappedObject<ScriptTestSiteWrapper>(other.get());
    EXPECT_EQ(site->uniqueID(), 0);

    const Ref<ScriptTestPage> third = Ref<ScriptTestPage>::adopt(new ScriptTestPage);
    const Ref<Array> wrappers = KRUScriptWrapper::arrayOfWrappersFromArray<ScriptTestPageWrapper>(
        *Array::make({ page, third }));
    ASSERT_EQ(wrappers->count(), 2u);
    EXPECT_EQ(wrappers->objectAtIndex(0).get(), first.get());
    EXPECT_EQ(objectCast<ScriptTestPageWrapper>(wrappers->objectAtIndex(1).get())->uniqueID(), 1);
    EXPECT_EQ(*ScriptTestPageWrapper::uidCounter(), 2);
}

TEST(KRUScriptWrapperTest, MisuseIsReported)
{
    const Ref<ScriptTestPage> page = Ref<ScriptTestPage>::adopt(new ScriptTestPage);
    KRUScriptWrapper::initWithWrappedObject<ScriptTestSiteWrapper>(page.get());
    // The page's wrapper is of another kind.
    EXPECT_THROW(KRUScriptWrapper::initWithWrappedObject<ScriptTestPageWrapper>(page.get()), Exception);
    // An object of the wrong class.
    EXPECT_THROW(KRUScriptWrapper::initWithWrappedObject<ScriptTestPageWrapper>(str(QStringLiteral("x")).get()), Exception);
    EXPECT_THROW(KRUScriptWrapper::wrappedClass(), Exception);
}

TEST(KRUScriptingSupportTest, ColourParameters)
{
    const Ref<Color> red = objectCast<Color>(KRUColorFromColorParam(
        Array::make({ Number::fromInt(65535), Number::fromInt(0), Number::fromInt(0) }).get()));
    ASSERT_TRUE(red);
    EXPECT_FLOAT_EQ(red->redComponent(), 1.0f);
    EXPECT_FLOAT_EQ(red->alphaComponent(), 1.0f);
    const Ref<Color> blue = objectCast<Color>(KRUColorFromColorParam(
        Array::make({ Number::fromInt(0), Number::fromInt(0), Number::fromInt(65535), Number::fromInt(50) }).get()));
    ASSERT_TRUE(blue);
    EXPECT_FLOAT_EQ(blue->blueComponent(), 1.0f);
    EXPECT_FLOAT_EQ(blue->redComponent(), 0.0f);
    EXPECT_FLOAT_EQ(blue->alphaComponent(), 0.5f);
    EXPECT_EQ(blue->colorSpaceName(), Color::calibratedRGB(0, 0, 0)->colorSpaceName());

    const Ref<Color> given = Color::calibratedRGB(0.25f, 0.5f, 0.75f);
    EXPECT_EQ(KRUColorFromColorParam(given.get()).get(), given.get());
    EXPECT_EQ(KRUColorFromColorParam(Null::null()).get(), Null::null());

    const Ref<Object> wrong[] = {
        str(QStringLiteral("red")),
        Array::make({ Number::fromInt(1), Number::fromInt(2) }),
        Array::make({ Number::fromInt(1), Number::fromInt(2), Number::fromInt(3), Number::fromInt(4), Number::fromInt(5) }),
        Array::make({ Number::fromInt(1), str(QStringLiteral("2")), Number::fromInt(3) }),
    };
    for (const Ref<Object>& parameter : wrong) {
        try {
            KRUColorFromColorParam(parameter.get());
            ADD_FAILURE() << "accepted " << parameter->description().toStdString();
        } catch (const Exception& exception) {
            EXPECT_EQ(exception.name(), QStringLiteral("NSInvalidArgumentException"));
            EXPECT_EQ(exception.reason(), QStringLiteral("Problem converting color parameter data."));
        }
    }
    EXPECT_THROW(KRUColorFromColorParam(nullptr), Exception);
}

TEST(KRUScriptingSupportTest, ErrorsAndMissingValues)
{
    const char* reasons[] = { "Incompatible property class returned during object query.",
        "Container object does not support text property.", "Problem converting color parameter data." };
    for (int code = 0; code < 3; ++code) {
        try {
            KRUThrowScriptError(code);
            ADD_FAILURE() << code;
        } catch (const Exception& exception) {
            EXPECT_EQ(exception.reason(), QString::fromLatin1(reasons[code]));
        }
    }
    EXPECT_NO_THROW(KRUThrowScriptError(3));
    EXPECT_NO_THROW(KRUThrowScriptError(-1));

    EXPECT_EQ(KRUIntForNilValue(nullptr), 0);
    EXPECT_EQ(KRUIntForNilValue(Number::fromInt(42).get()), 42);
    EXPECT_EQ(KRUIntForNilValue(str(QStringLiteral("17")).get()), 17);
    EXPECT_EQ(KRUFloatForNilValue(nullptr), 0.0f);
    EXPECT_EQ(KRUFloatForNilValue(Number::fromDouble(2.5).get()), 2.5f);
    EXPECT_EQ(objectCast<String>(KRUStringForNilValue(nullptr))->string(), QStringLiteral(""));
    EXPECT_EQ(KRUColorForNilValue(nullptr).get(), Null::null());
}

TEST(KRUScriptingSupportTest, PostsTheChangedNotificationWithTheKeyAndValue)
{
    Ref<Notification> received;
    const Ref<Object> page = str(QStringLiteral("page"));
    {
        const NotificationToken token = NotificationCenter::defaultCenter().addObserver(KRUScriptChangedUINotification,
            page.get(), [&received](Notification& notification) { received = Ref<Notification>::retain(&notification); });
        KRUPostScriptChangedUINotification(page.get(), Number::fromInt(3).get(), QStringLiteral("width"));
    }
    ASSERT_TRUE(received);
    EXPECT_EQ(received->sender(), page.get());
    const auto* value = objectCast<Number>(received->userInfo()->objectForKey(QStringLiteral("width")).get());
    ASSERT_TRUE(value);
    EXPECT_EQ(value->intValue(), 3);
}

TEST(KRUScriptingSupportTest, ExecutesAHandlerThroughAHandlerCallEventToThisProcess)
{
    QString calledName;
    QString firstItem;
    const Ref<CompiledScript> script = CompiledScript::createWithHandler(QStringLiteral("Test"),
        [&](const EventDescriptor& event, Ref<Dictionary>* error) -> Ref<EventDescriptor> {
            EXPECT_EQ(event.eventClass(), ScriptEvent::HandlerCallClass);
            EXPECT_EQ(event.eventID(), ScriptEvent::HandlerCallID);
            EXPECT_EQ(event.returnID(), -1);
            EXPECT_EQ(event.transactionID(), 0);
            EXPECT_EQ(event.target()->descriptorType(), fourCharCode("psn "));
            EXPECT_EQ(event.target()->data(), QByteArray("\0\0\0\0\2\0\0\0", 8));
            const EventDescriptor* name = event.paramDescriptorForKeyword(ScriptEvent::HandlerNameKeyword);
            EXPECT_EQ(name->descriptorType(), DescriptorTypeCode::Text);
            calledName = name->stringValue();
            if (const EventDescriptor* direct = event.paramDescriptorForKeyword(EventKeyword::DirectObject))
                firstItem = direct->descriptorAtIndex(1)->stringValue();
            if (calledName == QLatin1String("fail")) {
                *error = Dictionary::make({ { str(ScriptEvent::ErrorNumber), Number::fromInt(-1728) } });
                return {};
            }
            return EventDescriptor::descriptorWithBoolean(true);
        });
    const Ref<EventDescriptor> list = EventDescriptor::listDescriptor();
    list->insertDescriptor(EventDescriptor::descriptorWithString(QStringLiteral("Ann <ann@example.org>")).get(), 1);
    Ref<Dictionary> error;
    const Ref<EventDescriptor> result = KRUExecuteVantorScript(*script, QStringLiteral("send_mail"), list.get(), &error);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->booleanValue());
    EXPECT_FALSE(error);
    EXPECT_EQ(calledName, QStringLiteral("send_mail"));
    EXPECT_EQ(firstItem, QStringLiteral("Ann <ann@example.org>"));

    testsupport::CapturedLog log;
    EXPECT_FALSE(KRUExecuteVantorScript(*script, QStringLiteral("fail"), nullptr, &error));
    ASSERT_TRUE(error);
    ASSERT_EQ(log.messages().size(), 2);
    EXPECT_TRUE(log.messages().at(0).endsWith(QStringLiteral("Error while executing callback script: (-1728)")));
}
