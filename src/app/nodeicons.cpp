/*
 * Paints the workbench's pictures with QPainter calls, so no image files are loaded.
 * MakeImageList1 runs the drawers of a table in order, each on its own transparent 16 x 16 pixmap,
 * and the position in the table becomes the index in the returned list. The program icon comes
 * from one drawing on a 48-unit grid, scaled to each size asked for.
 */
#include "nodeicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace quorvan::app {

namespace {

void DrawWindow(QPainter& p) {  // 0: blue window with a grid
  p.setPen(QColor(0, 0, 128));
  p.setBrush(Qt::white);
  p.drawRect(1, 2, 13, 11);
  p.fillRect(2, 3, 12, 3, QColor(0, 64, 200));
  p.setPen(QColor(0, 64, 200));
  // Grid lines fall at x = 5, 9, 13 and y = 9, 12, inside the frame, which runs to x = 14 and y =
  // 13.
  for (int x = 5; x < 14; x += 4) p.drawLine(x, 6, x, 12);
  for (int y = 9; y < 13; y += 3) p.drawLine(2, y, 13, y);
}

void DrawMachine(QPainter& p) {  // 1: grey machine
  p.setPen(QColor(64, 64, 64));
  p.setBrush(QColor(192, 192, 192));
  p.drawRect(3, 1, 9, 13);
  p.fillRect(5, 3, 5, 1, QColor(64, 64, 64));
  p.fillRect(5, 5, 5, 1, QColor(64, 64, 64));
  p.fillRect(9, 10, 2, 2, QColor(0, 160, 0));
}

void DrawBolt(QPainter& p) {  // 2: yellow lightning bolt
  const QPolygonF bolt({{9, 0}, {3, 9}, {7, 9}, {5, 15}, {12, 6}, {8, 6}, {11, 0}});
  p.setPen(QColor(128, 96, 0));
  p.setBrush(QColor(255, 220, 0));
  p.drawPolygon(bolt);
}

void DrawArrow(QPainter& p) {  // 3: cyan arrow pointing right
  const QPolygonF arrow({{1, 5}, {8, 5}, {8, 1}, {15, 8}, {8, 15}, {8, 11}, {1, 11}});
  p.setPen(QColor(0, 110, 128));
  p.setBrush(QColor(0, 220, 230));
  p.drawPolygon(arrow);
}

void DrawSquares(QPainter& p) {  // 4: three small coloured squares
  p.setPen(Qt::black);
  p.setBrush(QColor(220, 0, 0));
  p.drawRect(1, 1, 6, 6);
  p.setBrush(QColor(0, 170, 0));
  p.drawRect(8, 5, 6, 6);
  p.setBrush(QColor(0, 0, 220));
  p.drawRect(2, 9, 6, 6);
}

void DrawTag(QPainter& p) {  // 5: a tilted tag
  // The origin moves to the middle of the picture first, so that the rotation turns the tag in
  // place; the coordinates below are relative to that middle.
  p.translate(8, 8);
  p.rotate(-35);
  const QPolygonF tag({{-7, -3}, {3, -3}, {7, 0}, {3, 3}, {-7, 3}});
  p.setPen(QColor(120, 70, 0));
  p.setBrush(QColor(240, 190, 110));
  p.drawPolygon(tag);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(2, 0), 1, 1);
}

void DrawPencil(QPainter& p) {  // 6: a pencil
  p.translate(8, 8);
  // A negative angle turns counter-clockwise: the tip at (8, 0) lands near (13.7, 2.3), the upper
  // right.
  p.rotate(-45);
  p.setPen(QColor(90, 60, 0));
  p.setBrush(QColor(255, 200, 0));
  p.drawRect(QRectF(-5, -2, 9, 4));
  p.setBrush(QColor(230, 120, 150));
  p.drawRect(QRectF(-7, -2, 2, 4));
  p.setBrush(QColor(240, 220, 180));
  p.drawPolygon(QPolygonF({{4, -2}, {8, 0}, {4, 2}}));
}

void DrawExclamation(QPainter& p) {  // 7: a red exclamation mark
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(210, 0, 0));
  p.drawPolygon(QPolygonF({{6, 1}, {10, 1}, {9, 10}, {7, 10}}));
  p.drawEllipse(QRectF(6.5, 11.5, 3, 3));
}

using DrawFn = void (*)(QPainter&);
// The order is the node kind. A drawer left out would leave a null pointer at the end, which
// MakeImageList1 would call.
constexpr DrawFn kDrawers[kNodeKinds] = {DrawWindow, DrawMachine, DrawBolt,    DrawArrow,
                                         DrawSquares, DrawTag,    DrawPencil, DrawExclamation};

}  // namespace

std::vector<QIcon> MakeImageList1() {
  std::vector<QIcon> images;
  images.reserve(kNodeKinds);
  for (DrawFn draw : kDrawers) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    {
      // The inner block ends the painter before the icon takes the pixmap.
      QPainter p(&pixmap);
      p.setRenderHint(QPainter::Antialiasing);
      draw(p);
    }
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    // Without a picture for this mode, Qt would derive a tinted one from the normal picture.
    icon.addPixmap(pixmap, QIcon::Selected);
    images.push_back(icon);
  }
  return images;
}

QPixmap ProgramPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Pen widths scale too: at size 16 the factor is 1/3, so a 1.5 pen draws half a pixel wide.
  p.scale(size / 48.0, size / 48.0);
  // A document with an arrow into a window, as in the desktop icon.
  p.setPen(QPen(QColor(40, 40, 40), 1.5));
  p.setBrush(QColor(250, 250, 245));
  p.drawRect(QRectF(4, 4, 22, 30));
  p.setPen(QPen(QColor(120, 120, 120), 1.5));
  for (int y = 11; y <= 27; y += 5) p.drawLine(QPointF(8, y), QPointF(22, y));
  p.setPen(QPen(QColor(0, 0, 110), 1.5));
  p.setBrush(Qt::white);
  // Drawn after the page, so the window covers the page's lower right corner.
  p.drawRect(QRectF(20, 18, 24, 26));
  p.fillRect(QRectF(21, 19, 23, 6), QColor(0, 70, 200));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 190, 210));
  p.drawPolygon(QPolygonF({{24, 30}, {32, 30}, {32, 26}, {40, 33}, {32, 40}, {32, 36}, {24, 36}}));
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) icon.addPixmap(ProgramPixmap(size));
  return icon;
}

}  // namespace quorvan::app
