#include "client/library/ui/report_row_delegate.h"

namespace brimvale {

void ReportRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const QColor text =
      option->state.testFlag(QStyle::State_Selected) ? QColor(34, 139, 207) : QColor(192, 192, 192);
  option->palette.setColor(QPalette::Text, text);
  option->palette.setColor(QPalette::HighlightedText, text);
}

}  // namespace brimvale
