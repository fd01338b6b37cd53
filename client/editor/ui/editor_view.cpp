/*
 * Shows a session's photo, signature and text objects as items of a graphics scene whose
 * coordinates are photo pixels, and turns mouse and key input into changes of that session. The
 * session holds the data and the items only mirror it, so Refresh has to follow a change of the
 * pictures made elsewhere. Text items are matched to session objects by handle, while the
 * selection goes the other way, from the scene to the session. The mouse mode decides what a left
 * press begins; a selection or signature drag alters only the scene item until the release stores
 * the result.
 */
#include "client/editor/ui/editor_view.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "client/editor/ui/qt_editor_support.h"
#include "client/editor/ui/text_object_item.h"

namespace brimvale {

EditorView::EditorView(EditorSession& session, QWidget* parent)
    : QGraphicsView(parent), session_(session), scene_(new QGraphicsScene(this)) {
  setObjectName(QStringLiteral("imeMain"));
  setAccessibleName(QStringLiteral("편집 중인 사진"));
  viewport()->setAccessibleName(accessibleName());  // it hands the keyboard to the view
  setScene(scene_);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setBackgroundBrush(Background());
  setRenderHint(QPainter::SmoothPixmapTransform);
  setTransformationAnchor(AnchorUnderMouse);
  setFocusPolicy(Qt::StrongFocus);
  // The photo, signature and ellipse items are made once and reused by Refresh, so these pointers
  // stay good as long as the scene that owns them.
  photo_ = scene_->addPixmap(QPixmap());
  photo_->setTransformationMode(Qt::SmoothTransformation);
  signature_ = scene_->addPixmap(QPixmap());
  signature_->setZValue(5);
  QPen pen(Qt::white);
  // A cosmetic pen keeps its width in screen pixels, so the outline does not thicken with the
  // zoom.
  pen.setCosmetic(true);
  pen.setStyle(Qt::DashLine);
  ellipse_ = scene_->addEllipse(QRectF(), pen, QColor(255, 255, 255, 30));
  ellipse_->setZValue(1000);
  ellipse_->hide();
  connect(scene_, &QGraphicsScene::selectionChanged, this, &EditorView::SyncSelectionFromScene);
}

void EditorView::Refresh() {
  const Image& photo = session_.Photo();
  photoPixmap_ = photo.Empty() ? QPixmap() : QPixmap::fromImage(CopyToQImage(photo));
  photo_->setPixmap(photoPixmap_);
  const QRectF bounds(0, 0, photo.width, photo.height);
  // The wide border lets the photo be dragged well past the view's edges. A photo of 1000 by 800
  // gets a scene of 9000 by 8800 that starts at -4000, -4000.
  scene_->setSceneRect(bounds.adjusted(-4000, -4000, 4000, 4000));
  if (const auto& sig = session_.Signature()) {
    signature_->setPixmap(QPixmap::fromImage(CopyToQImage(sig->image)));
    signature_->setPos(sig->left, sig->top);
    signature_->show();
  } else {
    signature_->hide();
  }
  if (session_.Selection().Empty()) ellipse_->hide();
  SyncObjects();
  viewport()->update();
  emit pictureChanged();
  emit visibleAreaChanged();
}

// Brings the text items in line with the session: items without an object go, new objects get an
// item and the rest are updated. The map holds pointers into the session's list, so that list must
// not change while this runs.
void EditorView::SyncObjects() {
  std::map<int, const TextObject*> wanted;
  for (const TextObject& o : session_.Objects()) wanted[o.handle] = &o;
  for (auto it = items_.begin(); it != items_.end();) {
    if (!wanted.count(it->first)) {
      delete it->second;
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [handle, object] : wanted) {
    auto found = items_.find(handle);
    if (found == items_.end()) {
      auto* item = new TextObjectItem(*object);
      // Edits made in the item itself go back to the session through this call.
      item->onEdited = [this](const TextObject& o) { session_.UpdateObject(o); };
      scene_->addItem(item);
      items_[handle] = item;
    } else {
      found->second->SetObject(*object);
    }
    items_[handle]->setFlag(QGraphicsItem::ItemIsMovable, mode_ == MouseMode::Objects);
    // Taking the flag away also deselects the item, so leaving Objects mode empties the selection.
    items_[handle]->setFlag(QGraphicsItem::ItemIsSelectable, mode_ == MouseMode::Objects);
  }
}

// The handles go over in rising order, because items_ is sorted by handle.
void EditorView::SyncSelectionFromScene() {
  std::vector<int> handles;
  for (const auto& [handle, item] : items_)
    if (item->isSelected()) handles.push_back(handle);
  session_.SetSelectedObjects(handles);
}

void EditorView::Fit() {
  const Image& photo = session_.Photo();
  if (photo.Empty() || viewport()->width() < 2) {
    SetZoom(1.0);
    return;
  }
  const double margin = 16;
  // The tighter side decides: a photo of 2000 by 3000 in a view of 816 by 616 gives 0.4 and 0.2,
  // so 0.2 is used. Small photos are enlarged in the same way.
  const double z = std::min((viewport()->width() - margin) / photo.width,
                            (viewport()->height() - margin) / photo.height);
  SetZoom(std::max(0.01, z));
  centerOn(photo.width / 2.0, photo.height / 2.0);
}

// Keeps the zoom between 0.01 and 16 and does not emit zoomedIn or zoomedOut; those come from
// ZoomStep.
void EditorView::SetZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.01, 16.0);
  setTransform(QTransform::fromScale(zoom_, zoom_));
  emit visibleAreaChanged();
}

