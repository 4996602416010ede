#pragma once

#include "KRAXMLTypes.h"

#include <cstddef>

/// Hears of each child a streaming provider has just encoded: it writes the child out and frees
/// it, or leaves it in the tree.
class KRAXMLStreamingChildEncodeHandler {
public:
    virtual ~KRAXMLStreamingChildEncodeHandler() = default;
    virtual void didEncodeChildAtIndex(std::size_t index, xmlNodePtr child) = 0;
};
