#pragma once

#include "Object.h"

#include "KRAXMLTypes.h"

class KRAStreamingChildUnarchiveProvider;
class MutableArray;

/// Collects the providers that one streaming parse attaches to the elements it skips, and hands
/// them to the parsed document, from which the first unarchiver that takes the document takes
/// them (or `releaseProvidersFromDocument` releases them).
///
/// One pool exists at a time on a thread, for the length of one streaming parse.
class KRAChildUnarchiveProviderPool : public Object {
    TV_OBJECT(KRAChildUnarchiveProviderPool)
public:
    /// The new pool of this thread; with one already there, the assertion handler is told and
    /// null is answered, so the caller parses without streaming.
    static Ref<KRAChildUnarchiveProviderPool> create();
    /// The pool of the running streaming parse, or null.
    static KRAChildUnarchiveProviderPool* current();

    /// Attaches the provider to the element (its private field) and keeps it in the pool; without
    /// a pool the assertion handler is told and nothing happens.
    static void setProvider(KRAStreamingChildUnarchiveProvider* provider, xmlNodePtr node);
    /// The providers the document carries, now owned by the caller and gone from the document;
    /// null when it carries none.
    static Ref<MutableArray> giveMeOwnershipOfProvidersFromDocument(xmlDocPtr document);
    static void releaseProvidersFromDocument(xmlDocPtr document);

    /// Moves the pool's providers into the document's private field.
    void attachProvidersToDocument(xmlDocPtr document);
    std::size_t count() const;

protected:
    KRAChildUnarchiveProviderPool();
    ~KRAChildUnarchiveProviderPool() override;

private:
    Ref<MutableArray> mProviders;
};
