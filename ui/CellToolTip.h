// The tool tip of a grid cell: the cell's whole text, or its first 4,000 characters and "…" for a
// longer one, when it is cut off: wider than the cell, or broken onto more lines than the cell's
// one; none for a text that fits.
#pragma once

class QHelpEvent;
class QTableView;

// Shows or hides the tool tip for the cell under `event`'s position in `view`'s viewport.
void ShowCellToolTip(const QTableView& view, const QHelpEvent& event);

// Whether the text of `view`'s cell in `row`, `column` is cut off at the cell's edge.
bool CellTextCutOff(const QTableView& view, int row, int column);
