#include "SecretServiceCredentialStore.h"

#include "CredentialItem.h"

// GLib names a structure field "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

TV_DEFINE_CLASS(SecretServiceCredentialStore, CredentialStore)

namespace {

// The attribute names are the four-character codes the items have always carried.
const SecretSchema* genericPasswordSchema()
{
    static const SecretSchema schema = {
        "com.vantor.Tolvane.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"gena", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"svce", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"desc", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"labl", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"acct", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

int statusOf(GError* error)
{
    if (!error)
        return CredentialStore::InternalComponent;
    int status = CredentialStore::NotAvailable; // the bus or the service cannot be reached
    if (error->domain == SECRET_ERROR) {
        if (error->code == SECRET_ERROR_NO_SUCH_OBJECT)
            status = CredentialStore::ItemNotFound;
        else if (error->code == SECRET_ERROR_IS_LOCKED)
            status = CredentialStore::AuthFailed;
        else
            status = CredentialStore::InternalComponent;
    } else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        status = CredentialStore::UserCanceled;
    }
    g_error_free(error);
    return status;
}

struct HashTable {
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    ~HashTable() { g_hash_table_unref(table); }
    void insert(const char* key, const QByteArray& value)
    {
        g_hash_table_insert(table, g_strdup(key), g_strndup(value.constData(), gsize(value.size())));
    }
};

QByteArray genericKey(const QByteArray& generic) { return generic.toHex(); }

void fillAttributes(HashTable& table, const CredentialStore::Attributes& attributes)
{
    table.insert("gena", genericKey(attributes.generic));
    table.insert("svce", attributes.service);
    table.insert("desc", attributes.description);
    table.insert("labl", attributes.label);
    table.insert("acct", attributes.account);
}

// The service shows the label in its own interface; an item without one is named by its service.
QByteArray displayLabel(const CredentialStore::Attributes& attributes)
{
    return attributes.label.isEmpty() ? attributes.service : attributes.label;
}

SecretValue* secretValue(const QByteArray& secret)
{
    return secret_value_new(secret.constData(), gssize(secret.size()), "text/plain");
}

/// The connection to the session's service, or null with the status of the failure. libsecret
/// keeps the connection once it has one.
SecretService* service(int* status)
{
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service) {
        *status = statusOf(error);
        return nullptr;
    }
    *status = CredentialStore::Success;
    return service;
}

class SecretServiceItem : public CredentialItem {
public:
    explicit SecretServiceItem(SecretItem* item) : item(item) {}
    SecretItem* item; // owned

protected:
    ~SecretServiceItem() override { g_object_unref(item); }
};

SecretItem* secretItem(CredentialItem& item)
{
    auto* handle = dynamic_cast<SecretServiceItem*>(&item);
    return handle ? handle->item : nullptr;
}

/// Whether an item other than `except` already has the service and account of the attributes:
/// the pair is unique among generic password items. A failed search counts as no clash; the
/// store then reports the failure of the write itself.
bool holdsServiceAndAccount(SecretService* connection, const CredentialStore::Attributes& attributes,
                            SecretItem* except)
{
    HashTable query;
    query.insert("svce", attributes.service);
    query.insert("acct", attributes.account);
    GError* error = nullptr;
    GList* found = secret_service_search_sync(connection, genericPasswordSchema(), query.table,
                                              SecretSearchFlags(SECRET_SEARCH_ALL), nullptr, &error);
    if (error)
        g_error_free(error);
    const char* exceptPath = except ? g_dbus_proxy_get_object_path(G_DBUS_PROXY(except)) : nullptr;
    bool clash = false;
    for (GList* each = found; each && !clash; each = each->next) {
        const char* path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(each->data));
        clash = !exceptPath || !path || g_strcmp0(path, exceptPath) != 0;
    }
    g_list_free_full(found, g_object_unref);
    return clash;
}

} // namespace

Ref<SecretServiceCredentialStore> SecretServiceCredentialStore::create()
{
    return Ref<SecretServiceCredentialStore>::adopt(new SecretServiceCredentialStore);
}

