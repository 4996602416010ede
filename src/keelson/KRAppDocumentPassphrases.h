#pragma once

#include <QString>

class KRAppPasswordUIController;

/// The passphrase side of a frame document, which the password sheets and the window's title
/// lock work through: whether it is protected, its hint, setting, clearing and checking its
/// passphrase, and the document's own password sheets. `KRAppDocument` gives it; a passphrase
/// reaches the document only through these calls and is never logged.
class KRAppDocumentPassphrases {
public:
    /// Whether the document holds an encryption key.
    virtual bool isPassphraseProtected() const = 0;
    /// The hint of the current passphrase; null or empty when there is none.
    virtual QString passphraseHint() const = 0;
    /// Protects the document with the passphrase (a null one removes the protection) and the hint
    /// (an empty one counts as none), and marks it edited.
    virtual void setPassphrase(const QString& passphrase, const QString& hint) = 0;
    /// Removes the protection and marks the document edited.
    virtual void clearPassphrase() = 0;
    /// Whether the passphrase is the document's; false for any passphrase when unprotected.
    virtual bool checkPassphrase(const QString& passphrase) const = 0;
    /// The document's password sheets, made on first use.
    virtual KRAppPasswordUIController* passwordUIController() = 0;

protected:
    ~KRAppDocumentPassphrases() = default;
};
