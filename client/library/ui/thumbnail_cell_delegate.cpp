/*
 * Paints one icon cell from its record: background, tick, focus outline, name and picture, in that
 * order, so later parts lie on top. Thumbnail supplies the picture from a cache keyed by the
 * record's address and decodes the record's thumbnail bytes again when they have changed. The free
 * functions hold the cell's geometry and the shortening of names, apart from any painter.
 */
#include "client/library/ui/thumbnail_cell_delegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <cstring>
#include <functional>
#include <string_view>

#include "client/library/thumbnail.h"
#include "client/library/ui/missing_mark.h"
#include "client/library/ui/photo_list_models.h"
#include "client/library/ui/thumbnail_picture.h"

namespace brimvale {

namespace {

const QColor kSelectedFill(34, 139, 207);
const QColor kCellFill(99, 97, 100);
const QColor kTickColour(226, 188, 10);
const QColor kSilver(192, 192, 192);
const QColor kFocusColour(255, 210, 120);
constexpr int kCacheBytes = 48 * 1024 * 1024;  // ~1,600 thumbnails of 100 x 75

// Gives null when the index carries no record, so callers test the result.
PhotoItem* RecordOf(const QModelIndex& index) {
  return static_cast<PhotoItem*>(index.data(kPhotoItemRole).value<void*>());
}

}  // namespace

// The dots are not measured, so the caller leaves room for them beyond maxWidth. With characters
// 10 wide and maxWidth 91, a name of 12 is cut to 9, measured is 90 and the dots follow. If not
// even one character fits, the text is just the dots.
CellName ShortenCellName(const QString& name, int maxWidth,
                         const std::function<int(const QString&)>& width) {
  QString kept = name;
  bool cut = false;
  while (!kept.isEmpty() && width(kept) > maxWidth) {
    // A low surrogate goes together with the unit before it, so that no half character is left at
    // the end.
    kept.chop(kept.size() >= 2 && kept.back().isLowSurrogate() ? 2 : 1);
    cut = true;
  }
  CellName out;
  out.measured = width(kept);
  out.text = cut ? kept + ".." : kept;
  return out;
}

// Centres the kept characters, then shifts them by 3: for left 0, width 121 and measured 90 this
// gives 15 + 3 = 18.
int CellNameLeft(int left, int cellWidth, int measured) {
  return left + (cellWidth - measured) / 2 + 3;
}

int CellNameTop(int top, int cellHeight) {
  return top + cellHeight - CaptionStripHeight + (CaptionStripHeight - 11) / 2;
}

// Centres the picture in the part above the caption strip. In a cell 121 wide, a picture 100 wide
// starts 10 pixels in, one 75 wide starts 23 in.
QPoint CellPicturePos(const QRect& cell, const QSize& picture) {
  return {cell.left() + (cell.width() - picture.width()) / 2,
          cell.top() + (cell.height() - picture.height() - CaptionStripHeight) / 2};
}

ThumbnailCellDelegate::ThumbnailCellDelegate(std::function<void(PhotoItem*)> requestThumbnail,
                                             QObject* parent, std::function<void(PhotoItem*)> shown)
    : QStyledItemDelegate(parent),
      requestThumbnail_(std::move(requestThumbnail)),
      shown_(std::move(shown)),
      cache_(kCacheBytes) {}

QSize ThumbnailCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {kCellWidth, kCellHeight};
}

