#pragma once
// The download bar: a shaded cylinder filled from the left, with the percentage and a text
// drawn over it ("57%  1.2MB/3.4MB"), "Done" when full.
#include <QColor>
#include <QString>
#include <QWidget>

namespace brimvale {

class CylinderBar : public QWidget {
  Q_OBJECT

 public:
  explicit CylinderBar(QWidget* parent = nullptr);

  void setValue(int percent);  // 0..100
  int value() const { return value_; }
  void setText(const QString& text);  // shown after the percentage
  // Without a known size the bar shows only this text, no percentage.
  void setTextOnly(const QString& text);
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int value_ = 0;
  QString text_;
  bool textOnly_ = false;
  QColor fill_{0, 128, 255};
  QColor highlight_{200, 228, 255};
  QColor back_{227, 227, 227};
};

}  // namespace brimvale
