#pragma once
// Painting of one icon-view cell (folder list and selection box): rounded background, name
// shortened to fit, the tick of a selected cell, and the thumbnail once the loader made it.
// The window thread only reads the finished BMP bytes of a record; it never decodes a photo.
#include <QCache>
#include <QImage>
#include <QStyledItemDelegate>
#include <functional>

#include "client/library/thumbnail_requests.h"
#include "client/order/photo_item.h"

namespace brimvale {

// The icon rectangle of a cell inside its 125 x 115 grid slot.
constexpr int kIconSpacingX = 125;
constexpr int kIconSpacingY = 115;
constexpr int kCellWidth = 121;
constexpr int kCellHeight = 104;

struct CellName {
  QString text;      // as drawn, with ".." when shortened
  int measured = 0;  // width of the kept characters, before the dots
};

// Cuts name one character at a time until it fits maxWidth, then appends "..".
CellName ShortenCellName(const QString& name, int maxWidth,
                         const std::function<int(const QString&)>& width);

// Where the name's left edge and the picture go inside a cell at (left, top) of W x H.
int CellNameLeft(int left, int cellWidth, int measured);
int CellNameTop(int top, int cellHeight);
QPoint CellPicturePos(const QRect& cell, const QSize& picture);

class ThumbnailCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // requestThumbnail is asked for records whose thumbnail is not ready (once a painting is
  // over, in reading order: see ThumbnailRequests), shown is told of every record whose
  // thumbnail a cell showed (either may be empty).
  explicit ThumbnailCellDelegate(std::function<void(PhotoItem*)> requestThumbnail,
                                 QObject* parent = nullptr,
                                 std::function<void(PhotoItem*)> shown = {});

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The decoded thumbnail of r, or a null image while it is not ready.
  QImage Thumbnail(PhotoItem* r) const;

 private:
  struct Cached {
    QImage image;
    std::size_t sourceBytes = 0;
    std::size_t sourceHash = 0;  // a remade thumbnail of the same size has other bytes
  };
  void FlushRequests() const;

  std::function<void(PhotoItem*)> requestThumbnail_;
  std::function<void(PhotoItem*)> shown_;
  mutable ThumbnailRequests requests_;
  mutable QCache<const PhotoItem*, Cached> cache_;
};

}  // namespace brimvale
