#pragma once
// Small building blocks of the editor's tool pages: the step buttons, row labels, the font
// lists and the colour palette.
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "client/editor/stamp_text.h"

namespace brimvale {

QPushButton* MakeStepButton(const QString& text, const QString& objectName, QWidget* parent,
                            const QString& tip = {});
QLabel* MakeRowLabel(const QString& text, QWidget* parent);
// The screen fonts with 굴림체 first and chosen.
QComboBox* MakeFontList(const QString& objectName, QWidget* parent);
// "10" … "50" with "20" chosen.
QComboBox* MakeSizeList(const QString& objectName, QWidget* parent);
// The style sheet of the editor's left-hand panel.
QString EditorPanelStyle();

// Two rows of ten 14 x 14 swatches; the tenth of the first row shows the current colour.
class ColourPalette : public QWidget {
  Q_OBJECT

 public:
  ColourPalette(const QString& currentCellName, QWidget* parent = nullptr);
  void SetCurrent(QColor colour);
  QColor Current() const { return current_; }

 signals:
  void colourPicked(QColor colour);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // The arrow keys move among the swatches, Space or Return picks one.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QColor CellColour(int row, int column) const;
  void Pick(int row, int column);
  QColor current_ = Qt::black;
  int keyRow_ = 0, keyColumn_ = 0;  // the swatch the keyboard is on
  QWidget* currentCell_;
};

// A label that acts as a link ("→ 다른색보기").
class LinkLabel : public QLabel {
  Q_OBJECT

 public:
  LinkLabel(const QString& text, const QString& objectName, QWidget* parent);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;  // Space or Return as a click
};

inline QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }
inline Rgb ToRgb(QColor c) {
  return Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
             static_cast<std::uint8_t>(c.blue())};
}

}  // namespace brimvale
