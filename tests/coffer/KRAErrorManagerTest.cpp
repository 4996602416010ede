#include "CofferTestSupport.h"

#include "FullAddressWithInnerAddressString.h"
#include "KRAError.h"
#include "KRAErrorHandler.h"
#include "KRAErrorHandlerStackFrame.h"
#include "KRAErrorManager.h"
#include "KRAErrorWrapper.h"
#include "KRAUIDNamespace.h"
#include "KRAUniqueErrorHandler.h"

#include "TestSupport.h"

#include "Array.h"
#include "Dictionary.h"
#include "Error.h"
#include "Exception.h"
#include "String.h"

#include <gtest/gtest.h>

using namespace coffertest;

namespace {

QStringList names(const Ref<Array>& errors)
{
    QStringList result;
    for (const Ref<Object>& error : *errors)
        result.append(objectCast<KRAError>(error.get())->name());
    return result;
}

Ref<KRAError> error(const char* name)
{
    return KRAError::errorWithName(QString::fromUtf8(name), QStringLiteral("description"), 0);
}

class ReplacingHandler : public Object, public KRAErrorHandler {
public:
    Ref<KRAError> handleError(KRAError*) override { return error("replacement"); }

protected:
    ~ReplacingHandler() override = default;
};

class FinishRecorder : public Object, public KRAErrorHandler {
public:
    explicit FinishRecorder(QStringList* finished, QString name) : m_finished(finished), m_name(std::move(name)) {}
    Ref<KRAError> handleError(KRAError* e) override { return Ref<KRAError>::retain(e); }
    void finishProcessingWithListener(KRAErrorReportListener&) override { m_finished->append(m_name); }

private:
    QStringList* m_finished;
    QString m_name;

protected:
    ~FinishRecorder() override = default;
};

TEST(KRAErrorManagerTest, UniqueHandlerPassesEqualErrorsOnceWhenPopped)
{
    Ref<KRAErrorManager> manager = KRAErrorManager::make();
    KRAErrorHandlerStackFrame* outer = manager->pushStackFrame();
    KRAErrorHandlerStackFrame* inner = manager->pushStackFrame();
    manager->setTopErrorHandler(KRAUniqueErrorHandler::make());
    manager->reportError(error("same").get());
    manager->reportError(error("same").get());
    manager->reportError(error("other").get());
    EXPECT_EQ(manager->errors()->count(), 0u);
    manager->popStackFrame(inner, nullptr);
    EXPECT_EQ(outer->errors().size(), 2u);
    EXPECT_EQ(names(manager->errors()), QStringList({"same", "other"}));
}

TEST(KRAErrorManagerTest, ReplacementTravelsDown)
{
    Ref<KRAErrorManager> manager = KRAErrorManager::make();
    KRAErrorHandlerStackFrame* outer = manager->pushStackFrame();
    manager->pushStackFrame();
    manager->setTopErrorHandler(makeRef<ReplacingHandler>());
    manager->reportError(error("original").get());
    ASSERT_EQ(outer->errors().size(), 1u);
    EXPECT_EQ(outer->errors()[0]->name(), QStringLiteral("replacement"));
    EXPECT_EQ(names(manager->errors()), QStringList({"replacement"}));
}

TEST(KRAErrorManagerTest, PoppingAnOuterFrameFinishesInnerOnesFirst)
{
    QStringList finished;
    Ref<KRAErrorManager> manager = KRAErrorManager::make();
    KRAErrorHandlerStackFrame* outer = manager->pushStackFrame();
    manager->setTopErrorHandler(makeRef<FinishRecorder>(&finished, QStringLiteral("outer")));
    manager->pushStackFrame();
    manager->setTopErrorHandler(makeRef<FinishRecorder>(&finished, QStringLiteral("inner")));
    manager->popStackFrame(outer, nullptr);
    EXPECT_EQ(finished, QStringList({"inner", "outer"}));
    EXPECT_EQ(manager->stackDepth(), 0u);
}

TEST(KRAErrorManagerTest, ErrorsOfAnObjectAreRepostedWhereItIsReachedAgain)
{
    Ref<KRAErrorManager> manager = KRAErrorManager::make();
    Ref<TestItem> object = TestItem::make();
    KRAErrorHandlerStackFrame* decoding = manager->pushStackFrame();
    manager->reportError(error("while decoding").get());
    manager->popStackFrame(decoding, object.get());
    KRAErrorHandlerStackFrame* reference = manager->pushStackFrame();
    manager->repostErrorsForObject(object.get());
    EXPECT_EQ(reference->errors().size(), 1u);
    EXPECT_EQ(manager->errors()->count(), 2u);
}

TEST(KRAErrorManagerTest, FramesNotOnTheStackAreReported)
{
    Ref<KRAErrorManager> manager = KRAErrorManager::make();
    manager->pushStackFrame();
    Ref<KRAErrorManager> other = KRAErrorManager::make();
    KRAErrorHandlerStackFrame* stranger = other->pushStackFrame();
    EXPECT_THROW(manager->popStackFrame(stranger, nullptr), Exception);
    EXPECT_EQ(manager->stackDepth(), 0u);
    EXPECT_THROW(manager->setTopErrorHandler(KRAUniqueErrorHandler::make()), Exception);
}

TEST(KRAErrorTest, EqualityIgnoresAffectedObjectsAndWrappersCompareTheirRoots)
{
    Ref<KRAError> a = KRAError::errorWithName(QStringLiteral("n"), QStringLiteral("d"), 1, nullptr, QStringLiteral("c"));
    Ref<KRAError> b = KRAError::errorWithName(QStringLiteral("n"), QStringLiteral("d"), 1, str(QStringLiteral("info")),
                                              QStringLiteral("c"));
    b->addAffectedObjectID(QStringLiteral("x-0"));
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(KRAError::errorWithName(QStringLiteral("n"), QStringLiteral("d"), 0, nullptr,
                                                    QStringLiteral("c")).get()));
    Ref<KRAErrorWrapper> wrapA = KRAErrorWrapper::make(a);
    EXPECT_TRUE(wrapA->isEqual(KRAErrorWrapper::make(b).get()));
    EXPECT_EQ(wrapA->name(), QStringLiteral("n"));
    wrapA->setDescription(QStringLiteral("changed"));
    EXPECT_EQ(a->description(), QStringLiteral("changed"));

