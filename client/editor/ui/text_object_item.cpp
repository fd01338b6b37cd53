/*
 * Shows one text object as a scene item and keeps its own copy in object_. The item's position
 * stands for the box's left and top, its local rectangle for the width and height. A plain drag
 * runs through QGraphicsObject and arrives in itemChange; a press on the corner handle sets
 * resizing_, and moves then change box and font until the release. Both report through onEdited,
 * while SetObject takes a new state without reporting it.
 */
#include "client/editor/ui/text_object_item.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <algorithm>
#include <cmath>

#include "client/editor/ui/qt_editor_support.h"

namespace brimvale {

TextObjectItem::TextObjectItem(const TextObject& object) {
  // ItemSendsGeometryChanges is what makes Qt report position changes to itemChange; without it a
  // drag would never reach object_.
  setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges | ItemIsFocusable);
  setAcceptHoverEvents(true);
  // Objects with a higher handle lie on top where boxes overlap.
  setZValue(10 + object.handle);
  SetObject(object);
}

void TextObjectItem::SetObject(const TextObject& object) {
  // Must come before object_ changes, because boundingRect reads it and the scene needs the old
  // rectangle first.
  prepareGeometryChange();
  object_ = object;
  // setPos calls itemChange at once; the flag keeps that from being reported as a user's edit.
  syncing_ = true;
  setPos(object.box.left, object.box.top);
  syncing_ = false;
  update();
}

QRectF TextObjectItem::boundingRect() const {
  return QRectF(0, 0, std::max(1, object_.box.width), std::max(1, object_.box.height));
}

QRectF TextObjectItem::HandleRect() const {
  // The handle keeps a steady size on screen whatever the zoom.
  const qreal scale =
      scene() && !scene()->views().isEmpty() ? scene()->views().first()->transform().m11() : 1.0;
  // At zoom 0.5 this gives 18 scene units, which is 9 pixels on screen. The floor of 0.01 avoids
  // dividing by zero.
  const qreal s = 9.0 / std::max<qreal>(scale, 0.01);
  const QRectF b = boundingRect();
  return QRectF(b.right() - s, b.bottom() - s, s, s);
}

void TextObjectItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF b = boundingRect();
  p->setRenderHint(QPainter::TextAntialiasing);
  p->setFont(StampQFont(object_.font));
  p->setPen(QColor(object_.colour.r, object_.colour.g, object_.colour.b));
  p->drawText(b, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
              QString::fromStdString(object_.text));
  if (isSelected()) {
    QPen dash(QColor(34, 139, 207));
    dash.setCosmetic(true);
    dash.setStyle(Qt::DashLine);
    p->setPen(dash);
    p->setBrush(Qt::NoBrush);
    p->drawRect(b);
    p->fillRect(HandleRect(), QColor(34, 139, 207));
  }
}

QVariant TextObjectItem::itemChange(GraphicsItemChange change, const QVariant& value) {
  if (change == ItemPositionHasChanged && !syncing_) {
    // The box holds whole pixels while the item may stand between them: 12.6 is stored as 13.
    object_.box.left = static_cast<int>(std::lround(pos().x()));
    object_.box.top = static_cast<int>(std::lround(pos().y()));
    if (onEdited) onEdited(object_);
  }
  return QGraphicsObject::itemChange(change, value);
}

void TextObjectItem::mousePressEvent(QGraphicsSceneMouseEvent* e) {
  // The handle counts only while it is painted, on a selected item. Skipping the base class keeps
  // the press from starting a move.
  if (isSelected() && HandleRect().contains(e->pos())) {
    resizing_ = true;
    e->accept();
    return;
  }
  QGraphicsObject::mousePressEvent(e);
}

void TextObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* e) {
  if (!resizing_) {
    QGraphicsObject::mouseMoveEvent(e);
    return;
  }
  prepareGeometryChange();
  // With the pointer at (200, 61) the box becomes 200 x 61 and the font size 30.
  const int h = std::max(8, static_cast<int>(e->pos().y()));
  object_.box.height = h;
  object_.box.width = std::max(8, static_cast<int>(e->pos().x()));
  object_.font.size = std::max(1, h / 2);  // the box is two font sizes high
  update();
}

void TextObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* e) {
  if (resizing_) {
    resizing_ = false;
    // A resize is reported once, at the release, whereas a drag reports each position change.
    if (onEdited) onEdited(object_);
    return;
  }
  QGraphicsObject::mouseReleaseEvent(e);
}

void TextObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent* e) {
  setCursor(isSelected() && HandleRect().contains(e->pos()) ? Qt::SizeFDiagCursor
                                                            : Qt::SizeAllCursor);
}

}  // namespace brimvale
