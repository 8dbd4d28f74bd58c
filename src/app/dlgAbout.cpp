/*
 * Builds the about box: a framed grid of captions and values above an OK button, at a fixed size
 * in the middle of the primary screen. The constructor makes every widget first, with a
 * placeholder as the version, and calls FormCreate last to put the real version into its label.
 * Each widget has a Qt parent, which deletes it along with the box.
 */
#include "dlgAbout.h"

#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "editorbytes.h"
#include "nodeicons.h"
#include "uWinProc.h"

namespace quorvan::app {

namespace {

// The label belongs to parent; the object name is what findChild and style sheets can find it by.
QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(alignment);
  return label;
}

}  // namespace

TAboutBox::TAboutBox(const QString& programFile, QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("About");

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);  // sunk outside, raised inside
  Panel1->setLineWidth(1);
  ProgramIcon = NamedLabel("ProgramIcon", QString(), Panel1);
  ProgramIcon->setPixmap(ProgramPixmap(32));
  ProgramIcon->setFixedSize(32, 32);
  ProgramIcon->setScaledContents(true);
  const auto right = Qt::AlignRight | Qt::AlignVCenter;
  ProductName = NamedLabel("ProductName", "Product Name", Panel1);
  vProductName = NamedLabel("vProductName", "QUORVAN", Panel1, right);
  Version = NamedLabel("Version", "Version", Panel1);
  vVersion = NamedLabel("vVersion", "0.0.0.0", Panel1, right);
  Copyright = NamedLabel("Copyright", "Copyright", Panel1);
  vCopyright = NamedLabel("vCopyright", "\u00A9 1999-2025 Dravik", Panel1, right);
  vWWW = NamedLabel("vWWW", "www.dravik.example", Panel1, Qt::AlignCenter);

  auto* grid = new QGridLayout(Panel1);
  // Four pixels more than the icon's 32, so that the row never gets lower than the picture.
  grid->setRowMinimumHeight(0, 36);
  grid->addWidget(ProgramIcon, 0, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(ProductName, 1, 0);
  grid->addWidget(vProductName, 1, 1);
  grid->addWidget(Version, 2, 0);
  grid->addWidget(vVersion, 2, 1);
  grid->addWidget(Copyright, 3, 0);
  grid->addWidget(vCopyright, 3, 1);
  grid->addWidget(vWWW, 4, 0, 1, 2);

  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* column = new QVBoxLayout(this);
  column->addWidget(Panel1);
  column->addWidget(OKButton, 0, Qt::AlignHCenter);
  // 258 x 170 fits the box's texts in small fonts; larger desktop fonts get room.
  setFixedSize(sizeHint().expandedTo(QSize(258, 170)));
  // Needs the fixed size set above: at 258 x 170 rect().center() is (128, 84), which is taken off
  // the screen's centre to get the top left corner.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  FormCreate(programFile);
}

// The path goes out in the file system's encoding, and the answer comes back as bytes, which
// MessageText decodes.
void TAboutBox::FormCreate(const QString& programFile) {
  vVersion->setText(MessageText(GetVersionOfFile(QFile::encodeName(programFile).toStdString())));
}

}  // namespace quorvan::app
