#pragma once

#include "Object.h"

#include <libxml/xmlmemory.h>

/// One set of libxml2's four memory functions, which `apply` puts in force process-wide
/// (`xmlMemSetup`). The initial manager holds the functions libxml2 had when the archiving
/// set-up ran, so that the library can always return to them.
class KRAXMLMemoryManager : public Object {
    TV_OBJECT(KRAXMLMemoryManager)
public:
    static Ref<KRAXMLMemoryManager> create(xmlFreeFunc freeFunc, xmlMallocFunc mallocFunc,
                                           xmlReallocFunc reallocFunc, xmlStrdupFunc strdupFunc);

    /// Installs the functions; a failure goes to the assertion handler.
    void apply();

    /// Records libxml2's functions in force now as the initial manager; run once by KRAInit, after
    /// libxml2 has made its own global state. A second call keeps the first record.
    static void createInitialManager();
    /// The initial manager, or null before `createInitialManager`.
    static KRAXMLMemoryManager* initialManager();

    xmlFreeFunc freeFunc() const { return mFreeFunc; }
    xmlMallocFunc mallocFunc() const { return mMallocFunc; }
    xmlReallocFunc reallocFunc() const { return mReallocFunc; }
    xmlStrdupFunc strdupFunc() const { return mStrdupFunc; }

protected:
    KRAXMLMemoryManager(xmlFreeFunc freeFunc, xmlMallocFunc mallocFunc, xmlReallocFunc reallocFunc,
                        xmlStrdupFunc strdupFunc);
    ~KRAXMLMemoryManager() override = default;

    xmlFreeFunc mFreeFunc = nullptr;
    xmlMallocFunc mMallocFunc = nullptr;
    xmlReallocFunc mReallocFunc = nullptr;
    xmlStrdupFunc mStrdupFunc = nullptr;
};
