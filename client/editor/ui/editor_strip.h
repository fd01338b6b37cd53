#pragma once
// The strip under the editor view: five thumbnail cells around the photo in the editor
// (offsets -2 … +2), a frame round the middle one, and the previous / next buttons.
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <optional>

#include "client/order/photo_lists.h"

namespace brimvale {

class EditorStrip : public QWidget {
  Q_OBJECT

 public:
  explicit EditorStrip(QWidget* parent = nullptr);
  // Shows the stored thumbnails of the records around index (no photo is decoded).
  // The middle cell shows middle (the photo in the editor) when it is given.
  void ShowAround(const PhotoList* photos, int index, const QImage& middle = {});
  bool CellHasPicture(int offset) const;
  QLabel* Cell(int offset) const { return cells_[static_cast<std::size_t>(offset + 2)]; }

  QPushButton* btnPre;
  QPushButton* btnNextEdit;

 signals:
  // A click on a cell: the offset, from the photo shown in the middle now, of the photo that
  // was in the cell when the button went down. The second click of a double click is none.
  void cellClicked(int offset, bool hasPicture);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::array<QLabel*, 5> cells_{};
  int shownIndex_ = 0;  // the record in the middle cell
  struct Press {
    int index = 0;  // the record under the pointer when the button went down
    bool hasPicture = false;
  };
  std::optional<Press> pressed_;
  QWidget* spSelEdit_;
};

}  // namespace brimvale
