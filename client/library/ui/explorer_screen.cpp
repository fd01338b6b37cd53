#include "client/library/ui/explorer_screen.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "client/library/photo_sort.h"
#include "client/library/ui/folder_tree_model.h"
#include "client/library/ui/photo_list_models.h"
#include "client/library/ui/report_row_delegate.h"
#include "client/library/ui/thumbnail_cell_delegate.h"

namespace brimvale {

namespace {

constexpr int kBarHeight = 30;

const char* const kStyle = R"(
QWidget#pnExplore { background: rgb(82,82,82); }
QTreeView#stvLocal { background: rgb(99,97,100); color: silver; border: 1px solid rgb(67,67,67);
  selection-background-color: rgb(34,139,207); selection-color: white; }
QListView, QTableView { background: rgb(48,48,48); color: silver; border: 1px solid rgb(67,67,67);
  selection-background-color: rgb(62,62,66); }
QHeaderView { background: rgb(67,67,67); }
QTableCornerButton::section { background: rgb(67,67,67); border: 0; }
QHeaderView::section { background: rgb(67,67,67); color: silver; border: 0;
  border-right: 1px solid rgb(48,48,48); padding: 2px 6px; }
QWidget#pnTop, QWidget#pnLocalBottom { background: rgb(48,48,48); }
QLabel { color: silver; }
QLabel#lbSelectTitle { color: rgb(226,188,10); font-weight: bold; }
QPushButton { color: silver; background: rgb(67,67,67); border: 1px solid rgb(90,90,94);
  border-radius: 3px; padding: 2px 8px; min-height: 20px; }
QPushButton:hover { background: rgb(80,80,86); color: white; }
QPushButton:pressed { background: rgb(34,139,207); color: white; }
QScrollBar:vertical { background: rgb(48,48,48); width: 12px; margin: 0; }
QScrollBar:horizontal { background: rgb(48,48,48); height: 12px; margin: 0; }
QScrollBar::handle:vertical { background: rgb(110,108,112); min-height: 24px; border-radius: 4px; margin: 2px; }
QScrollBar::handle:horizontal { background: rgb(110,108,112); min-width: 24px; border-radius: 4px; margin: 2px; }
QScrollBar::handle:hover { background: rgb(140,138,142); }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QMenu { background: rgb(48,48,48); color: silver; border: 1px solid rgb(67,67,67); }
QMenu::item:selected { background: rgb(34,139,207); color: white; }
)";

QPushButton* MakeButton(const char* name, const QString& text, const char* icon, QWidget* parent) {
  auto* b = new QPushButton(QIcon(QString(":/icons/") + icon), text, parent);
  b->setObjectName(name);
  b->setFocusPolicy(Qt::NoFocus);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

QListView* MakeIconView(const char* name, QWidget* parent) {
  auto* v = new QListView(parent);
  v->setObjectName(name);
  v->setViewMode(QListView::IconMode);
  v->setMovement(QListView::Static);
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
  v->setWordWrap(false);
  v->setContextMenuPolicy(Qt::CustomContextMenu);
  v->verticalHeader()->hide();
  v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  v->verticalHeader()->setDefaultSectionSize(20);
  v->horizontalHeader()->setSectionsClickable(true);
  v->horizontalHeader()->setHighlightSections(false);
  v->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  v->hide();
  return v;
}

void SetReportColumns(QTableView* v) {
  const int widths[] = {300, 100, 100, 150};
  for (int c = 0; c < 4; ++c) v->setColumnWidth(c, widths[c]);
}

QWidget* Bar(const char* name, QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(name);
  bar->setAttribute(Qt::WA_StyledBackground, true);
  bar->setFixedHeight(kBarHeight);
  return bar;
}

}  // namespace

