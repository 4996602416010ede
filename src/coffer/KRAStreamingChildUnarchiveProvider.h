#pragma once

#include "KRAChildUnarchiveProvider.h"

#include "Object.h"

#include <cstdint>
#include <exception>

/// The children of an element that the streaming parse skipped: where the element lies in the
/// (decompressed) index bytes. Asked for the children, it has the unarchiver reopen the index at
/// the element's start, parses the element's bytes again and hands each child element to the
/// handler as soon as its end tag is read; the child's tree is freed before the next is read, so
/// memory is bounded by the largest child, not by the element.
class KRAStreamingChildUnarchiveProvider : public Object, public KRAChildUnarchiveProvider {
    TV_OBJECT(KRAStreamingChildUnarchiveProvider)
public:
    /// The element's start tag begins at `offset`; `length` bytes reach to the end of its end tag.
    static Ref<KRAStreamingChildUnarchiveProvider> create(std::uint64_t offset, std::uint64_t length);

    /// Raises what reopening or reading raises (NSGenericException); the children read until
    /// then have been delivered.
    void unarchiveChildrenOfNode(xmlNodePtr node, KRAChildUnarchiveHandler& handler, KRAXMLUnarchiver& unarchiver,
                                 KRAVersion version) override;

    std::uint64_t offset() const { return mOffset; }
    std::uint64_t length() const { return mLength; }

protected:
    KRAStreamingChildUnarchiveProvider(std::uint64_t offset, std::uint64_t length);
    ~KRAStreamingChildUnarchiveProvider() override = default;

private:
    struct ReadCallbacks;
    friend struct ReadCallbacks;

    std::uint64_t mOffset = 0;
    std::uint64_t mLength = 0;
    // For one re-read.
    std::uint64_t mRemaining = 0;
    void* mInputContext = nullptr;
    KRAStreamingReadFunction mInputReadFunction = nullptr;
    xmlNodePtr mParentNode = nullptr;
    KRAChildUnarchiveHandler* mHandler = nullptr;
    KRAXMLUnarchiver* mUnarchiver = nullptr;
    KRAVersion mVersion = 0;
    xmlNodePtr mNamespaceRoot = nullptr;
    // What a handler raised inside libxml2's callbacks, raised again once the parser is out.
    std::exception_ptr mPending;
};