// Panning by hand belongs to None alone. The objects are synced again because their movable and
// selectable flags depend on the mode.
void EditorView::SetMouseMode(MouseMode mode) {
  mode_ = mode;
  setDragMode(mode == MouseMode::None ? ScrollHandDrag : NoDrag);
  SyncObjects();
}

void EditorView::ClearImageSelection() {
  session_.ClearSelection();
  ellipse_->hide();
  emit imageSelectionChanged();
}

QImage EditorView::SelectionPicture() const {
  const PixelRect r = session_.Selection();
  if (r.Empty() || session_.Photo().Empty()) return {};
  const QImage photo = CopyToQImage(session_.Photo());
  QImage out(r.width, r.height, QImage::Format_RGB32);
  out.fill(Background());
  QPainter p(&out);
  QPainterPath clip;
  clip.addEllipse(QRectF(0, 0, r.width, r.height));
  p.setClipPath(clip);
  // The photo is shifted so that the selection's corner lands on 0, 0: for one at 300, 200 it is
  // drawn at -300, -200. The clip leaves the corners in the background colour filled in before.
  p.drawImage(QPoint(-r.left, -r.top), photo);
  return out;
}

// The result is empty when the photo is scrolled wholly out of view.
QRectF EditorView::VisiblePhotoRect() const {
  return mapToScene(viewport()->rect())
      .boundingRect()
      .intersected(QRectF(0, 0, session_.Photo().width, session_.Photo().height));
}

void EditorView::CentreOn(const QPointF& p) { centerOn(p); }

void EditorView::ShowPhotoArea(const QRectF& area) {
  ensureVisible(area, 8, 8);
  emit visibleAreaChanged();
}

// The base class is not called, so the wheel zooms and does not scroll.
void EditorView::wheelEvent(QWheelEvent* e) {
  ZoomStep(e->angleDelta().y() > 0);
  e->accept();
}

// The factors undo each other, as 1.25 times 0.8 is 1. The zoom is compared after clamping, so a
// step in at 16 emits no zoomedIn.
void EditorView::ZoomStep(bool in) {
  const double before = zoom_;
  SetZoom(zoom_ * (in ? 1.25 : 0.8));
  if (zoom_ > before)
    emit zoomedIn(zoom_);
  else if (zoom_ < before)
    emit zoomedOut(zoom_);
}

// The sync comes first so that an object just added to the session already has its item. An
// unknown handle leaves nothing selected.
void EditorView::SelectObject(int handle) {
  SyncObjects();
  scene_->clearSelection();
  if (auto found = items_.find(handle); found != items_.end()) found->second->setSelected(true);
  SyncSelectionFromScene();
}

bool EditorView::MoveSelectedObjects(int dx, int dy) {
  SyncSelectionFromScene();
  const std::vector<int> handles = session_.SelectedObjects();
  if (handles.empty()) return false;
  for (int handle : handles)
    if (const TextObject* o = session_.FindObject(handle)) {
      // Session and item are both given the changed copy, since no Refresh follows the move.
      TextObject moved = *o;
      moved.box.left += dx;
      moved.box.top += dy;
      session_.UpdateObject(moved);
      if (auto item = items_.find(handle); item != items_.end()) item->second->SetObject(moved);
    }
  return true;
}

// A press that starts a selection or a signature drag is kept from the base class, which would
// otherwise handle it too.
void EditorView::mousePressEvent(QMouseEvent* e) {
  const QPointF at = mapToScene(e->pos());
  if (e->button() == Qt::LeftButton && mode_ == MouseMode::Selection) {
    selecting_ = true;
    dragStart_ = at;
    ellipse_->setRect(QRectF(at, at));
    ellipse_->show();
    return;
  }
  if (e->button() == Qt::LeftButton && mode_ == MouseMode::MoveLayers && signature_->isVisible() &&
      signature_->sceneBoundingRect().contains(at)) {
    movingLayer_ = true;
    // Keeps the grabbed point under the pointer: a press at 120, 90 on a signature at 100, 80
    // stores 20, 10, and a move to 150, 100 then puts it at 130, 90.
    layerGrab_ = at - signature_->pos();
    return;
  }
  QGraphicsView::mousePressEvent(e);
}