ExplorerScreen::ExplorerScreen(ExplorerContext ctx, QWidget* parent)
    : QWidget(parent), ctx_(std::move(ctx)), sort_(std::make_unique<SortState>()) {
  setObjectName("pnExplore");
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(kStyle);
  cellDelegate_ = new ThumbnailCellDelegate(ctx_.requestThumbnail, this);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName("spExplore");
  split->setChildrenCollapsible(false);
  split->setHandleWidth(4);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(split);

  BuildFolderTree();
  split->addWidget(stvLocal);

  auto* pnExMain = new QWidget(split);
  pnExMain->setObjectName("pnExMain");
  auto* right = new QVBoxLayout(pnExMain);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  split->addWidget(pnExMain);
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  split->setSizes({230, 770});

  BuildFolderList();
  BuildSelectBox();

  auto* pnTop = Bar("pnTop", pnExMain);
  auto* top = new QHBoxLayout(pnTop);
  top->setContentsMargins(8, 2, 5, 2);
  top->addWidget(lbEditHint);
  top->addStretch(1);
  top->addWidget(btnSelectAll);
  top->addWidget(btnSelectNone);
  top->addSpacing(12);
  top->addWidget(btnShowfile);
  top->addWidget(btnShowImage);

  auto* pnLocal = new QWidget(pnExMain);
  pnLocal->setObjectName("pnLocal");
  auto* localStack = new QVBoxLayout(pnLocal);
  localStack->setContentsMargins(0, 0, 0, 0);
  localStack->addWidget(lvLocal);
  localStack->addWidget(lvLocalList);

  auto* pnLocalBottom = Bar("pnLocalBottom", pnExMain);
  auto* mid = new QHBoxLayout(pnLocalBottom);
  mid->setContentsMargins(8, 2, 5, 2);
  auto* selectTitle = new QLabel(QStringLiteral("인화사진 보관함"), pnLocalBottom);
  selectTitle->setObjectName("lbSelectTitle");
  mid->addWidget(selectTitle);
  mid->addSpacing(12);
  mid->addWidget(btnAdd);
  mid->addWidget(btnDelete);
  mid->addStretch(1);
  mid->addWidget(btnShowFileSelect);
  mid->addWidget(btnShowImageSelect);

  auto* pnSelect = new QWidget(pnExMain);
  pnSelect->setObjectName("pnSelect");
  auto* selectStack = new QVBoxLayout(pnSelect);
  selectStack->setContentsMargins(0, 0, 0, 0);
  selectStack->addWidget(lvSelect);
  selectStack->addWidget(lvSelectList);

  right->addWidget(pnTop);
  right->addWidget(pnLocal, 1);
  right->addWidget(pnLocalBottom);
  right->addWidget(pnSelect, 1);
}

ExplorerScreen::~ExplorerScreen() = default;

