#pragma once

// Small model classes and helpers that the archiving tests share.

#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLCoding.h"

#include "Object.h"

#include <libxml/tree.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class KRAXMLUnarchiver;

namespace coffertest {

/// Runs KRAInit once for the test process and registers the test classes.
void ensureArchiving();

/// A model object with a string and an integer attribute and object children. It records the
/// version it was read by, reports an error while it is written or read when its title is "warn", and
/// refuses to be read when its title is "refuse".
class TestItem : public Object, public KRAXMLCoding {
    TV_OBJECT(TestItem)
public:
    static Ref<TestItem> make(const QString& title = QString(), int count = 0);
    static void installFactory();

    QString title;
    std::int32_t count = 0;
    std::vector<Ref<Object>> children;
    /// Resolved in the second phase from the identifier in kr:later, as model classes resolve
    /// references to objects outside their own element. Not retained: the referenced item is
    /// owned where its own element stands, and two items may refer to each other.
    WeakRef<Object> later;
    KRAVersion versionRead = 0;
    KRAVersion versionWritten = 0;
    int initMoreCalls = 0;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    bool initMoreWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node) override;

protected:
    TestItem() = default;
};

/// A TestItem whose element name changed: written as "old-special" below generation 7.
class SpecialItem : public TestItem {
    TV_OBJECT(SpecialItem)
public:
    static Ref<SpecialItem> make(const QString& title = QString());
    static void installFactory();

protected:
    SpecialItem() = default;
};

/// A libxml2 document freed when the holder goes.
struct DocumentHolder {
    xmlDocPtr doc = nullptr;
    explicit DocumentHolder(xmlDocPtr document = nullptr) : doc(document) {}
    ~DocumentHolder()
    {
        if (doc)
            xmlFreeDoc(doc);
    }
    DocumentHolder(const DocumentHolder&) = delete;
    DocumentHolder& operator=(const DocumentHolder&) = delete;
    xmlNodePtr root() const { return xmlDocGetRootElement(doc); }
};

/// The names of the errors the unarchiver collected, in order.
QStringList errorNames(KRAXMLUnarchiver& unarchiver);

/// Parses XML text; fails the test when it is not well-formed.
std::unique_ptr<DocumentHolder> parse(const QByteArray& text);
/// The document written by the archive's own writer.
QByteArray serialize(xmlDocPtr doc, bool format = true);
/// Archives the object as the root "document" in the kr namespace and answers the text.
QByteArray archive(Object* root, KRAArchivedVersions versions = KRACurrentArchivedVersions);
/// The root line of an archive in the kr namespace, up to the versions.
QByteArray rootStart(const char* versionAttributes = "kr:version=\"92008102400\"");

} // namespace coffertest
