/*
 * Keeps an icon view and a report view over the same photo list, one showing at a time, and turns
 * their input into signals of this widget. Each view has its own model and selection; ShowReport
 * gives the incoming view a fresh row count and copies the selection over before swapping. Methods
 * that read or change the selection go through Visible(), so callers need not know which view is
 * up. After the list changes, ResetCount must tell the visible view, or ForgetRows must empty
 * both.
 */
#include "client/library/ui/photo_list_views.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QListView>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "client/library/photo_status.h"
#include "client/library/ui/photo_list_models.h"
#include "client/library/ui/report_row_delegate.h"
#include "client/library/ui/thumbnail_cell_delegate.h"

namespace brimvale {
namespace {

// The keyboard's place shows as soon as the list has it, without selecting anything.
void ShowKeyboardPlace(QAbstractItemView* view) {
  // A place the user already has is kept; an empty list has none to show.
  if (view->currentIndex().isValid() || view->model()->rowCount() == 0) return;
  view->selectionModel()->setCurrentIndex(view->model()->index(0, 0),
                                          QItemSelectionModel::NoUpdate);
}

QListView* MakeIconView(const char* name, QWidget* parent) {
  auto* v = new QListView(parent);
  v->setObjectName(name);
  v->setViewMode(QListView::IconMode);
  v->setMovement(QListView::Static);
  // Lays the cells out again when the width changes, so the columns always fill the view.
  v->setResizeMode(QListView::Adjust);
  v->setWrapping(true);
  v->setFlow(QListView::LeftToRight);
  v->setUniformItemSizes(true);
  v->setGridSize(QSize(kIconSpacingX, kIconSpacingY));
  v->setSpacing(0);
  v->setSelectionMode(QAbstractItemView::ExtendedSelection);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->setContextMenuPolicy(Qt::CustomContextMenu);
  v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  return v;
}

QTableView* MakeReportView(const char* name, QWidget* parent) {
  auto* v = new QTableView(parent);
  v->setObjectName(name);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setSelectionMode(QAbstractItemView::ExtendedSelection);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->setShowGrid(false);
  v->setTabKeyNavigation(false);  // Tab leaves the list, as in the icon view
  v->setWordWrap(false);
  v->setContextMenuPolicy(Qt::CustomContextMenu);
  v->verticalHeader()->hide();
  v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  v->verticalHeader()->setDefaultSectionSize(20);
  v->horizontalHeader()->setSectionsClickable(true);
  v->horizontalHeader()->setHighlightSections(false);
  v->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Hidden explicitly, so it stays hidden when the parent is shown and ReportShown() starts false.
  v->hide();
  return v;
}

// The two models share no base class with a SetCount, so the cast that succeeds picks the call.
void SetCount(QAbstractItemView* view, int count) {
  if (auto* m = qobject_cast<PhotoListModel*>(view->model())) m->SetCount(count);
  if (auto* m = qobject_cast<PhotoTableModel*>(view->model())) m->SetCount(count);
}

// Carries the selection over by row. Rows 2 to 4 across the report's four columns become rows 2 to
// 4 in the icons' single column, and the other way round they are widened to whole rows. The
// target's count must be set first, as ranges past its end are skipped.
void CopySelection(QAbstractItemView* from, QAbstractItemView* to) {
  QItemSelection copy;
  const int lastColumn = to->model()->columnCount() - 1;
  for (const QItemSelectionRange& range : from->selectionModel()->selection()) {
    const int top = range.top(), bottom = range.bottom();
    if (top < 0 || bottom >= to->model()->rowCount()) continue;
    copy.select(to->model()->index(top, 0), to->model()->index(bottom, lastColumn));
  }
  to->selectionModel()->select(copy, QItemSelectionModel::ClearAndSelect);
}

}  // namespace

PhotoListViews::PhotoListViews(Names names, PhotoList* list, bool dragSource,
                               QAbstractItemDelegate* cellDelegate, QWidget* parent)
    : QWidget(parent), list_(list) {
  setObjectName(names.pane);
  icons_ = MakeIconView(names.icons, this);
  iconModel_ = new PhotoListModel(list, dragSource, this);
  icons_->setModel(iconModel_);
  icons_->setItemDelegate(cellDelegate);

  report_ = MakeReportView(names.report, this);
  tableModel_ = new PhotoTableModel(list, DefaultPhotoSizeProbe(), dragSource, this);
  report_->setModel(tableModel_);
  report_->setItemDelegate(new ReportRowDelegate(report_));
  const int widths[] = {300, 100, 100, 150};
  for (int c = 0; c < 4; ++c) report_->setColumnWidth(c, widths[c]);
  // Errors reading a row come from inside painting: shown after it.
  connect(tableModel_, &PhotoTableModel::fileOpenFailed, this, &PhotoListViews::fileOpenFailed,
          Qt::QueuedConnection);
  connect(report_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &PhotoListViews::reportHeaderClicked);

  // Select-all by key is for the icon view only; the report view keeps its selection.
  auto* selectAllIcons = new QShortcut(QKeySequence::SelectAll, icons_);
  selectAllIcons->setContext(Qt::WidgetShortcut);
  connect(selectAllIcons, &QShortcut::activated, icons_, &QAbstractItemView::selectAll);
  // Nothing is connected to this shortcut: it takes the key before the table's built-in select-all
  // can.
  auto* selectAllReport = new QShortcut(QKeySequence::SelectAll, report_);
  selectAllReport->setContext(Qt::WidgetShortcut);

  for (QAbstractItemView* v :
       {static_cast<QAbstractItemView*>(icons_), static_cast<QAbstractItemView*>(report_)}) {
    connect(v, &QAbstractItemView::doubleClicked, this, [this] { emit doubleClicked(); });
    connect(v, &QWidget::customContextMenuRequested, this, [this, v](const QPoint& p) {
      emit contextMenuRequested(v->viewport()->mapToGlobal(p));
    });
    // setModel creates the selection model, so these connections have to come after it.
    connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PhotoListViews::selectionStateChanged);
    // A reset clears the selection without a selectionChanged, so the reset itself has to report
    // the new state.
    connect(v->model(), &QAbstractItemModel::modelReset, this,
            &PhotoListViews::selectionStateChanged);
    // A list that had the keyboard before its photos came shows its place once they are in.
    connect(v->model(), &QAbstractItemModel::modelReset, this, [v] {
      if (v->hasFocus()) ShowKeyboardPlace(v);
    });
    // Names the photo the selection last moved to. Going from row 2 to row 5 gives row 5's photo;
    // taking row 5 off with nothing newly selected gives row 5 as well, from the deselected part.
    connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
              const QItemSelection& changed = selected.isEmpty() ? deselected : selected;
              if (changed.isEmpty()) return;
              // Any column will do, since the models answer the photo role for the whole row.
              const QModelIndex index = changed.last().bottomRight();
              auto* photo = static_cast<PhotoItem*>(index.data(kPhotoItemRole).value<void*>());
              if (photo != nullptr) emit selectionMoved(photo);
            });
  }

  for (QAbstractItemView* v :
       {static_cast<QAbstractItemView*>(icons_), static_cast<QAbstractItemView*>(report_)})
    v->installEventFilter(this);

  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->addWidget(icons_);
  stack->addWidget(report_);
}