int SecretServiceCredentialStore::findGenericItem(const QByteArray& generic, Ref<CredentialItem>* item)
{
    if (item)
        *item = nullptr;
    int status = Success;
    SecretService* connection = service(&status);
    if (!connection)
        return status;
    HashTable query;
    query.insert("gena", genericKey(generic));
    GError* error = nullptr;
    GList* found = secret_service_search_sync(connection, genericPasswordSchema(), query.table,
                                              SecretSearchFlags(SECRET_SEARCH_UNLOCK), nullptr, &error);
    g_object_unref(connection);
    if (error) {
        g_list_free_full(found, g_object_unref);
        return statusOf(error);
    }
    if (!found)
        return ItemNotFound;
    if (item)
        *item = makeRef<SecretServiceItem>(SECRET_ITEM(g_object_ref(found->data)));
    g_list_free_full(found, g_object_unref);
    return Success;
}

int SecretServiceCredentialStore::addGenericItem(const Attributes& attributes, const QByteArray& secret)
{
    int status = Success;
    SecretService* connection = service(&status);
    if (!connection)
        return status;
    if (holdsServiceAndAccount(connection, attributes, nullptr)) {
        g_object_unref(connection);
        return DuplicateItem;
    }
    HashTable table;
    fillAttributes(table, attributes);
    SecretValue* value = secretValue(secret);
    GError* error = nullptr;
    const gboolean stored = secret_service_store_sync(connection, genericPasswordSchema(), table.table,
                                                      SECRET_COLLECTION_DEFAULT, displayLabel(attributes).constData(),
                                                      value, nullptr, &error);
    secret_value_unref(value);
    g_object_unref(connection);
    return stored ? Success : statusOf(error);
}

int SecretServiceCredentialStore::modifyItem(CredentialItem& item, const Attributes& attributes,
                                              const QByteArray& secret)
{
    SecretItem* target = secretItem(item);
    if (!target)
        return ItemNotFound;
    int status = Success;
    if (SecretService* connection = service(&status)) {
        const bool clash = holdsServiceAndAccount(connection, attributes, target);
        g_object_unref(connection);
        if (clash)
            return DuplicateItem;
    }
    HashTable table;
    fillAttributes(table, attributes);
    GError* error = nullptr;
    if (!secret_item_set_attributes_sync(target, genericPasswordSchema(), table.table, nullptr, &error))
        return statusOf(error);
    if (!secret_item_set_label_sync(target, displayLabel(attributes).constData(), nullptr, &error))
        return statusOf(error);
    SecretValue* value = secretValue(secret);
    const gboolean stored = secret_item_set_secret_sync(target, value, nullptr, &error);
    secret_value_unref(value);
    return stored ? Success : statusOf(error);
}

int SecretServiceCredentialStore::copyContent(CredentialItem& item, QByteArray* secret, QByteArray* account)
{
    SecretItem* target = secretItem(item);
    if (!target)
        return ItemNotFound;
    GError* error = nullptr;
    if (!secret_item_load_secret_sync(target, nullptr, &error))
        return statusOf(error);
    SecretValue* value = secret_item_get_secret(target);
    if (!value)
        return AuthFailed; // still locked: the service hands out no secret
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    if (secret)
        *secret = QByteArray(bytes, qsizetype(length));
    secret_value_unref(value);
    if (account) {
        GHashTable* attributes = secret_item_get_attributes(target);
        const auto* text = static_cast<const char*>(g_hash_table_lookup(attributes, "acct"));
        *account = text ? QByteArray(text) : QByteArray();
        g_hash_table_unref(attributes);
    }
    return Success;
}

int SecretServiceCredentialStore::deleteItem(CredentialItem& item)
{
    SecretItem* target = secretItem(item);
    if (!target)
        return ItemNotFound;
    GError* error = nullptr;
    return secret_item_delete_sync(target, nullptr, &error) ? Success : statusOf(error);
}
