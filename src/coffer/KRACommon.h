#pragma once

// Set-up of the archiving library and the names of the archive format.
//
// `KRAInit` runs once, on the main thread, before anything is registered, archived or read: it
// initialises libxml2, makes the shared namespaces, the bottom frame of the default-namespace
// stack and the element-name registry with the platform's value classes and the format models
// already registered (KRArchivingUtils.h). Libraries then register their own element names.

#include "KRAXMLTypes.h"

#include <QString>

void KRAInit();
bool KRAHasBeenInitialized();

/// Namespace records made by `KRAInit` on no node, shared by every document: each archive declares
/// them on its root element and attributes of the format refer to them.
extern xmlNsPtr KRANamespace;     // prefix "kra": the archive's own vocabulary
extern xmlNsPtr KeyrackNamespace; // prefix "kr": the shared libraries' vocabulary
extern xmlNsPtr XSINamespace;     // prefix "xsi": XML Schema instance

/// The URIs of the namespaces above.
extern const char* const KRANamespaceURI;
extern const char* const KeyrackNamespaceURI;
extern const char* const XSINamespaceURI;

/// One frame of the stack of default namespaces. A caller that archives or reads in a vocabulary
/// of its own keeps a frame in its own storage, pushes it (`previous` = the current top, then the
/// frame becomes the top) and pops it afterwards, after checking that the top is still its frame.
/// The archiver makes a root element in the top frame's namespace when it is given none.
struct KRAXMLNSStackFrame {
    xmlNsPtr ns = nullptr;
    KRAXMLNSStackFrame* previous = nullptr;
};
/// The top frame; `KRAInit` installs a bottom frame with no namespace.
extern KRAXMLNSStackFrame* gKRAXMLNS_STACK_TOP;

// Attribute and element names of the format.
extern const char* const KRAIDAttribute;                       // "ID"
extern const char* const KRAIDRefAttribute;                    // "IDREF"
extern const char* const KRAKRClassAttribute;                  // "krclass"
extern const char* const KRADocumentVersionAttribute;          // "version"
extern const char* const KRACompatibleDocumentVersionAttribute; // "compatible-version"
extern const char* const KRANodeVersionAttribute;              // "node-version"
extern const char* const KRAFilenameAttribute;                 // "_fname"
extern const char* const kKRAMetadataNode;                     // "metadata"
extern const char* const kKRAMDCopyright;                      // "copyright"
extern const char* const kKRAMDComment;                        // "comment"
extern const char* const kKRAMDProjects;                       // "projects"
extern const char* const kKRAMDAuthors;                        // "authors"
extern const char* const kKRAMDKeywords;                       // "keywords"
extern const char* const kKRAMDTitle;                          // "title"

// Metadata keys of archivers and unarchivers, user defaults and package file names.
extern const QString kKRADoingExport;                   // "KRADoingExport"
extern const QString kKRAExportFormatName;              // "KRAExportFormatName"
extern const QString kKRAImportedDocumentPath;          // "KRAImportedDocumentPath"
extern const QString kKRAForceSingleFileFormat;         // "ForceSingleFileFormat"
extern const QString kKRADisableSingleFileFormat;       // "DisableSingleFileFormat"
extern const QString kKRAPassphraseHintFilename;        // ".tvph"
extern const QString kKRAPassphraseVerifierFilename;    // ".tvpv"
extern const QString kKRAEncryptedDocumentUuidFilename; // ".tvuuid"

/// The boolean user default "DiffableXML": model classes that write unordered collections then
/// write them in a stable order, so that two saves of the same content are the same bytes.
bool kraShouldGenerateDiffableXml();
