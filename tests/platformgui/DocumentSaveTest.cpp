#include "Document.h"

#include "Error.h"
#include "Window.h"
#include "WindowController.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray documentSaveTestRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Writes its contents as one file, or fails; keeps a backup when asked.
class DocumentSaveTestDocument : public Document {
    TV_OBJECT(DocumentSaveTestDocument)
public:
    bool writeToURL(const QString& path, const QString&, Ref<Error>* error) override
    {
        writtenPaths.push_back(path);
        if (fail) {
            if (error)
                *error = Error::create(ErrorDomain::POSIX, 28);
            return false;
        }
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }
    bool keepBackupFile() const override { return backup; }

    QByteArray contents = "new";
    bool fail = false;
    bool backup = false;
    std::vector<QString> writtenPaths;

protected:
    ~DocumentSaveTestDocument() override = default;
};

TV_DEFINE_CLASS(DocumentSaveTestDocument, Document)

} // namespace

TEST(DocumentSaveTest, TheSafeSaveReplacesTheFileOnlyOnceTheNewOneIsWritten)
{
    struct Case {
        const char* name;
        bool fail;
        bool backup;
        QByteArray atDestination;
        QStringList entries;
    };
    const Case cases[] = {
        {"written", false, false, "new", {QStringLiteral("Site.sites2")}},
        {"written with a backup", false, true, "new", {QStringLiteral("Site.sites2"), QStringLiteral("Site.sites2~")}},
        {"write failed", true, false, "old", {QStringLiteral("Site.sites2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString destination = folder.filePath(QStringLiteral("Site.sites2"));
        {
            QFile old(destination);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        Ref<DocumentSaveTestDocument> document = makeRef<DocumentSaveTestDocument>();
        document->fail = c.fail;
        document->backup = c.backup;
        Ref<Error> error;
        EXPECT_EQ(document->writeSafelyToURL(destination, QStringLiteral("Sites"), SaveOperation::Save, &error), !c.fail);
        EXPECT_EQ(bool(error), c.fail);
        ASSERT_EQ(document->writtenPaths.size(), 1u);
        EXPECT_NE(document->writtenPaths[0], destination);
        EXPECT_EQ(documentSaveTestRead(destination), c.atDestination);
        if (c.backup)
            EXPECT_EQ(documentSaveTestRead(destination + QLatin1Char('~')), QByteArray("old"));
        // The private folder of the write is gone either way.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), c.entries);
    }
}

TEST(DocumentSaveTest, TheChangeCountMarksTheWindowsEdited)
{
    Ref<Document> document = Document::create();
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 100, 100), WindowStyle::Titled);
    document->addWindowController(WindowController::create(window.get()).get());
    document->updateChangeCount(ChangeType::Done);
    document->updateChangeCount(ChangeType::Done);
    EXPECT_TRUE(window->isDocumentEdited());
    document->updateChangeCount(ChangeType::Undone);
    EXPECT_TRUE(document->isDocumentEdited());
    document->updateChangeCount(ChangeType::Undone);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(window->isDocumentEdited());
    document->updateChangeCount(ChangeType::Done);
    document->updateChangeCount(ChangeType::Cleared);
    EXPECT_FALSE(window->isDocumentEdited());
}
