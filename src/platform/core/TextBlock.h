#pragma once

#include "Object.h"

/// A table of rich text. Its cells are the paragraphs whose paragraph style carries a
/// `TextTableBlock` of this table; the table itself only gives them identity.
class TextTable : public Object {
    TV_OBJECT(TextTable)
public:
    static Ref<TextTable> make(int numberOfColumns = 1);
    int numberOfColumns() const { return m_numberOfColumns; }

protected:
    ~TextTable() override = default;

private:
    explicit TextTable(int columns) : m_numberOfColumns(columns) {}
    int m_numberOfColumns;
};

/// A block that paragraphs of rich text stand in (a table cell, a bordered box).
class TextBlock : public Object {
    TV_OBJECT(TextBlock)
public:
    static Ref<TextBlock> make();

protected:
    TextBlock() = default;
    ~TextBlock() override = default;
};

/// One cell of a text table.
class TextTableBlock : public TextBlock {
    TV_OBJECT(TextTableBlock)
public:
    static Ref<TextTableBlock> make(Ref<TextTable> table, int row, int column);
    TextTable* table() const { return m_table.get(); }
    int startingRow() const { return m_row; }
    int startingColumn() const { return m_column; }

protected:
    ~TextTableBlock() override = default;

private:
    TextTableBlock(Ref<TextTable> table, int row, int column) : m_table(std::move(table)), m_row(row), m_column(column) {}
    Ref<TextTable> m_table;
    int m_row;
    int m_column;
};
