#pragma once

// The rules a site's visitor user name and password follow. Both functions accept the empty
// string; on refusal they answer false and, when `error` is given, an error of the domain
// "RZErrorDomain", code 0, whose description names the field and whose failure reason and
// recovery suggestion hold the rule that failed.

#include <QString>

class Error;
template <class T>
class Ref;

extern const QString RZErrorDomain; // "RZErrorDomain"

/// Empty, or 3 to 20 characters starting with a letter a to z, without ".." and not ending in ".",
/// and not the name of the online-service member account.
bool RZValidateSiteVisitorUserName(const QString& name, Ref<Error>* error);
/// Empty, or 6 to 20 characters.
bool RZValidateSiteVisitorPassword(const QString& password, Ref<Error>* error);
