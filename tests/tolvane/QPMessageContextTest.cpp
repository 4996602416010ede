#include "QPMessageContext.h"
#include "QPMessageException.h"

#include "KRAError.h"
#include "KRULog.h"
#include "Dictionary.h"
#include "UserDefaults.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "String.h"
#include "Thread.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <thread>

namespace {

class Named : public Object, public QPIdentifiedObject {
    TV_OBJECT(Named)
public:
    static Ref<Named> make(const QString& identifier) { return Ref<Named>::adopt(new Named(identifier)); }
    QString identifier() const override { return m_identifier; }
    QString description() const override { return QStringLiteral("<") + m_identifier + QStringLiteral(">"); }

private:
    explicit Named(QString identifier) : m_identifier(std::move(identifier)) {}
    QString m_identifier;

protected:
    ~Named() override = default;
};
TV_DEFINE_CLASS(Named, Object)

const QPMessageType& fileMessage()
{
    static const QPMessageType type(QStringLiteral("The file %@ is missing."));
    return type;
}

QStringList affectedTexts(const QPMessageEntry& entry)
{
    QStringList texts;
    if (!entry.affectedObjects())
        return texts;
    for (const Ref<Object>& object : *entry.affectedObjects())
        texts.append(object->description());
    return texts;
}

class QPMessageContextTest : public ::testing::Test {
protected:
    void SetUp() override { QPMessageContext::createContextForCurrentThread(); }
    void TearDown() override { QPMessageContext::removeContextForCurrentThread(); }
};

TEST_F(QPMessageContextTest, EqualReportsMergeWithCountAndObjectsInOrder)
{
    const Ref<String> name = String::make(QStringLiteral("a.png"));
    QPMessageContext::reportObjectWithWarning(Named::make(QStringLiteral("first")), &fileMessage(), name);
    QPMessageContext::reportObjectWithWarning(Named::make(QStringLiteral("second")), &fileMessage(), name);
    ASSERT_EQ(QPMessageContext::getWarningCount(), 1);
    const Ref<QPMessageEntry> entry = QPMessageContext::getWarning(0);
    EXPECT_EQ(entry->getCount(), 2);
    EXPECT_EQ(entry->getMessageTag(), fileMessage().tag);
    EXPECT_EQ(entry->description(), QStringLiteral("The file a.png is missing. (2x)"));
    EXPECT_EQ(affectedTexts(*entry), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(entry->getParameterCount(), 1);
    EXPECT_EQ(entry->getParameter(0), QStringLiteral("a.png"));
    EXPECT_TRUE(entry->getParameter(1).isNull());

    QPMessageContext::reportWarning(&fileMessage(), String::make(QStringLiteral("b.png")));
    EXPECT_EQ(QPMessageContext::getWarningCount(), 2);
    EXPECT_EQ(QPMessageContext::getWarning(1)->description(), QStringLiteral("The file b.png is missing."));
    EXPECT_THROW(QPMessageContext::getWarning(2), Exception);
}

TEST_F(QPMessageContextTest, ParametersAreTheLeadingObjectArguments)
{
    const QPMessageType numberFirst(QStringLiteral("%d pages of %@"));
    const QPMessageType twoObjects(QStringLiteral("100%% of %@ and %@, %d times"));
    const Ref<QPMessageEntry> none = QPMessageEntry::create(numberFirst.tag, nullptr, numberFirst.text,
                                                            {FormatArgument(3), FormatArgument(String::make(QStringLiteral("x")))});
    EXPECT_EQ(none->getMessageText(), QStringLiteral("3 pages of x"));
    EXPECT_EQ(none->getParameterCount(), 0);
    const Ref<QPMessageEntry> two = QPMessageEntry::create(
        twoObjects.tag, nullptr, twoObjects.text,
        {FormatArgument(String::make(QStringLiteral("x"))), FormatArgument(nullptr), FormatArgument(4)});
    EXPECT_EQ(two->getMessageText(), QStringLiteral("100% of x and (null), 4 times"));
    ASSERT_EQ(two->getParameterCount(), 2);
    EXPECT_EQ(two->getParameter(0), QStringLiteral("x"));
    EXPECT_EQ(two->getParameter(1), QStringLiteral("(null)"));
    EXPECT_TRUE(none->affectedObjects().isNull());
}

TEST_F(QPMessageContextTest, ErrorsNameNoObjectAndWarningsNameTheCurrentOne)
{
    QPMessageContext::pushCurrentObject(Named::make(QStringLiteral("shape-1")));
    QPMessageContext::reportError(&fileMessage(), String::make(QStringLiteral("c")));
    QPMessageContext::reportWarning(&fileMessage(), String::make(QStringLiteral("c")));
    QPMessageContext::pushCurrentObject(nullptr);
    QPMessageContext::reportWarning(&fileMessage(), String::make(QStringLiteral("d")));
    ASSERT_EQ(QPMessageContext::getErrorCount(), 1);
    EXPECT_TRUE(QPMessageContext::getError(0)->affectedObjects().isNull());
    ASSERT_EQ(QPMessageContext::getWarningCount(), 2);
    EXPECT_EQ(affectedTexts(*QPMessageContext::getWarning(0)), QStringList{QStringLiteral("shape-1")});
    EXPECT_TRUE(QPMessageContext::getWarning(1)->affectedObjects().isNull());

    const Ref<Array> errors = QPMessageContext::errorsUsingName(QStringLiteral("Export Warning"));
    const Ref<Array> warnings = QPMessageContext::warningsUsingName(QStringLiteral("Export Warning"));
    ASSERT_EQ(errors->count(), 1u);
    ASSERT_EQ(warnings->count(), 2u);
    const Ref<KRAError> error = errors->objectAtIndexAs<KRAError>(0);
    EXPECT_EQ(error->severity(), 100);
    EXPECT_EQ(error->description(), QStringLiteral("The file c is missing."));
    EXPECT_TRUE(error->affectedObjectIDs().isEmpty());
    EXPECT_EQ(objectCast<Number>(error->otherInfo())->intValue(), fileMessage().tag);
    const Ref<KRAError> warning = warnings->objectAtIndexAs<KRAError>(0);
    EXPECT_EQ(warning->name(), QStringLiteral("Export Warning"));
    EXPECT_EQ(warning->severity(), 0);
    EXPECT_EQ(warning->affectedObjectIDs(), QStringList{QStringLiteral("shape-1")});
}

TEST(QPMessageContextWithout, ThreadWithoutContextDropsReports)
{
    std::thread([] {
        QPMessageContext::reportWarning(&fileMessage(), String::make(QStringLiteral("x")));
        QPMessageContext::reportError(&fileMessage(), String::make(QStringLiteral("x")));
        QPMessageContext::pushCurrentObject(Named::make(QStringLiteral("n")));
        EXPECT_EQ(QPMessageContext::getWarningCount(), 0);
        EXPECT_EQ(QPMessageContext::getErrorCount(), 0);
        EXPECT_TRUE(QPMessageContext::getWarning(0).isNull());
        EXPECT_TRUE(QPMessageContext::pushCurrentPlaceholder().isNull());
        EXPECT_TRUE(QPMessageContext::currentObjectOrPlaceholder().isNull());
        EXPECT_EQ(QPMessageContext::saveObjectStack(), 0u);
    }).join();
}

TEST_F(QPMessageContextTest, ContextLivesInTheThreadDictionaryAndIsReplacedByCreation)
{
    EXPECT_EQ(Thread::current()->threadDictionary().objectForKey(QStringLiteral("QPMessageContext Instance")).get(),
              QPMessageContext::contextForCurrentThread().get());
    QPMessageContext::reportError(&fileMessage(), String::make(QStringLiteral("x")));
    QPMessageContext::createContextForCurrentThread();
    EXPECT_EQ(QPMessageContext::getErrorCount(), 0);
    QPMessageContext::removeContextForCurrentThread();
    QPMessageContext::reportError(&fileMessage(), String::make(QStringLiteral("x")));
    EXPECT_EQ(QPMessageContext::getErrorCount(), 0);
}

TEST_F(QPMessageContextTest, PlaceholdersResolveAtTheEnd)
{
    struct Case {
        const char* name;
        int resolution; // 0 nothing, 1 an object, 2 the unremovable marker
        int warningsLeft;
        QStringList affected;
    };
    const Case cases[] = {
        {"no object", 0, 0, {}},
        {"an object", 1, 1, {QStringLiteral("image-7")}},
        {"unremovable", 2, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPMessageContext::createContextForCurrentThread();
        const Ref<Number> key = QPMessageContext::pushCurrentPlaceholder();
        ASSERT_TRUE(key);
        QPMessageContext::reportWarning(&fileMessage(), String::make(QStringLiteral("p")));
        EXPECT_EQ(affectedTexts(*QPMessageContext::getWarning(0)), QStringList{key->description()});
        const Ref<Object> resolution = c.resolution == 0   ? Ref<Object>()
                                       : c.resolution == 1 ? Ref<Object>(Named::make(QStringLiteral("image-7")))
                                                           : QPMessageContextUnremovableMarker();
        QPMessageContext::popCurrentPlaceholder(resolution);
        QPMessageContext::replacePlaceholdersWithObjects();
        ASSERT_EQ(QPMessageContext::getWarningCount(), c.warningsLeft);
        if (c.warningsLeft > 0) {
            EXPECT_EQ(affectedTexts(*QPMessageContext::getWarning(0)), c.affected);
        }
    }
}

TEST_F(QPMessageContextTest, UnusedPlaceholderLeavesNoTraceAndRestoreUnwindsTheStack)
{
    QPMessageContext::reportWarning(&fileMessage(), String::make(QStringLiteral("q")));
    const std::uint32_t depth = QPMessageContext::saveObjectStack();
    QPMessageContext::pushCurrentObject(Named::make(QStringLiteral("group")));
    const Ref<Number> key = QPMessageContext::pushCurrentPlaceholder();
    QPMessageContext::reportWarning(&fileMessage(), String::make(QStringLiteral("r")));
    EXPECT_EQ(QPMessageContext::saveObjectStack(), depth + 2);
    QPMessageContext::restoreObjectStack(depth);
    EXPECT_EQ(QPMessageContext::saveObjectStack(), depth);
    EXPECT_TRUE(QPMessageContext::currentObjectOrPlaceholder().isNull());
    // The used placeholder resolved to no object while unwinding, so its warning goes.
    QPMessageContext::replacePlaceholdersWithObjects();
    ASSERT_EQ(QPMessageContext::getWarningCount(), 1);
    EXPECT_EQ(QPMessageContext::getWarning(0)->getMessageText(), QStringLiteral("The file q is missing."));

    // A placeholder no warning used is not recorded: resolving later changes nothing.
    QPMessageContext::pushCurrentPlaceholder();
    QPMessageContext::popCurrentPlaceholder(Named::make(QStringLiteral("unused")));
    QPMessageContext::setObjectForPlaceholder(nullptr, Number::fromInt(-5));
    QPMessageContext::replacePlaceholdersWithObjects();
    EXPECT_EQ(QPMessageContext::getWarningCount(), 1);
}

TEST_F(QPMessageContextTest, ExceptionsBecomeEntries)
{
    QPMessageContext::pushCurrentObject(Named::make(QStringLiteral("table-2")));
    try {
        QPMessageException::raise(&fileMessage(), String::make(QStringLiteral("e.txt")));
    } catch (const QPMessageException& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("QPMessageException"));
        EXPECT_TRUE(exception.reason().isEmpty());
        EXPECT_EQ(exception.description(), QStringLiteral("QPMessageException: The file e.txt is missing."));
        QPMessageContext::reportWarningException(exception);
        // The exception's own entry gains the affected object.
        EXPECT_EQ(affectedTexts(*exception.getEntry()), QStringList{QStringLiteral("table-2")});
        EXPECT_EQ(QPMessageContext::getWarning(0).get(), exception.getEntry().get());
    }
    QPMessageContext::reportErrorException(Exception(ExceptionName::Malloc, QStringLiteral("gone")));
    QPMessageContext::reportErrorException(Exception(ExceptionName::Range, QStringLiteral("index 9")));
    QPMessageContext::reportErrorException(
        QPMessageException::exceptionWithUntaggedMessage(QStringLiteral("%d left"), 3));
    ASSERT_EQ(QPMessageContext::getErrorCount(), 3);
    EXPECT_EQ(QPMessageContext::getError(0)->getMessageTag(), kQPMessageOutOfMemory->tag);
    EXPECT_EQ(QPMessageContext::getError(0)->getMessageText(), QStringLiteral("Out of memory."));
    EXPECT_EQ(QPMessageContext::getError(1)->getMessageText(), QStringLiteral("An unknown error occurred."));
    EXPECT_EQ(QPMessageContext::getError(2)->getMessageTag(), -1);
    EXPECT_EQ(QPMessageContext::getError(2)->getMessageText(), QStringLiteral("3 left"));
}

TEST(QPCheckedCastTest, AnswersTheObjectOrRaisesUnexpectedObject)
{
    const Ref<Object> named = Named::make(QStringLiteral("n"));
    EXPECT_EQ(QPCheckedCast<Named>(named).get(), named.get());
    for (const Ref<Object>& wrong : {Ref<Object>(), Ref<Object>(String::make(QStringLiteral("s")))}) {
        try {
            QPCheckedCast<Named>(wrong);
            ADD_FAILURE() << "no exception";
        } catch (const QPMessageException& exception) {
            EXPECT_EQ(exception.name(), QStringLiteral("QPMessageException"));
            EXPECT_EQ(exception.getEntry()->getMessageTag(), kQPMessageUnexpectedObject->tag);
            EXPECT_EQ(exception.getEntry()->getMessageText(),
                      QString::fromUtf8("An unexpected object couldn\u2019t be translated."));
        }
    }
}

TEST(QPCommonMessagesTest, TwentyFourMessagesInOrderWithTheTableTexts)
{
    QPEnsureCommonMessages();
    const QPTaggedMessageStructure* inOrder[] = {
        kQPMessageOutOfMemory, kQPMessageUnknownError, kQPMessageUnknownErrorWithReason, kQPMessageFileNotFound,
        kQPMessageCannotCreateFile, kQPMessageInvalidFileFormat, kQPMessageUnexpectedObject,
        kQPMessageResourceNotLoaded, kQPMessageFontStylePropertiesLost, kQPMessageFontNotConverted,
        kQPMessageFileLinksRemoved, kQPMessageIncompatibleMedia, kQPMessageMediaNotConverted,
        kQPMessageImageNotImported, kQPMessageMetafileIllFormed, kQPMessageZlibFailed, kQPMessageExportOutOfMemory,
        kQPMessageVerticalTextConverted, kQPMessageImageCorrupt, kQPMessageNamedImageCorrupt,
        kQPMessageMovieContentMissing, kQPMessageFormulaProcessorError, kQPMessageColorReplacedWithWhite,
        kQPMessageDocumentEncrypted};
    for (std::size_t i = 1; i < std::size(inOrder); ++i)
        EXPECT_EQ(inOrder[i]->tag, inOrder[i - 1]->tag + 1) << i;
    EXPECT_EQ(kQPMessageFileNotFound->text, QString::fromUtf8("The file \u201C%@\u201D couldn\u2019t be found."));
    EXPECT_EQ(kQPMessageCannotCreateFile->text,
              QString::fromUtf8("Can\u2019t create the file \u201C%@.\u201D The disk may be damaged or full, or you "
                                "may not have sufficient access privileges."));
    // Every key has its entry: no text still shows an escape.
    for (const QPTaggedMessageStructure* message : inOrder)
        EXPECT_FALSE(message->text.contains(QStringLiteral("\\U"))) << message->text.toStdString();
}

TEST(QPMessageEntryTest, LogsItsDescriptionUpToWarningLevel)
{
    const Ref<QPMessageEntry> entry =
        QPMessageEntry::create(-1, nullptr, QStringLiteral("100%% done"), {});
    entry->mergeEntries(*entry);
    // Let warnings through for the length of the test; informational messages stay out.
    const QString domain = QStringLiteral("QPMessageEntryTest");
    UserDefaults::standard().setVolatileDomain(
        *Dictionary::make({{String::make(KRULOG_LEVEL), Number::fromInt(100)}}), domain);
    KRUResetLogLevelCache();
    testsupport::CapturedLog log;
    entry->logWithLevel(100);
    entry->logWithLevel(10);
    UserDefaults::standard().removeVolatileDomain(domain);
    KRUResetLogLevelCache();
    const QStringList messages = log.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).endsWith(QStringLiteral("100% done (2x)"))) << messages.at(0).toStdString();
}

} // namespace
