#pragma once

// The pictures of the workbench, drawn at start-up: ImageList1 holds one
// 16 x 16 picture per layout node kind, the program icon shows the same
// window-and-arrow motif as the desktop icon.

#include <QIcon>
#include <QPixmap>
#include <vector>

namespace quorvan::app {

inline constexpr int kNodeKinds = 8;

// Index = node kind: 0 window with a grid, 1 grey machine, 2 lightning bolt,
// 3 cyan arrow, 4 three squares, 5 tilted tag, 6 pencil, 7 exclamation mark.
// Selected nodes show the same picture.
std::vector<QIcon> MakeImageList1();

QPixmap ProgramPixmap(int size);
QIcon ProgramIcon();

}  // namespace quorvan::app
