#include "Matrix.h"

#include "Application.h"
#include "Event.h"
#include "Window.h"

#include "Array.h"
#include "Number.h"
#include "String.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(Matrix, Control)

Ref<Matrix> Matrix::create(const Rect& frame, MatrixMode mode, Cell* prototype, int rows, int columns)
{
    return makeRef<Matrix>(frame, mode, prototype, rows, columns);
}

Matrix::Matrix(const Rect& frame, MatrixMode mode, Cell* prototype, int rows, int columns)
    : Control(frame, nullptr), m_mode(mode), m_prototype(Ref<Cell>::retain(prototype))
{
    if (prototype)
        m_cellSize = prototype->cellSize();
    renewRows(std::max(0, rows), std::max(0, columns));
    if (m_mode == MatrixMode::Radio && !m_cells.empty())
        selectCellAtRow(0, 0);
}

void Matrix::setMode(MatrixMode mode)
{
    m_mode = mode;
    if (mode != MatrixMode::Radio)
        return;
    if (selectedCell())
        turnOthersOff(m_selectedRow, m_selectedColumn);
    else if (!m_allowsEmptySelection && !m_cells.empty())
        selectCellAtRow(0, 0);
}

Cell* Matrix::prototype() const
{
    return m_prototype.get();
}

void Matrix::setPrototype(Cell* prototype)
{
    m_prototype = Ref<Cell>::retain(prototype);
}

void Matrix::setCellFactory(CellFactory factory)
{
    m_factory = std::move(factory);
}

Ref<Cell> Matrix::makeCellAtRow(int row, int column)
{
    Ref<Cell> cell;
    if (m_prototype)
        cell = objectCast<Cell>(m_prototype->copy());
    else if (m_factory)
        cell = m_factory();
    if (!cell)
        cell = ActionCell::create();
    cell->setControlView(this);
    return cell;
}

Cell* Matrix::cellAtRow(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return nullptr;
    return m_cells[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)].get();
}

Cell* Matrix::cellWithTag(int tag) const
{
    for (const Ref<Cell>& cell : m_cells)
        if (cell->tag() == tag)
            return cell.get();
    return nullptr;
}

bool Matrix::getRowColumnOfCell(Cell* cell, int* row, int* column) const
{
    const auto found = std::find_if(m_cells.begin(), m_cells.end(), [cell](const Ref<Cell>& c) { return c.get() == cell; });
    if (!cell || found == m_cells.end())
        return false;
    const int index = int(found - m_cells.begin());
    if (row)
        *row = index / m_columns;
    if (column)
        *column = index % m_columns;
    return true;
}

bool Matrix::getRowColumnForPoint(Point point, int* row, int* column) const
{
    const float pitchX = m_cellSize.width + m_intercellSpacing.width;
    const float pitchY = m_cellSize.height + m_intercellSpacing.height;
    if (pitchX <= 0 || pitchY <= 0 || point.x < 0 || point.y < 0)
        return false;
    const int c = int(std::floor(point.x / pitchX));
    const int r = int(std::floor(point.y / pitchY));
    if (r >= m_rows || c >= m_columns)
        return false;
    // In the spacing between cells.
    if (point.x - c * pitchX >= m_cellSize.width || point.y - r * pitchY >= m_cellSize.height)
        return false;
    if (row)
        *row = r;
    if (column)
        *column = c;
    return true;
}

Rect Matrix::cellFrameAtRow(int row, int column) const
{
    return Rect::makeXYWH(column * (m_cellSize.width + m_intercellSpacing.width),
                          row * (m_cellSize.height + m_intercellSpacing.height), m_cellSize.width, m_cellSize.height);
}

void Matrix::setCellSize(Size size)
{
    m_cellSize = size;
    setNeedsDisplay(true);
}

void Matrix::setIntercellSpacing(Size spacing)
{
    m_intercellSpacing = spacing;
    setNeedsDisplay(true);
}

void Matrix::sizeToCells()
{
    const float width = m_columns > 0 ? m_columns * m_cellSize.width + (m_columns - 1) * m_intercellSpacing.width : 0;
    const float height = m_rows > 0 ? m_rows * m_cellSize.height + (m_rows - 1) * m_intercellSpacing.height : 0;
    setFrameSize(Size::make(width, height));
}

