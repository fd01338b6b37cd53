#pragma once
// The selection box: its bar (title, add, remove, view switch), its icon and report views
// and their menu. It takes photos dragged from the views it is told of.
#include <QWidget>
#include <vector>

#include "client/order/photo_lists.h"

class QAbstractItemDelegate;
class QMenu;
class QPushButton;

namespace brimvale {

class PhotoListViews;

class SelectBoxPane : public QWidget {
  Q_OBJECT

 public:
  // dragSources: the views whose photos may be dropped here.
  SelectBoxPane(PhotoList* selectBox, QAbstractItemDelegate* cellDelegate,
                std::vector<const QObject*> dragSources, QWidget* parent = nullptr);

  PhotoListViews* Views() const { return views_; }
  // The report view (true) or the icon view, the switch buttons following.
  void ShowReport(bool report);

 signals:
  void addRequested();  // the add button, or a drop once the drag has ended
  void removeRequested();
  void emptyRequested();
  void orderRequested();  // the menu's "사진인화주문": what the order button does

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool AcceptsDrag(QEvent* event) const;

  std::vector<const QObject*> dragSources_;
  PhotoListViews* views_ = nullptr;
  QPushButton* btnShowFileSelect = nullptr;
  QPushButton* btnShowImageSelect = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnDelete = nullptr;
  QMenu* pmSelect = nullptr;
};

}  // namespace brimvale
