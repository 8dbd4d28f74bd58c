#pragma once

// The about box: program name, version, rights and web address. It is made
// once at start-up, which is when the version is read from the program file.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace quorvan::app {

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  // programFile is the executable whose version the box shows.
  explicit TAboutBox(const QString& programFile, QWidget* parent = nullptr);

  QFrame* Panel1;
  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* vProductName;
  QLabel* Version;
  QLabel* vVersion;
  QLabel* Copyright;
  QLabel* vCopyright;
  QLabel* vWWW;
  QPushButton* OKButton;

 private:
  void FormCreate(const QString& programFile);
};

}  // namespace quorvan::app
