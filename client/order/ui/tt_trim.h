#pragma once
// TTTrim, the crop preview: for each ordered size of one photo, the crop window of the paper
// over the photo (paper-full framing, draggable) or the photo fitted into the paper
// (image-full). Every change is written to the photo's record as it happens.
#include <QDialog>
#include <array>
#include <memory>

#include "client/library/thumbnail.h"
#include "client/order/crop_math.h"
#include "client/order/photo_item.h"
#include "client/order/print_size.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace brimvale {

class CropImageBox;

class TTTrim : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kSlots = kPreviewSizeRows;

  // Steps 1 to 8 of opening: size buttons, the dialog's PaperType, the preview picture
  // (ScalePercent, PreviewTop, PreviewLeft set), the initial size selected.
  // maker: the one thumbnail maker (its cache keeps the preview's picture); none: the cache off.
  TTTrim(PhotoItem& photo, const SizeTable& sizes, QWidget* parent = nullptr,
         std::shared_ptr<const ThumbnailMaker> maker = nullptr);
  ~TTTrim() override;

  void SelectSize(int row);
  void ResetCrops();
  // The crop window moved by the keyboard, under the rules of a drag.
  void MoveWindowBy(int dx, int dy);
  int CurrentRow() const { return row_; }
  // The picture the image box shows (working picture or paper picture); on a scaled screen it
  // has more pixels than layout pixels, its pixel ratio set.
  const QImage& ShownPicture() const { return shown_; }
  QWidget* ImageBox() const;
  // The decoder's output before scaling to the preview size.
  QSize DecodedSize() const { return decoded_; }

 private:
  friend class CropImageBox;
  void DrawPaperFull();
  void DrawImageFull();
  void DrawLabel(QImage& picture, int x, int y);
  void Show(QImage picture);
  bool PaperFull() const { return paperType_ < kImageFullNoBorder; }
  // The preview picture's size in its own (layout) pixels, which the crop positions count.
  int PreviewWidth() const { return qRound(preview_.deviceIndependentSize().width()); }
  int PreviewHeight() const { return qRound(preview_.deviceIndependentSize().height()); }
  PixelRect Window() const;
  void MousePressed(const QPoint& at);
  void MouseMoved(const QPoint& at, Qt::MouseButtons buttons);
  // The current size's window moved there (nothing when it stays).
  void PlaceWindow(const PixelRect& moved);

  PhotoItem& photo_;
  const SizeTable& sizes_;
  int paperType_ = 0;
  int row_ = -1;
  bool dragging_ = false;  // the left button went down on the crop window
  QImage preview_;
  QImage shown_;
  QSize decoded_;
  QSize photoSize_;  // the photo's own pixels, as the decoder read them
  std::array<QRadioButton*, kSlots> rb{};
  QLabel* lbHint = nullptr;
  CropImageBox* imgTrim = nullptr;
  QPushButton* btnReset = nullptr;
  QPushButton* btnOK = nullptr;
};

// Opens the preview for a photo with prints and returns when it closes.
void OpenCropPreview(QWidget* owner, PhotoItem& photo, const SizeTable& sizes,
                     std::shared_ptr<const ThumbnailMaker> maker);

}  // namespace brimvale
