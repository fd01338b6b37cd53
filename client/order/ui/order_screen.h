#pragma once
// The order screen pnOrder: the header Panel7 with the ten size slots and the card area
// sbSelect. The cards, options and totals come with the order screen's own work; this frame
// shows the size slots of the size table and an empty card area.
#include <QFrame>
#include <array>

#include "client/order/scroll_throttle.h"
#include "client/order/print_size.h"

class QLabel;
class QScrollArea;
class QSpinBox;

namespace brimvale {

class OrderScreen : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kSlots = 10;

  explicit OrderScreen(const SizeTable& sizes, QWidget* parent = nullptr);

  QScrollArea* CardArea() const { return sbSelect; }

 private:
  QFrame* Panel7 = nullptr;
  std::array<QLabel*, kSlots> rb{};
  std::array<QSpinBox*, kSlots> ed{};
  QScrollArea* sbSelect = nullptr;
  ScrollRepaintThrottle scrollThrottle_;
};

}  // namespace brimvale