void ExplorerScreen::BuildFolderTree() {
  treeModel_ = new FolderTreeModel(this);

  stvLocal = new QTreeView(this);
  stvLocal->setObjectName("stvLocal");
  stvLocal->setModel(treeModel_);
  stvLocal->setHeaderHidden(true);
  stvLocal->setIndentation(19);
  stvLocal->setUniformRowHeights(true);
  stvLocal->setEditTriggers(QAbstractItemView::NoEditTriggers);
  stvLocal->setSelectionMode(QAbstractItemView::SingleSelection);
  stvLocal->setMinimumWidth(150);
  // Folders made or removed since a node was last open show when it is opened again.
  connect(stvLocal, &QTreeView::expanded, treeModel_, &FolderTreeModel::Refresh);

  QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (start.isEmpty() || !QDir(start).exists()) start = QDir::homePath();
  const QModelIndex startIndex =
      treeModel_->IndexForPath(QFile::encodeName(QDir(start).canonicalPath()).toStdString());
  if (startIndex.isValid()) {
    stvLocal->setCurrentIndex(startIndex);
    stvLocal->expand(startIndex.parent());
    QTimer::singleShot(0, this, [this] {
      stvLocal->scrollTo(stvLocal->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
  }

  // The tree tells of a new folder only once the selection has settled for 50 ms. The start
  // folder above is listed by the start-up step, not by this notice.
  treeSettle_ = new QTimer(this);
  treeSettle_->setSingleShot(true);
  treeSettle_->setInterval(50);
  connect(treeSettle_, &QTimer::timeout, this, [this] { stvLocalChange(); });
  connect(stvLocal->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { treeSettle_->start(); });
}

void ExplorerScreen::BuildFolderList() {
  PhotoLists& lists = *ctx_.lists;
  lvLocal = MakeIconView("lvLocal", this);
  localIconModel_ = new PhotoListModel(&lists.FolderPhotos, true, this);
  lvLocal->setModel(localIconModel_);
  lvLocal->setItemDelegate(cellDelegate_);
  lvLocal->setDragEnabled(true);
  lvLocal->setDragDropMode(QAbstractItemView::DragOnly);

  lvLocalList = MakeReportView("lvLocalList", this);
  localTableModel_ = new PhotoTableModel(&lists.FolderPhotos, DefaultJpegSizeProbe(), true, this);
  lvLocalList->setModel(localTableModel_);
  lvLocalList->setItemDelegate(new ReportRowDelegate(lvLocalList));
  lvLocalList->setDragEnabled(true);
  lvLocalList->setDragDropMode(QAbstractItemView::DragOnly);
  SetReportColumns(lvLocalList);
  connect(localTableModel_, &PhotoTableModel::fileOpenFailed, this, &ExplorerScreen::ShowFileError,
          Qt::QueuedConnection);
  connect(lvLocalList->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { SortFolderList(column); });

  for (QAbstractItemView* v :
       {static_cast<QAbstractItemView*>(lvLocal), static_cast<QAbstractItemView*>(lvLocalList)}) {
    connect(v, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { ActivateFolderItem(i); });
    connect(v, &QWidget::customContextMenuRequested, this,
            [this, v](const QPoint& p) { pmLocal->popup(v->viewport()->mapToGlobal(p)); });
    v->installEventFilter(this);
  }
  // Any selection change in either view shows that photo's details in the status line.
  auto hookStatus = [this](QAbstractItemView* v) {
    connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
              const QItemSelection& changed = selected.isEmpty() ? deselected : selected;
              if (!changed.isEmpty()) ShowPhotoStatus(changed.last().bottomRight());
            });
  };
  hookStatus(lvLocal);
  hookStatus(lvLocalList);

  btnShowfile = MakeButton("btnShowfile", QStringLiteral("목록보기"), "view_report.png", this);
  btnShowImage = MakeButton("btnShowImage", QStringLiteral("사진보기"), "view_thumbs.png", this);
  btnShowImage->hide();
  btnSelectAll = MakeButton("btnSelectAll", QStringLiteral("전체선택"), "select_all.png", this);
  btnSelectNone = MakeButton("ImageButton1", QStringLiteral("선택해제"), "select_none.png", this);
  connect(btnShowfile, &QPushButton::clicked, this, [this] { ShowReportView(); });
  connect(btnShowImage, &QPushButton::clicked, this, [this] { ShowIconView(); });
  connect(btnSelectAll, &QPushButton::clicked, this, [this] { VisibleFolderView()->selectAll(); });
  connect(btnSelectNone, &QPushButton::clicked, this,
          [this] { VisibleFolderView()->clearSelection(); });

  lbEditHint =
      new QLabel(QStringLiteral("※ 각 이미지를 더블클릭하면 수정 및 편집이 가능합니다."), this);
  lbEditHint->setObjectName("Label8");

  pmLocal = new QMenu(this);
  pmLocal->setObjectName("pmLocal");
  QAction* addToSelectBox = pmLocal->addAction(QStringLiteral("사진추가"));
  addToSelectBox->setObjectName("N1");
  connect(addToSelectBox, &QAction::triggered, this, [this] { AddToSelectBox(); });
}

void ExplorerScreen::BuildSelectBox() {
  PhotoLists& lists = *ctx_.lists;
  lvSelect = MakeIconView("lvSelect", this);
  selectIconModel_ = new PhotoListModel(&lists.SelectBox, false, this);
  lvSelect->setModel(selectIconModel_);
  lvSelect->setItemDelegate(cellDelegate_);

  lvSelectList = MakeReportView("lvSelectList", this);
  selectTableModel_ = new PhotoTableModel(&lists.SelectBox, DefaultJpegSizeProbe(), false, this);
  lvSelectList->setModel(selectTableModel_);
  lvSelectList->setItemDelegate(new ReportRowDelegate(lvSelectList));
  SetReportColumns(lvSelectList);
  connect(selectTableModel_, &PhotoTableModel::fileOpenFailed, this, &ExplorerScreen::ShowFileError,
          Qt::QueuedConnection);
  connect(lvSelectList->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { SortSelectBox(column); });

  for (QAbstractItemView* v :
       {static_cast<QAbstractItemView*>(lvSelect), static_cast<QAbstractItemView*>(lvSelectList)}) {
    v->setAcceptDrops(true);
    v->setDragDropMode(QAbstractItemView::DropOnly);
    v->setDropIndicatorShown(false);
    v->viewport()->installEventFilter(this);
    v->installEventFilter(this);
    connect(v, &QWidget::customContextMenuRequested, this,
            [this, v](const QPoint& p) { pmSelect->popup(v->viewport()->mapToGlobal(p)); });
  }

  btnShowFileSelect =
      MakeButton("btnShowFileSelect", QStringLiteral("목록보기"), "view_report.png", this);
  btnShowImageSelect =
      MakeButton("btnShowImageSelect", QStringLiteral("사진보기"), "view_thumbs.png", this);
  btnShowImageSelect->hide();
  btnAdd = MakeButton("btnAdd", QStringLiteral("사진추가"), "add.png", this);
  btnDelete = MakeButton("btnDelete", QStringLiteral("사진삭제"), "remove.png", this);
  connect(btnShowFileSelect, &QPushButton::clicked, this, [this] { ShowSelectReportView(); });
  connect(btnShowImageSelect, &QPushButton::clicked, this, [this] { ShowSelectIconView(); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddToSelectBox(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { RemoveFromSelectBox(); });

  pmSelect = new QMenu(this);
  pmSelect->setObjectName("pmSelect");
  connect(pmSelect->addAction(QStringLiteral("사진삭제")), &QAction::triggered, this,
          [this] { RemoveFromSelectBox(); });
  connect(pmSelect->addAction(QStringLiteral("전체삭제")), &QAction::triggered, this,
          [this] { EmptySelectBox(); });
  pmSelect->addAction(QStringLiteral("사진인화주문"));  // has no action
}

}  // namespace brimvale
