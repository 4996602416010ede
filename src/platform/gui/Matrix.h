#pragma once

#include "Control.h"

#include <functional>
#include <vector>

/// How a matrix selects its cells; the numbers are the system's.
enum class MatrixMode { Radio = 0, Highlight = 1, List = 2, Track = 3 };

/// A control of cells in rows and columns, all of one size with a spacing between them.
///
/// Cells are made by copying the prototype, or by the cell factory (action cells unless set).
/// Cell (row, column) stands at x = column × (width + spacing), y = row × (height + spacing):
/// a matrix is flipped, row 0 at the top.
///
/// Selection: the selected cell is the one last clicked or selected. In radio mode exactly one
/// cell is on (none only when empty selection is allowed): selecting a cell turns the others
/// off. A click (release inside a cell) selects the cell and then sends the action: the cell's
/// own action and target when it has an action, else the matrix's, with the matrix as sender.
///
/// The matrix's target, action and tag are its own, not a cell's.
class Matrix : public Control {
    TV_OBJECT(Matrix)
public:
    using CellFactory = std::function<Ref<Cell>()>;

    static Ref<Matrix> create(const Rect& frame, MatrixMode mode, Cell* prototype, int rows, int columns);
    Matrix(const Rect& frame, MatrixMode mode, Cell* prototype, int rows, int columns);

    MatrixMode mode() const noexcept { return m_mode; }
    /// Changing to radio mode keeps the selected cell on and turns the others off.
    void setMode(MatrixMode mode);
    Cell* prototype() const;
    void setPrototype(Cell* prototype);
    /// How cells are made when there is no prototype; action cells by default.
    void setCellFactory(CellFactory factory);
    Ref<Cell> makeCellAtRow(int row, int column);

    int numberOfRows() const noexcept { return m_rows; }
    int numberOfColumns() const noexcept { return m_columns; }
    /// The cells row by row.
    const std::vector<Ref<Cell>>& cells() const noexcept { return m_cells; }
    Cell* cellAtRow(int row, int column) const;
    Cell* cellWithTag(int tag) const;
    /// The row and column of the cell; false when it is not in the matrix.
    bool getRowColumnOfCell(Cell* cell, int* row, int* column) const;
    /// The row and column of the cell under the point (this view's coordinates); false in the
    /// spacing or outside.
    bool getRowColumnForPoint(Point point, int* row, int* column) const;
    Rect cellFrameAtRow(int row, int column) const;

    Size cellSize() const noexcept { return m_cellSize; }
    void setCellSize(Size size);
    Size intercellSpacing() const noexcept { return m_intercellSpacing; }
    void setIntercellSpacing(Size spacing);
    /// Sets the frame size to hold all cells and the spacing between them.
    void sizeToCells();
    void sizeToFit() override { sizeToCells(); }

    void addRow();
    void addColumn();
    void insertRow(int row);
    void insertColumn(int column);
    void removeRow(int row);
    void removeColumn(int column);
    /// Makes the matrix rows × columns, keeping the cells that still fit.
    void renewRows(int rows, int columns);
    void putCell(Cell* cell, int row, int column);

    // Selection.
    Cell* selectedCell() const override;
    int selectedRow() const noexcept { return m_selectedRow; }
    int selectedColumn() const noexcept { return m_selectedColumn; }
    /// The cells that are on or highlighted by selection, row by row.
    std::vector<Cell*> selectedCells() const;
    /// Selects the cell (turns it on, and in radio mode the others off); -1, -1 deselects all
    /// where empty selection is allowed.
    void selectCellAtRow(int row, int column);
    bool selectCellWithTag(int tag);
    bool selectCell(Cell* cell);
    void deselectAllCells();
    void deselectSelectedCell();
    bool allowsEmptySelection() const noexcept { return m_allowsEmptySelection; }
    void setAllowsEmptySelection(bool allows) { m_allowsEmptySelection = allows; }
    /// Sets one cell's state; in radio mode turning one on turns the others off.
    void setStateAtRow(int state, int row, int column);

    // Target and action of the matrix itself.
    Object* target() const override;
    void setTarget(Object* target) override;
    Selector action() const override { return m_action; }
    void setAction(Selector action) override { m_action = action; }
    int tag() const override { return m_tag; }
    void setTag(int tag) override { m_tag = tag; }
    /// A cell's null action falls back to the matrix's action and target; the clicked cell is
    /// the selected one (in radio mode the only one on) before the action goes.
    bool sendAction(Selector action, Object* target) override;
    bool isEnabled() const override;
    void setEnabled(bool enabled) override;

    void drawRect(const Rect& dirtyRect) override;
    void mouseDown(Event* event) override;

    // Accessibility: a group (a radio group in radio mode) whose children are its cells, each
    // at its frame; a press on a cell clicks it as the mouse would, selecting it first.
    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    bool accessibilityIsIgnored() override { return false; }
    Ref<Object> accessibilityHitTest(Point point) override;
    bool accessibilityShowsCellsAsChildren() const override { return true; }
    Rect accessibilityFrameOfCell(const Cell* cell) const override;
    void accessibilityPressCell(Cell* cell) override;

protected:
    ~Matrix() override = default;
    void willTrackCell(Cell* cell) override { m_trackingCell = cell; }

private:
    void turnOthersOff(int row, int column);

    MatrixMode m_mode;
    Ref<Cell> m_prototype;
    CellFactory m_factory;
    int m_rows = 0;
    int m_columns = 0;
    std::vector<Ref<Cell>> m_cells;
    Size m_cellSize = Size::make(100, 17);
    Size m_intercellSpacing = Size::make(1, 1);
    int m_selectedRow = -1;
    int m_selectedColumn = -1;
    bool m_allowsEmptySelection = false;
    bool m_enabled = true;
    WeakRef<Object> m_target;
    Selector m_action;
    int m_tag = 0;
    Cell* m_trackingCell = nullptr; // the cell being tracked, during a press only
};
