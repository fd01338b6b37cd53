/*
 * Builds the folder pane: a bar of buttons and a hint above a PhotoListViews that holds the icon
 * and report views over one list. The buttons act on whichever view is showing, and ShowReport
 * swaps both the view and the button that leads back. Selection changes return through
 * selectionStateChanged, which redraws the select-all icon. The context menu's one action leaves
 * as addRequested, so the pane itself adds nothing to any other list.
 */
#include "client/library/ui/folder_list_pane.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "client/library/ui/explorer_bits.h"
#include "client/library/ui/photo_list_views.h"

namespace brimvale {

FolderListPane::FolderListPane(PhotoList* folderPhotos, QAbstractItemDelegate* cellDelegate,
                               QWidget* parent)
    : QWidget(parent) {
  setObjectName("pnFolderList");
  views_ = new PhotoListViews({"pnLocal", "lvLocal", "lvLocalList"}, folderPhotos, true,
                              cellDelegate, this);
  // The model's drag flag (the true above) makes the rows draggable, but the view has to allow it
  // as well. DragOnly also keeps either view from taking a drop.
  for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(views_->Icons()),
                               static_cast<QAbstractItemView*>(views_->Report())}) {
    v->setDragEnabled(true);
    v->setDragDropMode(QAbstractItemView::DragOnly);
  }

  auto* pnTop = MakeExplorerBar("pnTop", this);
  btnShowfile =
      MakeExplorerButton("btnShowfile", QStringLiteral("목록보기"), "view_report.png", pnTop);
  btnShowImage =
      MakeExplorerButton("btnShowImage", QStringLiteral("사진보기"), "view_thumbs.png", pnTop);
  // The views start with the icons showing, so only the button leading to the report is offered.
  btnShowImage->hide();
  btnSelectAll =
      MakeExplorerButton("btnSelectAll", QStringLiteral("전체선택"), "select_all.png", pnTop);
  btnSelectNone =
      MakeExplorerButton("ImageButton1", QStringLiteral("선택해제"), "select_none.png", pnTop);
  connect(btnShowfile, &QPushButton::clicked, this, [this] { ShowReport(true); });
  connect(btnShowImage, &QPushButton::clicked, this, [this] { ShowReport(false); });
  views_->SetAccessibleName(QStringLiteral("폴더의 사진"));
  // "전체선택" shows a tick only while every photo is selected.
  connect(views_, &PhotoListViews::selectionStateChanged, this, [this] {
    btnSelectAll->setIcon(QIcon(views_->AllSelected()
                                    ? QStringLiteral(":/icons/select_all.png")
                                    : QStringLiteral(":/icons/select_empty.png")));
  });
  // Set by hand because no selection signal has come yet; AllSelected is false for an empty list
  // too.
  btnSelectAll->setIcon(QIcon(QStringLiteral(":/icons/select_empty.png")));
  // Visible() is asked at each click, so after a switch the button works on the view then showing.
  connect(btnSelectAll, &QPushButton::clicked, this, [this] { views_->Visible()->selectAll(); });
  connect(btnSelectNone, &QPushButton::clicked, this,
          [this] { views_->Visible()->clearSelection(); });
  lbEditHint =
      new QLabel(QStringLiteral("※ 각 이미지를 더블클릭하면 수정 및 편집이 가능합니다."), pnTop);
  lbEditHint->setObjectName("Label8");

  auto* top = new QHBoxLayout(pnTop);
  top->setContentsMargins(8, 2, 5, 2);
  top->addWidget(lbEditHint);
  top->addStretch(1);
  top->addWidget(btnSelectAll);
  top->addWidget(btnSelectNone);
  top->addSpacing(12);
  top->addWidget(btnShowfile);
  top->addWidget(btnShowImage);

  pmLocal = new QMenu(this);
  pmLocal->setObjectName("pmLocal");
  QAction* addToSelectBox = pmLocal->addAction(QStringLiteral("사진추가"));
  addToSelectBox->setObjectName("N1");
  connect(addToSelectBox, &QAction::triggered, this, &FolderListPane::addRequested);
  // The point arrives in global coordinates, as popup() needs it; PhotoListViews has mapped it
  // from the viewport.
  connect(views_, &PhotoListViews::contextMenuRequested, pmLocal,
          [this](const QPoint& at) { pmLocal->popup(at); });

  // Reading order: the bar's buttons, then the photos below them.
  ChainTabOrder(
      {btnSelectAll, btnSelectNone, btnShowfile, btnShowImage, views_->Icons(), views_->Report()});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnTop);
  layout->addWidget(views_, 1);
}

// Also resets the target view's row count from the list, even when that view is already showing,
// and such a reset drops its selection.
void FolderListPane::ShowReport(bool report) {
  btnShowfile->setVisible(!report);
  btnShowImage->setVisible(report);
  views_->ShowReport(report);
}

}  // namespace brimvale
