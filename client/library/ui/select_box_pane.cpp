/*
 * Builds the selection box and turns what the user does there into signals; it adds or removes no
 * photo itself. An event filter on both views and their viewports sees drag events before the
 * views do and accepts those whose source is in dragSources_. Buttons, menu entries and accepted
 * drops end in the request signals, while ShowReport keeps the two switch buttons in step with the
 * view shown.
 */
#include "client/library/ui/select_box_pane.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "client/library/ui/explorer_bits.h"
#include "client/library/ui/photo_list_views.h"

namespace brimvale {

SelectBoxPane::SelectBoxPane(PhotoList* selectBox, QAbstractItemDelegate* cellDelegate,
                             std::vector<const QObject*> dragSources, QWidget* parent)
    : QWidget(parent), dragSources_(std::move(dragSources)) {
  setObjectName("pnSelectBox");
  // The false says that photos are not dragged out of this box.
  views_ = new PhotoListViews({"pnSelect", "lvSelect", "lvSelectList"}, selectBox, false,
                              cellDelegate, this);
  // Both are cast to their base class because the braced list needs a single element type.
  for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(views_->Icons()),
                               static_cast<QAbstractItemView*>(views_->Report())}) {
    v->setAcceptDrops(true);
    v->setDragDropMode(QAbstractItemView::DropOnly);
    // The place of a drop has no meaning here: addRequested carries no position.
    v->setDropIndicatorShown(false);
    // Drag events reach the view or its viewport, depending on which one takes drops.
    v->viewport()->installEventFilter(this);
    v->installEventFilter(this);
  }

  auto* pnLocalBottom = MakeExplorerBar("pnLocalBottom", this);
  btnShowFileSelect = MakeExplorerButton("btnShowFileSelect", QStringLiteral("목록보기"),
                                         "view_report.png", pnLocalBottom);
  btnShowImageSelect = MakeExplorerButton("btnShowImageSelect", QStringLiteral("사진보기"),
                                          "view_thumbs.png", pnLocalBottom);
  // The pair starts as ShowReport(false) leaves it, with only the way to the report view on offer.
  btnShowImageSelect->hide();
  btnAdd = MakeExplorerButton("btnAdd", QStringLiteral("사진추가"), "add.png", pnLocalBottom);
  btnDelete =
      MakeExplorerButton("btnDelete", QStringLiteral("사진삭제"), "remove.png", pnLocalBottom);
  connect(btnShowFileSelect, &QPushButton::clicked, this, [this] { ShowReport(true); });
  connect(btnShowImageSelect, &QPushButton::clicked, this, [this] { ShowReport(false); });
  connect(btnAdd, &QPushButton::clicked, this, &SelectBoxPane::addRequested);
  views_->SetAccessibleName(QStringLiteral("인화사진 보관함"));
  connect(btnDelete, &QPushButton::clicked, this, &SelectBoxPane::removeRequested);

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

  pmSelect = new QMenu(this);
  pmSelect->setObjectName("pmSelect");
  // The same signal as the delete button's, so one slot serves both.
  connect(pmSelect->addAction(QStringLiteral("사진삭제")), &QAction::triggered, this,
          &SelectBoxPane::removeRequested);
  connect(pmSelect->addAction(QStringLiteral("전체삭제")), &QAction::triggered, this,
          &SelectBoxPane::emptyRequested);
  connect(pmSelect->addAction(QStringLiteral("사진인화주문")), &QAction::triggered, this,
          &SelectBoxPane::orderRequested);
  // popup returns at once; the choice arrives later through the actions connected above.
  connect(views_, &PhotoListViews::contextMenuRequested, pmSelect,
          [this](const QPoint& at) { pmSelect->popup(at); });

  // Both switch buttons and both views are listed although one of each pair is hidden: Qt passes
  // over hidden widgets when Tab is pressed.
  ChainTabOrder({btnAdd, btnDelete, btnShowFileSelect, btnShowImageSelect, views_->Icons(),
                 views_->Report()});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnLocalBottom);
  // The stretch of 1 gives spare height to the views, not to the bar.
  layout->addWidget(views_, 1);
}

void SelectBoxPane::ShowReport(bool report) {
  // A button is visible only while it leads to the other view: with report true the report button
  // hides and the picture button appears.
  btnShowFileSelect->setVisible(!report);
  btnShowImageSelect->setVisible(report);
  views_->ShowReport(report);
}

// Call it only for DragEnter, DragMove or Drop, whose event classes all derive from QDropEvent;
// the cast is not checked. The source is null for a drag from another application, so files from a
// file manager are refused. The pointers in dragSources_ are compared and never followed.
bool SelectBoxPane::AcceptsDrag(QEvent* event) const {
  const QObject* source = static_cast<QDropEvent*>(event)->source();
  return source &&
         std::find(dragSources_.begin(), dragSources_.end(), source) != dragSources_.end();
}

bool SelectBoxPane::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      if (!AcceptsDrag(event)) {
        // Returning true only keeps the event from the view; ignore() is what tells the drag that
        // it is refused.
        event->ignore();
        return true;
      }
      // Copy, not move: after a move a Qt item view removes the dragged rows from its own model.
      static_cast<QDropEvent*>(event)->setDropAction(Qt::CopyAction);
      // accept() keeps the action just set, where acceptProposedAction() would put the proposed
      // one back.
      event->accept();
      // After the drag has ended: a box shown from inside the drop would hold the drag.
      if (event->type() == QEvent::Drop)
        QTimer::singleShot(0, this, [this] { emit addRequested(); });
      return true;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace brimvale
