#include "KRUNilReceiver.h"

#include "KRUMethodSignature.h"

#include "MethodSignature.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::CapturedLog;

namespace {

/// A class whose methods answer values of many types (boxed, as every method does).
const Class& valueClass()
{
    static const Class* cls = [] {
        auto* record = new Class("KRUNilReceiverTestValues", &Object::staticClass());
        const struct {
            const char* selector;
            const char* returnType;
        } methods[] = {
            {"kruTestArea", "d"},
            {"kruTestWidth", "f"},
            {"kruTestFrame", "{_NSRect={_NSPoint=ff}{_NSSize=ff}}"},
            {"kruTestAnonymous", "{=ii}"},
            {"kruTestOpaque", "{Opaque}"},
            {"kruTestVariant", "(Variant=if)"},
            {"kruTestAnyUnion", "(=if)"},
            {"kruTestBytes", "[4c]"},
            {"kruTestCount", "q"},
            {"kruTestFlag", "c"},
            {"kruTestName", "@"},
        };
        for (const auto& method : methods) {
            record->addMethod(Selector(method.selector),
                              [](Object&, const Arguments&) -> Ref<Object> { return str(u"value"_s); });
            MethodSignature::setReturnType(*record, Selector(method.selector), method.returnType);
        }
        return record;
    }();
    return *cls;
}

/// A subclass defines nothing of its own: the guess comes from what it inherits.
const Class& subclass()
{
    static const Class cls("KRUNilReceiverTestSubclass", &valueClass());
    return cls;
}

class InstalledNilReceiver {
public:
    InstalledNilReceiver() : receiver(KRUNilReceiver::_krunr_new()) { subclass(); } // the classes guesses come from
    ~InstalledNilReceiver() { receiver->_krunr_free(); }
    Ref<KRUNilReceiver> receiver;
};

/// The report lines of sending the selector to nil.
QStringList reportsOfMessageToNil(const char* selector)
{
    CapturedLog log;
    EXPECT_FALSE(performSelector(nullptr, Selector(selector)));
    QStringList reports = log.messages();
    reports.removeAll(u"KRUNilReceiver: someone is expecting a meaningful value from a nil object."_s);
    reports.removeAll(u"KRUNilReceiver: break on _krunr_reportSelector:returnType:classMethod: to find the guilty caller."_s);
    return reports;
}

} // namespace

TEST(KRUNilReceiverTest, ReportsMessagesWhoseAnswerNilCannotGive)
{
    ASSERT_TRUE(subclass().instancesRespondTo(Selector("kruTestArea")));
    InstalledNilReceiver installed;
    struct Case {
        const char* selector;
        const char* report; // null: nothing reported
    } cases[] = {
        {"kruTestArea", "KRUNilReceiver: -(double)[nil kruTestArea]"},
        {"kruTestWidth", "KRUNilReceiver: -(float)[nil kruTestWidth]"},
        {"kruTestFrame", "KRUNilReceiver: -(_NSRect)[nil kruTestFrame]"},
        {"kruTestAnonymous", "KRUNilReceiver: -(struct)[nil kruTestAnonymous]"},
        {"kruTestOpaque", "KRUNilReceiver: -(struct)[nil kruTestOpaque]"},
        {"kruTestVariant", "KRUNilReceiver: -(Variant)[nil kruTestVariant]"},
        {"kruTestAnyUnion", "KRUNilReceiver: -(union)[nil kruTestAnyUnion]"},
        {"kruTestBytes", "KRUNilReceiver: -(array)[nil kruTestBytes]"},
        {"kruTestCount", "KRUNilReceiver: -(long long)[nil kruTestCount]"},
        {"kruTestFlag", nullptr},
        {"kruTestName", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        const QStringList expected = c.report ? QStringList{QString::fromUtf8(c.report)} : QStringList{};
        EXPECT_EQ(reportsOfMessageToNil(c.selector), expected);
        EXPECT_EQ(reportsOfMessageToNil(c.selector), expected); // the kept guess answers alike
    }
}

TEST(KRUNilReceiverTest, ASelectorNobodyImplementsIsReportedEveryTime)
{
    InstalledNilReceiver installed;
    const QStringList expected = {u"KRUNilReceiver: message 'kruTestNowhere' not implemented anywhere"_s};
    EXPECT_EQ(reportsOfMessageToNil("kruTestNowhere"), expected);
    EXPECT_EQ(reportsOfMessageToNil("kruTestNowhere"), expected);
    EXPECT_FALSE(installed.receiver->_krunr_signature(Selector("kruTestNowhere")));

    // Without a guess, the signature is that of description: an object and no arguments.
    const Ref<MethodSignature> signature = installed.receiver->methodSignatureForSelector(Selector("kruTestNowhere"));
    EXPECT_EQ(signature->methodReturnType(), QByteArray("@"));
    EXPECT_EQ(signature->numberOfArguments(), 2); // the receiver and the selector, as the run-time counts
    EXPECT_EQ(installed.receiver->methodSignatureForSelector(Selector("kruTestArea"))->methodReturnType(),
              QByteArray("d"));

    CapturedLog log;
    installed.receiver->doesNotRecognizeSelector(Selector("kruTestNowhere"));
    EXPECT_EQ(log.messages(), QStringList{u"KRUNilReceiver: received doesNotRecognizeSelector: for 'kruTestNowhere'"_s});
}

TEST(KRUNilReceiverTest, FreeingPutsBackThePreviousReceiver)
{
    QStringList heard;
    const NilReceiverHook before = setNilReceiverHook([&heard](Selector selector) { heard << selector.name(); });
    {
        InstalledNilReceiver installed;
        EXPECT_EQ(reportsOfMessageToNil("kruTestArea"), QStringList{u"KRUNilReceiver: -(double)[nil kruTestArea]"_s});
        EXPECT_TRUE(heard.isEmpty());
    }
    EXPECT_TRUE(reportsOfMessageToNil("kruTestArea").isEmpty());
    EXPECT_EQ(heard, QStringList{u"kruTestArea"_s});
    setNilReceiverHook(before);
}

TEST(KRUNilReceiverTest, ClassImplementsSelectorWalksSuperclasses)
{
    EXPECT_TRUE(ClassImplementsSelector(subclass(), Selector("kruTestArea"), false));
    EXPECT_FALSE(ClassImplementsSelector(subclass(), Selector("kruTestNowhere"), false));
    EXPECT_FALSE(ClassImplementsSelector(subclass(), Selector("kruTestArea"), true));
    const Ref<KRUMethodSignature> guess = GuessMessageSignatureFromSelector_Merlin(Selector("kruTestFrame"));
    ASSERT_TRUE(guess);
    EXPECT_FALSE(guess->isClassMethod());
    EXPECT_EQ(guess->nsMethodSignature()->methodReturnType(), QByteArray("{_NSRect={_NSPoint=ff}{_NSSize=ff}}"));
}