QAbstractItemView* PhotoListViews::Visible() const {
  return ReportShown() ? static_cast<QAbstractItemView*>(report_) : icons_;
}

// Asks relative to this widget, so the answer holds even while the window or a parent is hidden.
bool PhotoListViews::ReportShown() const { return report_->isVisibleTo(this); }

// The count is reset before the selection is copied, because a reset clears the selection. Asking
// for the view already showing stops after the reset, so its selection is lost.
void PhotoListViews::ShowReport(bool report) {
  QAbstractItemView* from = Visible();
  QAbstractItemView* to = report ? static_cast<QAbstractItemView*>(report_) : icons_;
  SetCount(to, 0);
  SetCount(to, static_cast<int>(list_->size()));
  if (from == to) return;
  CopySelection(from, to);
  from->hide();
  to->show();
  // The signals sent during the copy came while the old view was still Visible(), so listeners
  // that call AllSelected() are told again after the swap.
  emit selectionStateChanged();
}

// With both counts at 0 neither model hands out a record, so the list's records can then be
// replaced.
void PhotoListViews::ForgetRows() {
  SetCount(icons_, 0);
  SetCount(report_, 0);
}

// Going through 0 makes the view start over, dropping its selection. The hidden view is left as it
// is; ShowReport resets it before showing it.
void PhotoListViews::ResetCount() {
  SetCount(Visible(), 0);
  SetCount(Visible(), static_cast<int>(list_->size()));
}

// Rows are read while painting, so a repaint shows the records' current state.
void PhotoListViews::Repaint() { Visible()->viewport()->update(); }

// Replaces the selection, so an empty vector clears it. Positions past the end give invalid
// indexes and are dropped.
void PhotoListViews::SelectRows(const std::vector<std::size_t>& rows) {
  QAbstractItemView* view = Visible();
  QItemSelection selection;
  for (std::size_t k : rows) {
    const QModelIndex i = view->model()->index(static_cast<int>(k), 0);
    if (i.isValid()) selection.select(i, i);
  }
  // The Rows flag widens the column 0 indexes to whole report rows, which selectedRows() needs to
  // count them.
  view->selectionModel()->select(selection,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (!selection.isEmpty()) view->scrollTo(selection.indexes().front());
}

bool PhotoListViews::AllSelected() const {
  const int count = Visible()->model()->rowCount();
  // An empty list does not count as all selected.
  return count > 0 &&
         Visible()->selectionModel()->selectedRows().size() == static_cast<qsizetype>(count);
}

std::vector<std::size_t> PhotoListViews::SelectedRows() const {
  std::vector<std::size_t> rows;
  const QModelIndexList selected = Visible()->selectionModel()->selectedRows();
  rows.reserve(static_cast<std::size_t>(selected.size()));
  for (const QModelIndex& i : selected) rows.push_back(static_cast<std::size_t>(i.row()));
  // The selection model returns rows in no promised order; callers get them in list order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void PhotoListViews::SetAccessibleName(const QString& name) {
  icons_->setAccessibleName(name);
  report_->setAccessibleName(name);
}

// Sees both views' events before they do. Enter is used up even when nothing can be selected, so
// the view does not act on it too; Delete with Shift or Ctrl goes on to the view.
bool PhotoListViews::eventFilter(QObject* watched, QEvent* event) {
  auto* view = qobject_cast<QAbstractItemView*>(watched);
  if (view == nullptr) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) ShowKeyboardPlace(view);
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // With only the keyboard's place shown and nothing selected, Enter first selects that row,
      // so that a returnPressed handler finds a selection.
      const QModelIndex current = view->currentIndex();
      if (!view->selectionModel()->hasSelection() && current.isValid())
        view->selectionModel()->select(
            current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      if (view->selectionModel()->hasSelection()) emit returnPressed();
      return true;
    }
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
      emit deletePressed();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Only the report's model is told of the new order, and its selection follows the records. The
// icon model is not; its rows are counted afresh when ShowReport next brings it up.
void PhotoListViews::SortWith(const std::function<void()>& sortList) {
  tableModel_->SortWith(sortList);
  report_->viewport()->update();
}

}  // namespace brimvale