void EditorView::mouseMoveEvent(QMouseEvent* e) {
  const QPointF at = mapToScene(e->pos());
  if (selecting_) {
    // Normalizing lets the drag run up or to the left as well.
    ellipse_->setRect(QRectF(dragStart_, at).normalized());
    return;
  }
  if (movingLayer_) {
    signature_->setPos((at - layerGrab_).toPoint());
    return;
  }
  QGraphicsView::mouseMoveEvent(e);
}

void EditorView::mouseReleaseEvent(QMouseEvent* e) {
  if (selecting_) {
    selecting_ = false;
    // The drag is cut to the photo: from -10, -10 to 50, 40 leaves 50 by 40 at 0, 0. Anything
    // under 2 pixels either way, such as a plain click, clears the selection.
    const QRect r = ellipse_->rect().toRect().intersected(
        QRect(0, 0, session_.Photo().width, session_.Photo().height));
    if (r.width() < 2 || r.height() < 2) {
      ClearImageSelection();
    } else {
      ellipse_->setRect(r);
      session_.SetSelection(PixelRect{r.x(), r.y(), r.width(), r.height()});
      emit imageSelectionChanged();
    }
    return;
  }
  if (movingLayer_) {
    movingLayer_ = false;
    session_.MoveSignature(signature_->pos().toPoint().x(), signature_->pos().toPoint().y());
    return;
  }
  QGraphicsView::mouseReleaseEvent(e);
}

void EditorView::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Delete) {
    // The session's selection is made current before listeners act on the signal; the view removes
    // nothing itself.
    SyncSelectionFromScene();
    emit deletePressed();
    return;
  }
  // The arrows move the selected text objects by one screen pixel, ten with Shift.
  const int step = std::max(
      1, static_cast<int>(std::lround((e->modifiers() & Qt::ShiftModifier ? 10.0 : 1.0) / zoom_)));
  // The step is in photo pixels and at least 1: at zoom 0.25 it is 4, or 40 with Shift, and at
  // zoom 4 it is 1. Each difference gives -1, 0 or 1.
  const int dx = (e->key() == Qt::Key_Right) - (e->key() == Qt::Key_Left);
  const int dy = (e->key() == Qt::Key_Down) - (e->key() == Qt::Key_Up);
  // With no object selected the arrows fall through to the base class, which scrolls.
  if ((dx || dy) && mode_ == MouseMode::Objects && MoveSelectedObjects(dx * step, dy * step))
    return;
  QGraphicsView::keyPressEvent(e);
}

void EditorView::scrollContentsBy(int dx, int dy) {
  QGraphicsView::scrollContentsBy(dx, dy);
  emit visibleAreaChanged();
}

// The focus frame is painted over the finished scene, set in by 1 so that its 2-pixel line stays
// inside the viewport.
void EditorView::paintEvent(QPaintEvent* e) {
  QGraphicsView::paintEvent(e);
  if (!hasFocus()) return;
  QPainter p(viewport());
  p.setPen(QPen(QColor(255, 210, 120), 2));
  p.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
}

// Gaining or losing focus has to repaint the viewport, or the frame would not follow.
void EditorView::focusInEvent(QFocusEvent* e) {
  QGraphicsView::focusInEvent(e);
  viewport()->update();
}

void EditorView::focusOutEvent(QFocusEvent* e) {
  QGraphicsView::focusOutEvent(e);
  viewport()->update();
}

void EditorView::drawBackground(QPainter* p, const QRectF& rect) {
  p->fillRect(rect, Background());
  const Image& photo = session_.Photo();
  if (photo.Empty()) return;
  // A soft shadow under the photo.
  const qreal unit = 1.0 / std::max(zoom_, 0.01);
  // One unit is a screen pixel, so the shadow looks alike at each zoom. At zoom 0.5 the first
  // layer lies 18 photo pixels off with alpha 18, the last 3 off with alpha 48; overlapping, they
  // darken towards the photo.
  for (int i = 6; i >= 1; --i) {
    const qreal d = i * unit;
    p->fillRect(QRectF(d * 1.5, d * 1.5, photo.width, photo.height),
                QColor(0, 0, 0, 18 + 6 * (6 - i)));
  }
}

}  // namespace brimvale
