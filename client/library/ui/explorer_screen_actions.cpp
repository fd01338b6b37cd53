// The explorer screen's operations: showing a folder, switching views, sorting, the
// selection box, drag and drop, and the status line.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include "client/library/folder_scan.h"
#include "client/library/photo_sort.h"
#include "client/library/ui/explorer_screen.h"
#include "client/library/ui/folder_tree_model.h"
#include "client/library/ui/photo_list_models.h"
#include "client/order/select_box.h"

namespace brimvale {

namespace {

void SetCount(QAbstractItemView* view, int count) {
  // qobject_cast gives null for a model of another type, so one helper serves icon and report
  // views, and a view with neither model is left alone.
  if (auto* m = qobject_cast<PhotoListModel*>(view->model())) m->SetCount(count);
  if (auto* m = qobject_cast<PhotoTableModel*>(view->model())) m->SetCount(count);
}

// Rows are read while painting, so a repaint shows the records' current state.
void Refresh(QAbstractItemView* view) { view->viewport()->update(); }

// Qt counts rows in int, while the list's size is unsigned.
int Count(const PhotoList& list) { return static_cast<int>(list.size()); }

}  // namespace

// ---- folders

void ExplorerScreen::stvLocalChange() { ShowFolder(); }

void ExplorerScreen::ShowFolder() {
  const QModelIndex node = stvLocal->currentIndex();
  if (!node.isValid()) return;  // no node selected: nothing to show
  ShowFolderForPath(treeModel_->PathBytes(node));
}

// The tree is searched by canonical path, with links and dots resolved, but the folder is shown by
// the path as given. If /a/pics links to /b/pics, the node for /b/pics is selected and /a/pics is
// listed. Without a matching node the tree keeps its selection and the folder is still shown.
void ExplorerScreen::ShowFolderPath(const QString& dir) {
  const std::string bytes = QFile::encodeName(dir).toStdString();
  const QModelIndex node =
      treeModel_->IndexForPath(QFile::encodeName(QDir(dir).canonicalPath()).toStdString());
  if (node.isValid()) {
    stvLocal->setCurrentIndex(node);
    stvLocal->scrollTo(node);
  }
  treeSettle_->stop();  // shown right here, not again when the tree settles
  ShowFolderForPath(bytes);
}

void ExplorerScreen::ShowFolderForPath(const std::string& nodePathBytes) {
  if (ctx_.startupDone && !ctx_.startupDone()) return;
  PhotoLists& lists = *ctx_.lists;
  // The views forget their rows before the list is emptied under them.
  for (QAbstractItemView* v :
       {static_cast<QAbstractItemView*>(lvLocal), static_cast<QAbstractItemView*>(lvLocalList)})
    SetCount(v, 0);

  // No painting of the icon view while the scan refills the list; the matching call below must
  // follow.
  lvLocal->setUpdatesEnabled(false);
  const std::string status =
      ShowFolderContents(lists, nodePathBytes, currentFolderBytes_, ctx_.closing);
  currentFolder_ = QString::fromStdString(currentFolderBytes_);
  lvLocal->setUpdatesEnabled(true);

  // Only the view in sight gets the new count. The other stays at 0 rows until SwitchView fills
  // it.
  QAbstractItemView* shown = VisibleFolderView();
  SetCount(shown, 0);
  SetCount(shown, Count(lists.FolderPhotos));
  lvLocal->scrollToTop();
  emit statusTextChanged(QString::fromStdString(status));
}

void ExplorerScreen::ShowPhotoStatus(const QModelIndex& index) {
  if (!index.isValid()) return;
  // The model hands the record over as a void pointer, so this cast holds only while the role
  // stores a PhotoItem*. A null one leaves the status text alone.
  PhotoItem* r = static_cast<PhotoItem*>(index.data(kPhotoItemRole).value<void*>());
  if (r == nullptr) return;
  emit statusTextChanged(QString::fromStdString(PhotoStatusText(*r)));
}

void ExplorerScreen::ShowFileError(const QString& message) {
  // The application's general error display: its title as caption, the error's own text.
  if (ctx_.asker == nullptr) return;
  ctx_.asker->Ask("Brimvale Image Printing", message.toStdString(), MessageIcon::Error,
                  MessageButtons::Ok);
}

// The index is ignored in favour of the selection. SelectedRows is ascending, so with rows 7 and 2
// selected, row 2 is activated.
void ExplorerScreen::ActivateFolderItem(const QModelIndex&) {
  QAbstractItemView* view = VisibleFolderView();
  const std::vector<std::size_t> rows = SelectedRows(view);
  if (rows.empty()) return;
  const std::size_t first = rows.front();
  // Must come before the list is indexed below; both signals then speak of the same photo, one by
  // record and one by position.
  if (first >= ctx_.lists->FolderPhotos.size()) return;
  emit photoActivated(ctx_.lists->FolderPhotos[first]);
  emit photoActivatedAt(static_cast<int>(first));
}

// ---- views

void ExplorerScreen::SelectFolderRows(const std::vector<std::size_t>& positions) {
  QAbstractItemView* view = VisibleFolderView();
  QItemSelection selection;
  for (std::size_t k : positions) {
    // A position past the end gives an invalid index and is skipped: with 5 rows, {1, 9} selects
    // row 1 alone.
    const QModelIndex i = view->model()->index(static_cast<int>(k), 0);
    if (i.isValid()) selection.select(i, i);
  }
  // ClearAndSelect replaces the earlier selection, so an empty set of positions clears it. Rows
  // widens the column 0 indexes to whole rows, which the report view needs.
  view->selectionModel()->select(selection,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // The check matters because front() on an empty list is undefined.
  if (!selection.isEmpty()) view->scrollTo(selection.indexes().front());
}

QAbstractItemView* ExplorerScreen::VisibleFolderView() const {
  // isVisibleTo(this) asks whether the view would show if this screen did, so the answer holds
  // even while the screen itself is hidden.
  return lvLocalList->isVisibleTo(this) ? static_cast<QAbstractItemView*>(lvLocalList) : lvLocal;
}

QAbstractItemView* ExplorerScreen::VisibleSelectView() const {
  return lvSelectList->isVisibleTo(this) ? static_cast<QAbstractItemView*>(lvSelectList) : lvSelect;
}

std::vector<std::size_t> ExplorerScreen::SelectedRows(QAbstractItemView* view) const {
  std::vector<std::size_t> rows;
  const QModelIndexList selected = view->selectionModel()->selectedRows();
  rows.reserve(static_cast<std::size_t>(selected.size()));
  for (const QModelIndex& i : selected) rows.push_back(static_cast<std::size_t>(i.row()));
  // The selection model promises no order, so rows picked as 4 then 1 are returned as 1, 4.
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Ranges are widened to all columns of the target, so one column from an icon view becomes full
// rows in a report.
void ExplorerScreen::CopySelection(QAbstractItemView* from, QAbstractItemView* to) {
  QItemSelection copy;
  const int lastColumn = to->model()->columnCount() - 1;
  for (const QItemSelectionRange& range : from->selectionModel()->selection()) {
    const int top = range.top(), bottom = range.bottom();
    // A range that does not fit the target is left out whole, not cut: rows 2 to 5 are skipped
    // when the target has 5 rows, since its last is 4.
    if (top < 0 || bottom >= to->model()->rowCount()) continue;
    copy.select(to->model()->index(top, 0), to->model()->index(bottom, lastColumn));
  }
  to->selectionModel()->select(copy, QItemSelectionModel::ClearAndSelect);
}

// One list's switch between its icon and report views: the other view's button comes up,
// the shown view gets the list's count and the selection of the hidden one.
void ExplorerScreen::SwitchView(const PhotoList& list, QAbstractItemView* from,
                                QAbstractItemView* to, QPushButton* pressed, QPushButton* other) {
  other->show();
  pressed->hide();
  SetCount(to, 0);
  SetCount(to, Count(list));
  // Needs the count set above, because CopySelection drops ranges beyond the target's rows.
  CopySelection(from, to);
  from->hide();
  to->show();
}

void ExplorerScreen::ShowReportView() {
  SwitchView(ctx_.lists->FolderPhotos, lvLocal, lvLocalList, btnShowfile, btnShowImage);
}

void ExplorerScreen::ShowIconView() {
  SwitchView(ctx_.lists->FolderPhotos, lvLocalList, lvLocal, btnShowImage, btnShowfile);
}

void ExplorerScreen::ShowSelectReportView() {
  SwitchView(ctx_.lists->SelectBox, lvSelect, lvSelectList, btnShowFileSelect, btnShowImageSelect);
}

void ExplorerScreen::ShowSelectIconView() {
  SwitchView(ctx_.lists->SelectBox, lvSelectList, lvSelect, btnShowImageSelect, btnShowFileSelect);
}

void ExplorerScreen::RepaintVisibleLists() {
  Refresh(VisibleFolderView());
  Refresh(VisibleSelectView());
}

// At most one widget has the focus, so at most one list is selected; with a report view focused,
// nothing happens.
void ExplorerScreen::SelectAllInFocusedIconList() {
  if (lvLocal->hasFocus()) lvLocal->selectAll();
  if (lvSelect->hasFocus()) lvSelect->selectAll();
}

void ExplorerScreen::SortFolderList(int column) {
  localTableModel_->SortWith([&] { brimvale::SortFolderList(*ctx_.lists, *sort_, column); });
  lvLocalList->viewport()->update();
}

void ExplorerScreen::SortSelectBox(int column) {
  selectTableModel_->SortWith([&] { brimvale::SortSelectBox(*ctx_.lists, *sort_, column); });
  lvSelectList->viewport()->update();
}

// ---- selection box

void ExplorerScreen::ResetSelectViews() {
  // Works on the view in sight only; the hidden one gets its count when SwitchView shows it.
  SetCount(VisibleSelectView(), 0);
  SetCount(VisibleSelectView(), Count(ctx_.lists->SelectBox));
}

void ExplorerScreen::SelectBoxChanged() {
  // Both views are emptied, since the hidden one could otherwise keep rows for photos that have
  // left the box.
  SetCount(lvSelect, 0);
  SetCount(lvSelectList, 0);
  ResetSelectViews();
}

void ExplorerScreen::AddToSelectBox() {
  // editorShowing is optional, and when it is not set the editor counts as not showing.
  const bool editor = ctx_.editorShowing && ctx_.editorShowing();
  const std::vector<std::size_t> rows =
      editor ? std::vector<std::size_t>{} : SelectedRows(VisibleFolderView());
  brimvale::AddToSelectBox(*ctx_.lists, rows, editor, *ctx_.asker);
  ResetSelectViews();
  // Paints the added photos at once instead of at the next turn of the event loop.
  VisibleSelectView()->viewport()->repaint();
}

void ExplorerScreen::RemoveFromSelectBox() {
  // The rows come from the view in sight, and its count is taken again only when the removal
  // reports true.
  if (brimvale::RemoveFromSelectBox(*ctx_.lists, SelectedRows(VisibleSelectView()), *ctx_.asker)) {
    ResetSelectViews();
  }
}

void ExplorerScreen::EmptySelectBox() {
  if (brimvale::EmptySelectBox(*ctx_.lists, *ctx_.asker)) {
    SetCount(lvSelect, 0);
    SetCount(lvSelectList, 0);
    VisibleSelectView()->viewport()->update();
  }
}

// ---- drag and drop, keys

bool ExplorerScreen::AcceptsDrag(QEvent* event) const {
  // The cast is valid only for drag enter, drag move and drop events, whose classes all derive
  // from QDropEvent; eventFilter calls this for just those.
  const auto* drop = static_cast<QDropEvent*>(event);
  const QObject* source = drop->source();
  // source() is null for a drag from another application, so such a drag is refused, as is one
  // that starts in the selection box.
  return source == lvLocal || source == lvLocalList;
}

// Returning true ends the event here, while break passes it on to the base class and so to the
// watched view.
bool ExplorerScreen::eventFilter(QObject* watched, QEvent* event) {
  // Drag events reach the view or its viewport, depending on which one takes drops.
  const bool onSelectBox = watched == lvSelect || watched == lvSelectList ||
                           watched == lvSelect->viewport() || watched == lvSelectList->viewport();
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
      if (!onSelectBox) break;
      if (AcceptsDrag(event)) {
        // The action is set before accept() so that the drag ends as a copy; a move would ask the
        // source view to remove the dragged rows.
        static_cast<QDropEvent*>(event)->setDropAction(Qt::CopyAction);
        event->accept();
      } else {
        event->ignore();
      }
      // Returned after a refusal too, so that the view's own drag handling cannot accept what was
      // ignored here.
      return true;
    case QEvent::Drop:
      if (!onSelectBox) break;
      if (AcceptsDrag(event)) {
        static_cast<QDropEvent*>(event)->setDropAction(Qt::CopyAction);
        event->accept();
        // After the drag has ended: a box shown from inside the drop would hold the drag.
        QTimer::singleShot(0, this, [this] {
          // The photos come from the folder view's selection when the timer fires; the data
          // carried by the drop is not read.
          AddToSelectBox();
          lvLocal->viewport()->update();
          lvSelect->viewport()->update();
        });
      } else {
        event->ignore();
      }
      return true;
    case QEvent::KeyPress:
      // Select-all by key is for the icon views only.
      if ((watched == lvLocalList || watched == lvSelectList) &&
          static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll)) {
        // Swallows the key, so the table's built-in select-all does not run.
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace brimvale