QImage ThumbnailCellDelegate::Thumbnail(PhotoItem* r) const {
  if (r == nullptr) return {};
  if (!r->IsThumbReady()) {
    cache_.remove(r);  // an edited photo gets a new thumbnail
    return {};
  }
  // The record may have been remade while no cell showed it (a save from the editor): the
  // picture is checked against the bytes it was decoded from.
  const std::size_t hash = std::hash<std::string_view>{}(std::string_view(
      reinterpret_cast<const char*>(r->ThumbStream.data()), r->ThumbStream.size()));
  // Size and hash must both match. This also covers a new record that got the address of an old
  // one, since the key is only the pointer.
  if (Cached* hit = cache_.object(r);
      hit != nullptr && hit->sourceBytes == r->ThumbStream.size() && hit->sourceHash == hash)
    return hit->image;
  auto* entry = new Cached{ThumbnailPicture(r->ThumbStream), r->ThumbStream.size(), hash};
  // Taken out before the insert: the cache then owns the entry and deletes it at once if its cost
  // is above the limit.
  const QImage image = entry->image;
  // The cost is in bytes, like kCacheBytes. A null image has 0 bytes and is counted as 1.
  const qsizetype cost = std::max<qsizetype>(1, image.sizeInBytes());
  cache_.insert(r, entry, cost);
  return image;
}

void ThumbnailCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  PhotoItem* r = RecordOf(index);
  // Leaves before save(), so save and restore stay paired.
  if (r == nullptr) return;
  const QRect cell = option.rect;
  const int left = cell.left(), top = cell.top(), W = cell.width(), H = cell.height();
  const bool selected = option.state.testFlag(QStyle::State_Selected);

  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  const QColor fill = selected ? kSelectedFill : kCellFill;
  painter->setPen(QPen(fill, 1));
  painter->setBrush(fill);
  // The half-pixel inset puts the 1-pixel outline on whole pixels; on the bare edge it would blur
  // over two.
  painter->drawRoundedRect(QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);

  if (selected) {
    painter->setPen(QPen(kTickColour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // In a cell 104 high at (0, 0) the tick runs from (5, 91) through (9, 96) to (15, 89).
    const QPoint tick[3] = {
        {left + 5, top + H - 13}, {left + 9, top + H - 8}, {left + 15, top + H - 15}};
    painter->drawPolyline(tick, 3);
  }
  // The keyboard's cell: a bright outline inside the cell, selected or not.
  if (option.state.testFlag(QStyle::State_HasFocus)) {
    painter->setPen(QPen(kFocusColour, 2));
    painter->setBrush(Qt::NoBrush);
    // With the inset of 1.5 the 2-pixel line lies between 0.5 and 2.5 pixels inside the edge.
    painter->drawRoundedRect(QRectF(cell).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
  }
  painter->setRenderHint(QPainter::Antialiasing, false);

  const QFontMetrics fm(option.font);
  const CellName name = ShortenCellName(QString::fromStdString(r->FileName), W - 30,
                                        [&](const QString& s) { return fm.horizontalAdvance(s); });
  painter->setFont(option.font);
  painter->setPen(selected ? QColor(Qt::white) : kSilver);
  const int textTop = CellNameTop(top, H);
  // drawText takes the baseline, hence the ascent; the last term centres the real font on the
  // 11-pixel line. With ascent 12 and height 15 the baseline is textTop + 12 - 2.
  painter->drawText(
      QPoint(CellNameLeft(left, W, name.measured), textTop + fm.ascent() - (fm.height() - 11) / 2),
      name.text);

  const QImage picture = Thumbnail(r);
  // Measured in logical pixels: 200 x 150 at a device pixel ratio of 2 counts as 100 x 75. Without
  // a picture, 100 x 75 still gives the missing mark its place.
  const QSize pictureSize =
      picture.isNull() ? QSize(100, 75) : picture.deviceIndependentSize().toSize();
  if (!picture.isNull()) {
    painter->drawImage(CellPicturePos(cell, pictureSize), picture);
    if (shown_) shown_(r);
  } else if (requestThumbnail_ && !r->Missing) {  // nothing to make while its card is out
    requestThumbnail_(r);
  }
  // After the picture, so that the mark lies over it.
  if (r->Missing) PaintMissingMark(*painter, QRect(CellPicturePos(cell, pictureSize), pictureSize));
  painter->restore();
}

}  // namespace brimvale
