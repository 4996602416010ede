#include "Matrix.h"

#include "ButtonCell.h"
#include "ControlTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MatrixTestTarget : public Responder {
    TV_OBJECT(MatrixTestTarget)
public:
    struct Seen {
        Object* sender;
        int row;
        int column;
        int cellsOn;
    };
    std::vector<Seen> seen;
    void chose(Object* sender)
    {
        auto* matrix = objectCast<Matrix>(sender);
        int on = 0;
        for (const Ref<Cell>& cell : matrix->cells())
            on += cell->state() == CellState::On;
        seen.push_back({sender, matrix->selectedRow(), matrix->selectedColumn(), on});
    }

protected:
    ~MatrixTestTarget() override = default;
};
TV_DEFINE_CLASS(MatrixTestTarget, Responder)

[[maybe_unused]] const bool matrixTestActions = [] {
    Responder::addActionMethod<MatrixTestTarget>("chose:", &MatrixTestTarget::chose);
    return true;
}();

Ref<Matrix> matrixTestRadio(int rows, int columns)
{
    Ref<ButtonCell> prototype = ButtonCell::createTextCell(QStringLiteral("Choice"));
    prototype->setButtonType(ButtonType::Radio);
    Ref<Matrix> matrix = Matrix::create(Rect::makeXYWH(0, 0, 100, 100), MatrixMode::Radio, prototype.get(), rows, columns);
    matrix->setCellSize(Size::make(40, 20));
    matrix->setIntercellSpacing(Size::make(2, 4));
    return matrix;
}

int matrixTestCellsOn(const Matrix& matrix)
{
    int on = 0;
    for (const Ref<Cell>& cell : matrix.cells())
        on += cell->state() == CellState::On;
    return on;
}

class MatrixTest : public ControlTestWindowFixture {};

} // namespace

TEST(MatrixGeometryTest, CellsStandInRowsAndColumnsWithTheSpacing)
{
    Ref<Matrix> matrix = matrixTestRadio(2, 3);
    EXPECT_EQ(matrix->cellFrameAtRow(1, 2), Rect::makeXYWH(84, 24, 40, 20));
    matrix->sizeToCells();
    EXPECT_EQ(matrix->frame().size, Size::make(124, 44));
    const struct {
        Point point;
        bool found;
        int row;
        int column;
    } rows[] = {
        {Point::make(1, 1), true, 0, 0},    {Point::make(85, 25), true, 1, 2},  {Point::make(41, 5), false, 0, 0},
        {Point::make(5, 21), false, 0, 0},  {Point::make(130, 5), false, 0, 0}, {Point::make(-1, 5), false, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.point.x << "," << row.point.y);
        int r = -1;
        int c = -1;
        ASSERT_EQ(matrix->getRowColumnForPoint(row.point, &r, &c), row.found);
        if (row.found) {
            EXPECT_EQ(r, row.row);
            EXPECT_EQ(c, row.column);
        }
    }
    // Cells are copies of the prototype, each its own.
    EXPECT_NE(matrix->cellAtRow(0, 0), matrix->cellAtRow(0, 1));
    EXPECT_NE(matrix->cellAtRow(0, 0), matrix->prototype());
    EXPECT_EQ(matrix->cellAtRow(2, 0), nullptr);
}

TEST(MatrixSelectionTest, ARadioMatrixKeepsExactlyOneCellOn)
{
    Ref<Matrix> matrix = matrixTestRadio(2, 2);
    EXPECT_EQ(matrix->selectedCell(), matrix->cellAtRow(0, 0));
    EXPECT_EQ(matrixTestCellsOn(*matrix), 1);
    matrix->selectCellAtRow(1, 1);
    EXPECT_EQ(matrix->selectedCell(), matrix->cellAtRow(1, 1));
    EXPECT_EQ(matrixTestCellsOn(*matrix), 1);
    matrix->setStateAtRow(CellState::On, 0, 1);
    EXPECT_EQ(matrix->selectedCell(), matrix->cellAtRow(0, 1));
    EXPECT_EQ(matrixTestCellsOn(*matrix), 1);
    // Without empty selection, the selected cell cannot be turned off or deselected.
    matrix->setStateAtRow(CellState::Off, 0, 1);
    matrix->deselectAllCells();
    matrix->selectCellAtRow(-1, -1);
    EXPECT_EQ(matrix->cellAtRow(0, 1)->state(), CellState::On);
    EXPECT_EQ(matrixTestCellsOn(*matrix), 1);
    matrix->setAllowsEmptySelection(true);
    matrix->deselectAllCells();
    EXPECT_EQ(matrixTestCellsOn(*matrix), 0);
    EXPECT_EQ(matrix->selectedCell(), nullptr);
    // Tags find cells.
    matrix->cellAtRow(1, 0)->setTag(7);
    EXPECT_TRUE(matrix->selectCellWithTag(7));
    EXPECT_EQ(matrix->selectedRow(), 1);
    EXPECT_EQ(matrix->selectedColumn(), 0);
    EXPECT_FALSE(matrix->selectCellWithTag(8));
}