void Matrix::renewRows(int rows, int columns)
{
    rows = std::max(0, rows);
    columns = std::max(0, columns);
    std::vector<Ref<Cell>> cells;
    cells.reserve(std::size_t(rows) * std::size_t(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            Cell* kept = cellAtRow(r, c);
            cells.push_back(kept ? Ref<Cell>::retain(kept) : makeCellAtRow(r, c));
        }
    m_rows = rows;
    m_columns = columns;
    m_cells = std::move(cells);
    if (m_selectedRow >= rows || m_selectedColumn >= columns)
        m_selectedRow = m_selectedColumn = -1;
    setNeedsDisplay(true);
}

void Matrix::addRow()
{
    insertRow(m_rows);
}

void Matrix::addColumn()
{
    insertColumn(m_columns);
}

void Matrix::insertRow(int row)
{
    row = std::clamp(row, 0, m_rows);
    // A matrix without columns gains one, so the row has a cell.
    const int columns = std::max(1, m_columns);
    std::vector<Ref<Cell>> cells;
    for (int r = 0; r <= m_rows; ++r)
        for (int c = 0; c < columns; ++c) {
            if (r == row) {
                cells.push_back(makeCellAtRow(r, c));
                continue;
            }
            Cell* kept = cellAtRow(r < row ? r : r - 1, c);
            cells.push_back(kept ? Ref<Cell>::retain(kept) : makeCellAtRow(r, c));
        }
    m_columns = columns;
    ++m_rows;
    m_cells = std::move(cells);
    if (m_selectedRow >= row)
        ++m_selectedRow;
    setNeedsDisplay(true);
}

void Matrix::insertColumn(int column)
{
    column = std::clamp(column, 0, m_columns);
    const int rows = std::max(1, m_rows);
    std::vector<Ref<Cell>> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= m_columns; ++c) {
            if (c == column) {
                cells.push_back(makeCellAtRow(r, c));
                continue;
            }
            Cell* kept = cellAtRow(r, c < column ? c : c - 1);
            cells.push_back(kept ? Ref<Cell>::retain(kept) : makeCellAtRow(r, c));
        }
    m_rows = rows;
    ++m_columns;
    m_cells = std::move(cells);
    if (m_selectedColumn >= column)
        ++m_selectedColumn;
    setNeedsDisplay(true);
}

void Matrix::removeRow(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    const auto first = m_cells.begin() + std::ptrdiff_t(row) * m_columns;
    m_cells.erase(first, first + m_columns);
    --m_rows;
    if (m_selectedRow == row)
        m_selectedRow = m_selectedColumn = -1;
    else if (m_selectedRow > row)
        --m_selectedRow;
    setNeedsDisplay(true);
}

void Matrix::removeColumn(int column)
{
    if (column < 0 || column >= m_columns)
        return;
    for (int r = m_rows - 1; r >= 0; --r)
        m_cells.erase(m_cells.begin() + std::ptrdiff_t(r) * m_columns + column);
    --m_columns;
    if (m_selectedColumn == column)
        m_selectedRow = m_selectedColumn = -1;
    else if (m_selectedColumn > column)
        --m_selectedColumn;
    setNeedsDisplay(true);
}

void Matrix::putCell(Cell* cell, int row, int column)
{
    if (!cell || !cellAtRow(row, column))
        return;
    m_cells[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)] = Ref<Cell>::retain(cell);
    cell->setControlView(this);
    setNeedsDisplayInRect(cellFrameAtRow(row, column));
}

Cell* Matrix::selectedCell() const
{
    return cellAtRow(m_selectedRow, m_selectedColumn);
}

std::vector<Cell*> Matrix::selectedCells() const
{
    std::vector<Cell*> selected;
    for (const Ref<Cell>& cell : m_cells)
        if (cell->state() != CellState::Off || (m_mode != MatrixMode::Radio && cell->isHighlighted()))
            selected.push_back(cell.get());
    return selected;
}

void Matrix::turnOthersOff(int row, int column)
{
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            if ((r != row || c != column) && cellAtRow(r, c)->state() != CellState::Off) {
                cellAtRow(r, c)->setState(CellState::Off);
                setNeedsDisplayInRect(cellFrameAtRow(r, c));
            }
}

void Matrix::selectCellAtRow(int row, int column)
{
    Cell* cell = cellAtRow(row, column);
    if (!cell) {
        if (row == -1 && column == -1 && (m_allowsEmptySelection || m_mode != MatrixMode::Radio))
            deselectAllCells();
        return;
    }
    m_selectedRow = row;
    m_selectedColumn = column;
    cell->setState(CellState::On);
    if (m_mode == MatrixMode::Radio)
        turnOthersOff(row, column);
    setNeedsDisplayInRect(cellFrameAtRow(row, column));
}

bool Matrix::selectCellWithTag(int tag)
{
    return selectCell(cellWithTag(tag));
}

bool Matrix::selectCell(Cell* cell)
{
    int row = -1;
    int column = -1;
    if (!getRowColumnOfCell(cell, &row, &column))
        return false;
    selectCellAtRow(row, column);
    return true;
}

void Matrix::deselectAllCells()
{
    // A radio matrix that must keep a selection keeps it.
    if (m_mode == MatrixMode::Radio && !m_allowsEmptySelection)
        return;
    for (const Ref<Cell>& cell : m_cells) {
        cell->setState(CellState::Off);
        cell->setHighlighted(false);
    }
    m_selectedRow = m_selectedColumn = -1;
    setNeedsDisplay(true);
}

