#pragma once

// Style classes, a stylesheet host, a value class and observers that the style tests share.

#include "KRSAggregateStyle.h"
#include "KRSDerivingStyle.h"
#include "KRSStyle.h"
#include "KRSStyleObserver.h"
#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"
#include "KRSStylesheetObserver.h"

#include "KRAXMLCoding.h"
#include "KRUUndoManager.h"

#include "Object.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

namespace modistetest {

/// Runs KRAInit and the registrations of the test classes once.
void ensureSetUp();

/// The keys every test style supports.
Ref<Set> testProperties();

/// A style that accepts every value for the keys "color", "size", "font", "list", "next".
class TestStyle : public KRSStyle {
    TV_OBJECT(TestStyle)
    friend class KRSStyle;

public:
    Ref<Set> properties() const override { return testProperties(); }
    bool validateValue(const Object*, const QString&) const override { return true; }
    /// Keys listed here are written as empty elements and read back as "default".
    static QStringList& defaultedKeys();
    bool hasDefaultValueForProp(const QString& key) const override { return defaultedKeys().contains(key); }
    Ref<Object> defaultValueForProp(const QString& key) const override;

protected:
    TestStyle() = default;
protected:
    ~TestStyle() override = default;
};

/// A built-in style: identifiers starting with "builtin-" rebuild it, so with identifier
/// shortcuts on (they are, in the test process) it is written by identifier alone.
class TestBuiltInStyle : public TestStyle {
    TV_OBJECT(TestBuiltInStyle)
    friend class KRSStyle;

public:
    bool canConstructStyleFromIdentifier(const QString& identifier) const override
    {
        return identifier.startsWith(QLatin1String("builtin-"));
    }
    /// Gives the style the identifier, the name "Built In" and the colour "builtin".
    bool initWithIdentifier(const QString& identifier) override;

protected:
    TestBuiltInStyle() = default;
protected:
    ~TestBuiltInStyle() override = default;
};

/// An aggregate whose "list" and "next" values are styles; "font" defaults to "Helvetica".
class TestAggregateStyle : public KRSAggregateStyle {
    TV_OBJECT(TestAggregateStyle)
    friend class KRSStyle;

public:
    Ref<Set> properties() const override { return testProperties(); }
    bool validateValue(const Object*, const QString&) const override { return true; }
    QStringList referencedStyleProperties() const override { return {QStringLiteral("list"), QStringLiteral("next")}; }
    Ref<Object> defaultValueForNilStyleProperty(const QString& key) const override;

protected:
    TestAggregateStyle() = default;
protected:
    ~TestAggregateStyle() override = default;
};

/// A deriving style with "size" (a number) as source of the derived "doubleSize".
class TestDerivingStyle : public KRSDerivingStyle {
    TV_OBJECT(TestDerivingStyle)
    friend class KRSStyle;

public:
    Ref<Set> properties() const override;
    bool validateValue(const Object*, const QString&) const override { return true; }
    bool isDerivedProperty(const QString& key) const override { return key == QLatin1String("doubleSize"); }
    bool isSourceProperty(const QString& key) const override { return key == QLatin1String("size"); }
    QString sourcePropertyForProperty(const QString& key) const override;
    Ref<Object> deriveValueForProperty(const QString& key) const override;
    void removeDerivedValueForProperty(const QString& key) override;
    void convertToTruePropertyMap(MutableDictionary& map) const override;
    void convertToDerivedPropertyMap(MutableDictionary& map) const override;

protected:
    TestDerivingStyle() = default;
protected:
    ~TestDerivingStyle() override = default;
};

/// A document model: it owns an undo manager and agrees to remove the unused styles it is told to.
class TestHost : public Object, public KRSStylesheetHost {
    TV_OBJECT(TestHost)
public:
    static Ref<TestHost> make();

    UndoManager* undoManager() const override { return manager.get(); }
    Object* document() const override { return const_cast<TestHost*>(this); }
    bool willRemoveUnusedStyle(KRSStyle* style) override { return removable(style); }
    bool answersDidRemoveUnusedStyles() const override { return true; }
    void didRemoveUnusedStyles() override { ++didRemoveCalls; }
    bool shouldArchiveUnusedStyle(KRSStyle* style) override { return archiveUnused; }

    Ref<KRUUndoManager> manager = KRUUndoManager::make();
    std::function<bool(KRSStyle*)> removable = [](KRSStyle*) { return true; };
    int didRemoveCalls = 0;
    bool archiveUnused = true;

protected:
    TestHost() = default;
protected:
    ~TestHost() override = default;
};

/// A value that archives itself as "test-value" with its text.
class TestValue : public Object, public KRAXMLCoding {
    TV_OBJECT(TestValue)
public:
    /// A value whose text is "warn" reports an archive error while it is read.
    static Ref<TestValue> make(const QString& text);
    QString text;
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override { return qHash(text); }
    QString description() const override { return text; }
    Ref<Object> copy() const override { return make(text); }
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    TestValue() = default;
protected:
    ~TestValue() override = default;
};

/// Writes what it hears into a shared journal as "<tag>:<what>".
class Recorder : public Object, public KRSStyleObserver, public KRSStylesheetObserver {
    TV_OBJECT(Recorder)
public:
    static Ref<Recorder> make(const QString& tag, QStringList* journal);
    void stylePropertiesChanged(KRSStyleChangeInfo& info) override;
    bool answersDidReplaceStyle() const override { return true; }
    void didReplaceStyle(KRSStyle* oldStyle, KRSStyle* newStyle) override;
    void addedStyle(KRSStyle* style, KRSStylesheet* stylesheet) override;
    void removedStyle(KRSStyle* style, KRSStylesheet* stylesheet) override;
    void changedParentOfStylesheet(KRSStylesheet* stylesheet) override;
    QString tag;
    QStringList* journal = nullptr;

protected:
    Recorder() = default;
protected:
    ~Recorder() override = default;
};

/// A dictionary of string keys to string values.
Ref<Dictionary> map(std::initializer_list<std::pair<const char*, const char*>> entries);
/// The string value of a key, or "<nil>".
QString text(const KRSStyle& style, const QString& key);
Ref<Set> keys(std::initializer_list<const char*> names);

/// The archive of the object as the root element "document" in the kr namespace; without an
/// object, the archiver's document as it stands.
QByteArray archive(Object* root, KRAXMLArchiver* archiver = nullptr);
/// Reads the root element of the text as an object of the class.
Ref<Object> unarchive(const QByteArray& text, const Class& cls);
/// Turns the diffable-output user default on for a scope.
class DiffableOutput {
public:
    DiffableOutput();
    ~DiffableOutput();
};

} // namespace modistetest
