#pragma once

#include <QString>

class QMdiArea;
class QWidget;

// The record count "当前共有N条记录" in the main window's third status panel speaks of one
// window: the frame's current list or query window. Counts of modal windows (pickers,
// documents, dialogs) are theirs alone and never reach it, so the panel goes on speaking of the
// list behind them; a list window that is not in front changes nothing either, and bringing a
// window forward shows the count of its own grid.
namespace RecordCount {
QString text(int count);
// The count of the window that holds `inside` (a grid, or the window itself).
void show(QWidget* inside, int count);
// Follows the frame: each window brought forward shows its grid's count (a window without a
// grid shows none). Called when the frame is set.
void followFrame(QMdiArea* area);
} // namespace RecordCount