void Matrix::deselectSelectedCell()
{
    Cell* cell = selectedCell();
    if (!cell || (m_mode == MatrixMode::Radio && !m_allowsEmptySelection))
        return;
    cell->setState(CellState::Off);
    setNeedsDisplayInRect(cellFrameAtRow(m_selectedRow, m_selectedColumn));
    m_selectedRow = m_selectedColumn = -1;
}

void Matrix::setStateAtRow(int state, int row, int column)
{
    Cell* cell = cellAtRow(row, column);
    if (!cell)
        return;
    if (m_mode == MatrixMode::Radio) {
        if (state != CellState::Off) {
            selectCellAtRow(row, column);
            return;
        }
        // Turning the selected radio cell off leaves nothing on, where that is allowed.
        if (!m_allowsEmptySelection && row == m_selectedRow && column == m_selectedColumn)
            return;
        if (row == m_selectedRow && column == m_selectedColumn)
            m_selectedRow = m_selectedColumn = -1;
    }
    cell->setState(state);
    setNeedsDisplayInRect(cellFrameAtRow(row, column));
}

Object* Matrix::target() const
{
    return m_target.lock().get();
}

void Matrix::setTarget(Object* target)
{
    m_target = WeakRef<Object>(target);
}

bool Matrix::sendAction(Selector action, Object* target)
{
    int row = -1;
    int column = -1;
    if (m_trackingCell && getRowColumnOfCell(m_trackingCell, &row, &column)) {
        if (m_mode == MatrixMode::Radio) {
            selectCellAtRow(row, column);
        } else {
            m_selectedRow = row;
            m_selectedColumn = column;
        }
    }
    if (action.isNull()) {
        action = m_action;
        target = this->target();
    }
    return Control::sendAction(action, target);
}

bool Matrix::isEnabled() const
{
    return m_enabled;
}

void Matrix::setEnabled(bool enabled)
{
    m_enabled = enabled;
    for (const Ref<Cell>& cell : m_cells)
        cell->setEnabled(enabled);
    setNeedsDisplay(true);
}

void Matrix::drawRect(const Rect& dirtyRect)
{
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const Rect frame = cellFrameAtRow(r, c);
            if (intersectsRect(frame, dirtyRect))
                cellAtRow(r, c)->drawWithFrame(frame, this);
        }
}

void Matrix::mouseDown(Event* event)
{
    if (!m_enabled || !event)
        return;
    trackCells(event, [this](Point point, Rect* cellFrame) -> Cell* {
        int row = -1;
        int column = -1;
        if (!getRowColumnForPoint(point, &row, &column))
            return nullptr;
        *cellFrame = cellFrameAtRow(row, column);
        return cellAtRow(row, column);
    });
    m_trackingCell = nullptr;
}

// Accessibility.

QStringList Matrix::accessibilityAttributeNames()
{
    static const QStringList names = View::accessibilityAttributeNames() + QStringList{AccessibilityAttribute::Enabled};
    return names;
}

Ref<Object> Matrix::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(m_mode == MatrixMode::Radio ? AccessibilityRole::RadioGroup : AccessibilityRole::Group);
    if (attribute == AccessibilityAttribute::Enabled)
        return Number::fromBool(m_enabled);
    if (attribute == AccessibilityAttribute::Children) {
        std::vector<Ref<Object>> cells;
        for (const Ref<Cell>& cell : m_cells) {
            // A cell answers where it stands through the view it shows in.
            cell->setControlView(this);
            cells.push_back(cell);
        }
        return accessibilityUnignoredChildren(cells);
    }
    return View::accessibilityAttributeValue(attribute);
}

Ref<Object> Matrix::accessibilityHitTest(Point point)
{
    Point base = point;
    if (Window* window = this->window())
        base = window->convertScreenToBase(point);
    int row = -1;
    int column = -1;
    if (Cell* cell = getRowColumnForPoint(convertPointFromView(base, nullptr), &row, &column) ? cellAtRow(row, column) : nullptr) {
        cell->setControlView(this);
        return cell->accessibilityHitTest(point);
    }
    return accessibilityUnignoredAncestor(this);
}

Rect Matrix::accessibilityFrameOfCell(const Cell* cell) const
{
    int row = -1;
    int column = -1;
    if (!getRowColumnOfCell(const_cast<Cell*>(cell), &row, &column))
        return Rect();
    return cellFrameAtRow(row, column);
}

void Matrix::accessibilityPressCell(Cell* cell)
{
    if (!cell || !m_enabled)
        return;
    // As a click does: the pressed cell is the one the action comes from.
    Ref<Matrix> keep = Ref<Matrix>::retain(this);
    m_trackingCell = cell;
    cell->performClick(this);
    m_trackingCell = nullptr;
}