    Ref<KRANeedNewVersionError> newer = KRANeedNewVersionError::make();
    EXPECT_EQ(newer->severity(), 100);
    EXPECT_EQ(newer->description(), QStringLiteral("Need a newer version of Lorvik to open this document"));
}

TEST(KRAErrorTest, PlatformErrorCarriesTheErrorItself)
{
    Ref<KRAError> e = error("Broken");
    Ref<Error> platform = e->nsErrorWithDomain(QStringLiteral("Domain"));
    EXPECT_EQ(platform->code(), 0);
    EXPECT_EQ(platform->localizedDescription(), QStringLiteral("Broken"));
    EXPECT_EQ(platform->localizedRecoverySuggestion(), QStringLiteral("description"));
    EXPECT_EQ(platform->userInfo()->objectForKey(KRAFatalErrorForNSErrorKey).get(), e.get());
}

class Container : public Object, public FullAddressWithInnerAddressString {
public:
    Ref<Object> part = TestItem::make(QStringLiteral("part"));
    Ref<Object> fullAddressWithInnerAddressString(const QString& inner, KRAUIDNamespace&) override
    {
        return inner == QStringLiteral("p1") ? part : nullptr;
    }

protected:
    ~Container() override = default;
};

TEST(KRAErrorTest, AffectedIdentifiersResolveThroughTheNamespace)
{
    ensureArchiving();
    Ref<KRAUIDNamespace> ns = KRAUIDNamespace::make();
    Ref<Container> container = makeRef<Container>();
    Ref<TestItem> plain = TestItem::make();
    ns->registerName("box-0", container.get(), false);
    ns->registerName("plain-0", plain.get(), false);
    Ref<KRAError> e = error("affected");
    e->setAffectedObjectIDs({QStringLiteral("box-0#p1"), QStringLiteral("plain-0"), QStringLiteral("gone-0"),
                             QStringLiteral("plain-0#p1")});
    KRAError::resolveAffectedObjectIDsInErrors(*Array::make({e, str(QStringLiteral("not an error"))}), *ns);
    EXPECT_TRUE(e->isResolved());
    Ref<Array> affected = e->affectedObjects();
    ASSERT_TRUE(affected);
    ASSERT_EQ(affected->count(), 2u);
    EXPECT_EQ(affected->objectAtIndex(0).get(), container->part.get());
    EXPECT_EQ(affected->objectAtIndex(1).get(), plain.get());
}

} // namespace
