#pragma once

#include "CredentialStore.h"

/// The credential store of the user's desktop session: the freedesktop secret service (through
/// libsecret), items in its default collection under this system's own schema. The service is
/// reached on first use; when the session has none (no session bus, or nobody owning the
/// service's name) every operation answers `NotAvailable`, and nothing is kept anywhere else.
///
/// The identifying bytes are kept as an attribute in lower-case hexadecimal, since the service's
/// attributes are texts; the other attributes are the UTF-8 texts the caller gives.
class SecretServiceCredentialStore : public CredentialStore {
    TV_OBJECT(SecretServiceCredentialStore)
public:
    static Ref<SecretServiceCredentialStore> create();

    int findGenericItem(const QByteArray& generic, Ref<CredentialItem>* item) override;
    int addGenericItem(const Attributes& attributes, const QByteArray& secret) override;
    int modifyItem(CredentialItem& item, const Attributes& attributes, const QByteArray& secret) override;
    int copyContent(CredentialItem& item, QByteArray* secret, QByteArray* account) override;
    int deleteItem(CredentialItem& item) override;

private:
    SecretServiceCredentialStore() = default;
protected:
    ~SecretServiceCredentialStore() override = default;
};
