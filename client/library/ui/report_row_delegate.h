#pragma once
// Report-view rows: text in blue while the row is selected, silver otherwise, dimmed and struck
// through for a photo whose volume is out; the rest is the list's own drawing.
#include <QStyledItemDelegate>

namespace brimvale {

class ReportRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace brimvale
