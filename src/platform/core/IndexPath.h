#pragma once

#include "Object.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

/// A path of indexes into a tree of arrays: the first index chooses among the top-level nodes,
/// each further one among the children of the node before. Immutable; equal paths hold the same
/// indexes, and paths order index by index, a path before its longer continuations.
class IndexPath : public Object {
    TV_OBJECT(IndexPath)
public:
    static Ref<IndexPath> make(std::vector<std::uint32_t> indexes = {});
    static Ref<IndexPath> make(std::initializer_list<std::uint32_t> indexes) { return make(std::vector<std::uint32_t>(indexes)); }

    std::size_t length() const noexcept { return m_indexes.size(); }
    /// The index at the position, or `Range::NotFound` past the end.
    std::uint32_t indexAtPosition(std::size_t position) const noexcept;
    const std::vector<std::uint32_t>& indexes() const noexcept { return m_indexes; }
    Ref<IndexPath> indexPathByAddingIndex(std::uint32_t index) const;
    /// The path without its last index; an empty path stays empty.
    Ref<IndexPath> indexPathByRemovingLastIndex() const;
    /// -1, 0 or 1 as this path orders before, with or after the other.
    int compare(const IndexPath& other) const noexcept;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;
    Ref<Object> copy() const override;

protected:
    explicit IndexPath(std::vector<std::uint32_t> indexes) : m_indexes(std::move(indexes)) {}
    ~IndexPath() override = default;

private:
    std::vector<std::uint32_t> m_indexes;
};
