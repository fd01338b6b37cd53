#pragma once
// The folder's photos: the bar above them (edit hint, select all and none, view switch),
// the icon and report views and their menu. Photos are dragged out of it.
#include <QWidget>

#include "client/order/photo_lists.h"

class QAbstractItemDelegate;
class QLabel;
class QMenu;
class QPushButton;

namespace brimvale {

class PhotoListViews;

class FolderListPane : public QWidget {
  Q_OBJECT

 public:
  FolderListPane(PhotoList* folderPhotos, QAbstractItemDelegate* cellDelegate,
                 QWidget* parent = nullptr);

  PhotoListViews* Views() const { return views_; }
  // The report view (true) or the icon view, the switch buttons following.
  void ShowReport(bool report);

 signals:
  void addRequested();  // the menu's "add to the selection box"

 private:
  PhotoListViews* views_ = nullptr;
  QPushButton* btnShowfile = nullptr;
  QPushButton* btnShowImage = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnSelectNone = nullptr;
  QLabel* lbEditHint = nullptr;
  QMenu* pmLocal = nullptr;
};

}  // namespace brimvale
