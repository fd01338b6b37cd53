/*
 * Sets the text colour and font of a report row once the base class has filled in the option.
 */
#include "client/library/ui/report_row_delegate.h"

#include "client/library/ui/photo_list_models.h"
#include "client/order/photo_item.h"

namespace brimvale {

void ReportRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  QColor text =
      option->state.testFlag(QStyle::State_Selected) ? QColor(34, 139, 207) : QColor(192, 192, 192);
  // A photo whose card is out: struck through, dimmed.
  const auto* r = static_cast<const PhotoItem*>(index.data(kPhotoItemRole).value<void*>());
  if (r != nullptr && r->Missing) {
    // A factor of 160 divides the brightness by 1.6: silver goes from 192 to 120.
    text = text.darker(160);
    option->font.setStrikeOut(true);
  }
  // Selected rows are drawn with HighlightedText and others with Text, so both get the colour.
  option->palette.setColor(QPalette::Text, text);
  option->palette.setColor(QPalette::HighlightedText, text);
}

}  // namespace brimvale
