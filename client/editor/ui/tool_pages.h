#pragma once
// The three tool pages of the editor's left panel; the screen wires their controls.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "client/editor/ui/editor_controls.h"

namespace brimvale {

class AdjustPage : public QWidget {
  Q_OBJECT

 public:
  explicit AdjustPage(QWidget* parent = nullptr);
  QPushButton *rotateLeft, *rotateRight, *rotate180, *flipH, *flipV;    // 2 … 6
  QPushButton *colourReset, *grey, *green, *blue, *sepia;               // 7 … 11
  QPushButton *brighter, *darker, *sharper, *softer, *warmer, *cooler;  // 12 … 17
  QCheckBox* rbRedEye;
  QLabel* invRedeye;
  QPushButton* btnRedeye;
};

class DatePage : public QWidget {
  Q_OBJECT

 public:
  explicit DatePage(QWidget* parent = nullptr);
  QComboBox *cbFonts2, *cbFontSize2;
  ColourPalette* palette;
  LinkLabel* lbOtherDateColours;
  QRadioButton *rbRealDate, *rbSelect;
  QCalendarWidget* calDate;
  QPushButton *insertDate, *askAll;  // ImageButton31, ImageButton27
};

class CaptionPage : public QWidget {
  Q_OBJECT

 public:
  explicit CaptionPage(QWidget* parent = nullptr);
  QComboBox *cbFonts, *cbFontSize;
  QPushButton *bold, *italic;  // ImageButton18, ImageButton21
  ColourPalette* palette;
  LinkLabel* lbOtherCaptionColours;
  QLineEdit* edtText;
  QPushButton *insertCaption, *removeSelected;  // ImageButton22, ImageButton23
  QLineEdit* edtSelPhoto;
  QPushButton *btnSelPhoto, *attachSignature, *captionAll;  // -, ImageButton26, ImageButton25
};

// The panel that asks how to date every photo of the folder.
class AskPanel : public QWidget {
  Q_OBJECT

 public:
  explicit AskPanel(QWidget* parent = nullptr);
  QRadioButton *rbExif, *RbRadioButton4;
  QPushButton *apply, *close;  // ImageButton28, ImageButton29

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace brimvale
