#pragma once
// TTORDERRESULT, the order confirmation: prints per size and the total, OK or Cancel; and
// ConfirmOrder, which asks the paper-full warning once and shows it.
#include <QDialog>
#include <functional>

#include "client/order/photo_lists.h"
#include "client/order/print_size.h"
#include "common/message_asker.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace brimvale {

struct OrderSummary;

class TTORDERRESULT : public QDialog {
  Q_OBJECT

 public:
  explicit TTORDERRESULT(QWidget* parent = nullptr);

  void ShowSummary(const OrderSummary& summary);
  int RowCount() const;
  // Modal; 1 for OK, 2 for Cancel or the close button.
  int Run();

 private:
  QTableWidget* lvList = nullptr;
  QLabel* lbLocalStatus = nullptr;
  QLabel* lbQuestion = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// The confirmation of an order: the paper-full warning (at most once; Cancel answers 2), the
// summary rows, and the dialog's answer. No rows: 2 without showing it. `run` shows the dialog
// (tests answer it); by default it is shown modally.
int ConfirmOrder(QWidget* owner, const PhotoList& cart, const SizeTable& sizes, MessageAsker& asker,
                 const std::function<int(TTORDERRESULT&)>& run = {});

}  // namespace brimvale
