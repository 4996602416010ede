#pragma once

#include <cstdint>

/// What a node that can hold sub-nodes adopts (collections, and through `RZHasOrderedSubnodes`
/// the domain and sites). The child lists themselves are the node's own operations
/// (`RZNodeModel::countOfNodes`, `childrenEnumerator`, ...); code that must know whether a node
/// can hold children at all, whatever its class, asks for this interface.
class RZHasSubnodes {
public:
    virtual ~RZHasSubnodes() = default;

    virtual std::uint32_t countOfNodes() const = 0;
};
