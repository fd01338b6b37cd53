#pragma once
// One photo list shown two ways in one place: the icon view and the report view, one of them
// visible. The switch carries the list's count and the selection across. Ctrl+A selects all
// in the icon view and nothing in the report view. A view that takes the keyboard shows where
// it is at once (its first photo becomes current when none is).
#include <QWidget>
#include <cstddef>
#include <functional>
#include <vector>

#include "client/order/photo_item.h"
#include "client/order/photo_lists.h"

class QAbstractItemDelegate;
class QAbstractItemView;
class QListView;
class QTableView;

namespace brimvale {

class PhotoListModel;
class PhotoTableModel;

class PhotoListViews : public QWidget {
  Q_OBJECT

 public:
  struct Names {
    const char* pane;    // this widget
    const char* icons;   // the icon view
    const char* report;  // the report view
  };

  // list: the records shown (owned elsewhere); dragSource: photos are dragged out of it;
  // cellDelegate paints the icon cells (shared, not owned).
  PhotoListViews(Names names, PhotoList* list, bool dragSource, QAbstractItemDelegate* cellDelegate,
                 QWidget* parent = nullptr);

  QListView* Icons() const { return icons_; }
  QTableView* Report() const { return report_; }
  QAbstractItemView* Visible() const;
  bool ReportShown() const;

  // Shows the report view (true) or the icon view, with the list's count and the selection
  // of the other one.
  void ShowReport(bool report);
  // Both views forget their rows (before the list changes under them).
  void ForgetRows();
  // The visible view takes the list's count afresh.
  void ResetCount();
  void Repaint();
  // Every row of the visible view is selected (and there is at least one).
  bool AllSelected() const;
  // The rows selected in the visible view, in order.
  std::vector<std::size_t> SelectedRows() const;
  // Selects exactly these rows in the visible view and scrolls to the first.
  void SelectRows(const std::vector<std::size_t>& rows);
  // Sorts the list through sortList with the report view's rows kept in step.
  void SortWith(const std::function<void()>& sortList);
  // What a screen reader calls both views.
  void SetAccessibleName(const QString& name);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void fileOpenFailed(const QString& message);
  void reportHeaderClicked(int column);
  void contextMenuRequested(const QPoint& globalPos);
  void doubleClicked();
  // Return or Enter on a photo (the current one selected when nothing was).
  void returnPressed();
  void deletePressed();
  // The selection changed; photo is the one it changed last.
  void selectionMoved(brimvale::PhotoItem* photo);
  // Which photos are selected may have changed (a click, a key, the list emptied or listed).
  void selectionStateChanged();

 private:
  PhotoList* list_;
  QListView* icons_ = nullptr;
  QTableView* report_ = nullptr;
  PhotoListModel* iconModel_ = nullptr;
  PhotoTableModel* tableModel_ = nullptr;
};

}  // namespace brimvale
