#pragma once

// The element-name registry: which element name is written for a class and which class is made
// for an element name.
//
// Every persistent class registers its name once during start-up, on the main thread, after
// `KRAInit`:
//
//     kraxmlRegisterClassNamePair(KRSStyle::staticClass(), "style");
//
// The archiver then writes instances under that name and the unarchiver makes an instance for
// every element of that name, and for its reference form "style-ref". Names are compared byte by
// byte and must live as long as the process (string literals); a registered name never ends in
// "-ref". After start-up the tables only change no more, so lookups take no lock.
//
// Registration conflicts are programming errors: they are logged and raise NSGenericException.

#include "KRAVersion.h"

#include "KRAXMLTypes.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class Class;
class Object;

/// Registers both directions; the usual call of every persistent class.
void kraxmlRegisterClassNamePair(const Class& cls, const char* name);
/// Registers only the name written for the class.
void kraxmlRegisterClassToNameMapping(const Class& cls, const char* name);
/// Registers only the class made for the name and for its reference name.
void kraxmlRegisterNameToClassMapping(const char* name, const Class& cls);
/// The name written for the class in documents whose version is below `version`.
void kraxmlRegisterDowngradeClassToNameMapping(const Class& cls, const char* name, KRAVersion version);
/// Hands the pair (name, old class) over to the new class in both directions.
void kraxmlOverrideClassNamePair(const Class& newClass, const char* name, const Class& oldClass);
/// Makes the name create the new class instead of the old one.
void kraxmlOverrideNameToClassMapping(const Class& newClass, const char* name, const Class& oldClass);
/// Makes the new class write the name in place of the old class, which then has no name.
void kraxmlOverrideClassToNameMapping(const Class& newClass, const char* name, const Class& oldClass);

/// The class to make for an element name or its "-ref" form. An unregistered name is tried as a
/// class name (without a trailing "-ref"), with a warning; null when nothing matches.
const Class* kraxmlClassForName(const char* name);
/// The name to write for the class in the document being written (the process-wide current
/// archiving version decides about downgrade names).
const char* kraxmlNameForClass(const Class& cls);
/// The name to write for the class in a document of the given version.
const char* kraxmlNameForClassInVersion(const Class& cls, KRAVersion version);
/// The downgrade name when the class has one that applies below its version; else null.
const char* kraxmlDowngradeNameForClass(const Class& cls, KRAVersion version);
/// The name registered for exactly this class. A class without one fails an assertion and
/// answers its class name in UTF-8.
const char* p_kraxmlNameForClass(const Class& cls);
/// Whether a name is registered for exactly this class (asked before writing what may have none).
bool kraxmlHasNameForClass(const Class& cls);

/// The hash of names and identifiers: the length and at most 16 bytes of the text.
std::uint32_t kraxmlHashString(const char* name);

/// Adds a name to the element names whose children the streaming parser skips; ignored while
/// the configuration does not support streaming parse.
void kraAddStreamedElementName(const char* name);
/// The streamed element names, in the order added.
const std::vector<std::string>& kraStreamedElementNames();

// Node functions for encoders.

/// A new child element; raises NSGenericException when libxml2 cannot make it.
xmlNodePtr kraAddChild(xmlNodePtr parent, xmlNsPtr ns, const char* name);
/// Sets an attribute; raises NSGenericException when libxml2 cannot set it.
void kraSetProp(xmlNodePtr node, xmlNsPtr ns, const char* name, const char* value);
/// A new child element named by the string's UTF-8 text; null on failure.
xmlNodePtr kraxmlNewNsChildNode(xmlNodePtr parent, xmlNsPtr ns, const QString& name);
/// The same, raising NSGenericException on failure.
xmlNodePtr kraxmlNewNsChildNodeOrRaise(xmlNodePtr parent, xmlNsPtr ns, const QString& name);
/// Writes kra:krclass, the element name of the class that stands for the object in the archive
/// (the empty text for the null object), for elements named by their role.
void kraxmlSetKRClassOnNodeOrRaise(xmlNodePtr node, const Object* object);
/// On reading: whether the element may be skipped (an empty kra:krclass, or a deprecated name).
bool kraxmlOkToSkipNode(xmlNodePtr node);
