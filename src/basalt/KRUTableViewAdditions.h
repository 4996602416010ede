#pragma once

class TableView;

/// Selects the one row (nothing for a negative row), added to the selection when `extend`.
void selectRowIndex(TableView& tableView, int row, bool extend);