TEST(MatrixSelectionTest, RowsAndColumnsComeAndGoWithTheirCells)
{
    Ref<Matrix> matrix = matrixTestRadio(2, 2);
    Cell* bottomRight = matrix->cellAtRow(1, 1);
    matrix->selectCellAtRow(1, 1);
    matrix->insertRow(0);
    EXPECT_EQ(matrix->numberOfRows(), 3);
    EXPECT_EQ(matrix->cellAtRow(2, 1), bottomRight);
    EXPECT_EQ(matrix->selectedRow(), 2);
    matrix->insertColumn(1);
    EXPECT_EQ(matrix->numberOfColumns(), 3);
    EXPECT_EQ(matrix->cellAtRow(2, 2), bottomRight);
    EXPECT_EQ(matrix->selectedColumn(), 2);
    matrix->removeColumn(0);
    EXPECT_EQ(matrix->cellAtRow(2, 1), bottomRight);
    matrix->removeRow(2);
    EXPECT_EQ(matrix->selectedCell(), nullptr);
    matrix->renewRows(1, 1);
    EXPECT_EQ(matrix->cells().size(), 1u);
}

TEST_F(MatrixTest, AClickSelectsTheCellBeforeTheActionGoes)
{
    Ref<Matrix> matrix = matrixTestRadio(2, 2);
    matrix->setFrame(Rect::makeXYWH(0, 0, 82, 44));
    Ref<MatrixTestTarget> target = makeRef<MatrixTestTarget>();
    matrix->setTarget(target.get());
    matrix->setAction(Selector("chose:"));
    window->contentView()->addSubview(matrix.get());
    // The window's y runs up: y 10 is the matrix's lower row (row 1).
    controlTestTrack(window.get(), Point::make(10, 10), {controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(10, 10))});
    ASSERT_EQ(target->seen.size(), 1u);
    EXPECT_EQ(target->seen[0].sender, matrix.get());
    EXPECT_EQ(target->seen[0].row, 1);
    EXPECT_EQ(target->seen[0].column, 0);
    EXPECT_EQ(target->seen[0].cellsOn, 1);

    // Clicking the selected cell again keeps it on.
    controlTestTrack(window.get(), Point::make(10, 10), {controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(10, 10))});
    ASSERT_EQ(target->seen.size(), 2u);
    EXPECT_EQ(matrix->cellAtRow(1, 0)->state(), CellState::On);
    EXPECT_EQ(matrixTestCellsOn(*matrix), 1);

    // A press dragged to another cell clicks the one it is let go in.
    controlTestTrack(window.get(), Point::make(10, 10),
                     {controlTestMouse(EventType::LeftMouseDragged, window.get(), Point::make(60, 35)),
                      controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(60, 35))});
    ASSERT_EQ(target->seen.size(), 3u);
    EXPECT_EQ(target->seen[2].row, 0);
    EXPECT_EQ(target->seen[2].column, 1);
    EXPECT_EQ(matrixTestCellsOn(*matrix), 1);

    // Let go in the spacing: nothing.
    controlTestTrack(window.get(), Point::make(10, 10), {controlTestMouse(EventType::LeftMouseUp, window.get(), Point::make(41, 10))});
    EXPECT_EQ(target->seen.size(), 3u);
    EXPECT_EQ(matrix->selectedRow(), 0);
}
