#pragma once
// The wait window: one picture, borderless, on top, centred on its owner. It is destroyed
// when closed; the busy overlay makes a new one the next time.
#include <QWidget>

namespace brimvale {

class TTWAIT : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 297;
  static constexpr int kHeight = 85;

  explicit TTWAIT(QWidget* owner = nullptr);

  void CentreOnOwner();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
};

}  // namespace brimvale
