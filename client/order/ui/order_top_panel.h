#pragma once
// The order screen's top panel Panel7: bulk quantities per size, the paper finish, framing and
// border, brightness for all, the option illustrations switched on hover, the three totals,
// and the reset and price buttons. It only reports the user's moves; OrderScreen acts on them.
#include <QFrame>
#include <array>

#include "client/order/order_options.h"
#include "client/order/print_size.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace brimvale {

class OrderTopPanel : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kSlots = 10;
  static constexpr int kIllustrations = 8;

  explicit OrderTopPanel(const SizeTable& sizes, QWidget* parent = nullptr);

  PaperFinish Finish() const;
  // The PaperType the framing and border radio pairs stand for.
  int PaperTypeChoice() const;
  // The three totals as shown.
  void ShowCounts(const QString& cartCount);
  void ShowTotals(const TotalsTexts& texts);
  // Every bulk editor back to 0 without running the bulk setter.
  void ZeroEditors();
  // The illustration that is showing (1..8).
  int ShownIllustration() const;
  QSpinBox* Editor(int slot) const { return ed[slot]; }

 signals:
  void quantityForAllChanged(int sizeRow, int value);
  void paperTypeForAllClicked();
  void reviseForAllClicked(bool checked);
  void resetClicked();
  void priceClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowIllustration(int n);
  template <typename T>
  T* Tagged(T* control, const char* name, int tag);

  std::array<QLabel*, kSlots> rb{};
  std::array<QSpinBox*, kSlots> ed{};
  QRadioButton* rbGlossy = nullptr;  // glossy
  QRadioButton* rbMatte = nullptr;   // matte
  QRadioButton* rbTN = nullptr;
  QRadioButton* rbTT = nullptr;
  QRadioButton* rbPF = nullptr;
  QRadioButton* rbIF = nullptr;
  QCheckBox* cbBrighten = nullptr;
  QCheckBox* cbDateAll = nullptr;  // never shown: date stamps are set per card
  std::array<QLabel*, kIllustrations> imCart{};
  QLabel* lbCountTotal = nullptr;
  QLabel* lbDisOrdercount = nullptr;
  QLabel* lbOrderPay = nullptr;
  QPushButton* btnReset = nullptr;
  QPushButton* btnPrices = nullptr;
};

}  // namespace brimvale
