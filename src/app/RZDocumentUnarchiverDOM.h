#pragma once

#include "KRAVersion.h"

#include "Object.h"

#include "KRAXMLTypes.h"

#include <QString>

class Array;
class Class;
class KRAError;
class KRAUIDNamespace;
class KRAXMLUnarchiver;
class KREDataManager;
class KRAppDocumentBundle;
class MutableArray;
class RZNodeModel;

/// Opens the packages of a site document and of templates: finds the index file (compressed
/// first, under a localization of the document bundle, or in the "Shared" folder of the theme
/// around a template), refuses documents of a later version and collects the errors of its
/// reads. Main thread only.
class RZDocumentUnarchiverDOM : public Object {
    TV_OBJECT(RZDocumentUnarchiverDOM)
public:
    /// With no namespace a fresh one is made; every unarchiver made by this reader shares it.
    static Ref<RZDocumentUnarchiverDOM> create(Ref<KRAUIDNamespace> uidNamespace = nullptr);

    /// The class of the unarchivers made: `RZDocumentXMLUnarchiver`.
    static const Class& unarchiverClass();
    /// The path up to and including its first component with the extension "webtheme"; the
    /// whole path when there is none.
    static QString containingThemePathFromPath(const QString& path);

    /// The unarchiver of the last site-document read, kept so the caller can ask for its errors.
    KRAXMLUnarchiver* xmlUnarchiver() const { return mXMLUnarchiver.get(); }
    KRAUIDNamespace& uidNamespace() const { return *mUIDNamespace; }

    // Errors, in arrival order over all reads of this reader

    /// Null when no error was added.
    Ref<Array> errors() const;
    void addError(Ref<KRAError> error);
    void addErrors(const Array* errors);
    void addErrorWithName(const QString& name, const QString& description, int severity, Ref<Object> info = nullptr);

    // Hooks the readers answer differently

    virtual QString baseStylesheetPath() const { return QString(); }
    virtual bool requiresFullyInitializedModel() const { return false; }
    virtual int buildDOMSteps() const { return 49; }
    virtual int readFileSteps() const { return 49; }
    virtual bool hasImporter() const { return false; }
    virtual Ref<KRAXMLUnarchiver> createUnarchiverFromPathForImporter(const QString& path, KREDataManager* manager);

    // Opening a package

    /// The unarchiver over the package's index, or null with the reason among `errors` (a path
    /// that is not a folder fails without an error). Later versions are refused.
    Ref<KRAXMLUnarchiver> createUnarchiverFromPath(const QString& path, KREDataManager* manager,
                                                   KRAppDocumentBundle* documentBundle);
    /// The same, making unarchivers of the class (null: `unarchiverClass`).
    Ref<KRAXMLUnarchiver> createUnarchiverFromPath(const QString& path, KREDataManager* manager,
                                                   KRAppDocumentBundle* documentBundle, const Class* cls);
    /// The index file of the package, relative to it (a name found in the theme's "Shared"
    /// folder is answered bare), or null: in the Shared folder the package's name with ".xml.gz"
    /// then ".xml", then "index.xml.gz" and "index.xml" (under the localization folder if given).
    static QString indexPathForDocumentAtPath(const QString& path, const QString& localization);
    /// An unarchiver over the index file found by `indexPathForDocumentAtPath`.
    Ref<KRAXMLUnarchiver> createUnarchiverWithPath(const QString& path, const QString& indexFileName,
                                                   KREDataManager* manager, KRAUIDNamespace* uidNamespace,
                                                   const Class* cls);

    // Templates

    /// The first site node of a template, or null (the reason is logged and among `errors`).
    Ref<RZNodeModel> createTemplateFromFile(const QString& path, KREDataManager* manager,
                                            KRAppDocumentBundle* documentBundle, KRAVersion* version,
                                            bool importingTemplate, Ref<KRAUIDNamespace>* returnedUIDNamespace = nullptr,
                                            const Class* unarchiverClass = nullptr);
    /// The class registered for the first child element of `*element` whose class is a node
    /// class; `*element` then points at it. None: null, and `*element` is set to null.
    static const Class* findFirstSiteNodeElement(KRAXMLUnarchiver* unarchiver, xmlNodePtr* element);
    /// The same over the siblings after `*element`.
    static const Class* findNextSiteNodeElement(KRAXMLUnarchiver* unarchiver, xmlNodePtr* element);

    /// Replaces the placeholder movies directly in the folder by the program's own.
    static void replaceMoviesInDirectory(const QString& folder);

protected:
    explicit RZDocumentUnarchiverDOM(Ref<KRAUIDNamespace> uidNamespace);
    ~RZDocumentUnarchiverDOM() override;

    Ref<KRAUIDNamespace> mUIDNamespace;
    Ref<MutableArray> mErrors;
    Ref<KRAXMLUnarchiver> mXMLUnarchiver;
};
