#pragma once
// One text object of the editor view: drawn in its box, selectable, movable, and resizable by
// the handle at its bottom-right corner (the font follows the box height).
#include <QGraphicsObject>
#include <functional>

#include "client/editor/stamp_text.h"

namespace brimvale {

class TextObjectItem : public QGraphicsObject {
  Q_OBJECT

 public:
  explicit TextObjectItem(const TextObject& object);

  int Handle() const { return object_.handle; }
  void SetObject(const TextObject& object);
  const TextObject& Object() const { return object_; }

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  // Called when the user moved or resized the box.
  std::function<void(const TextObject&)> onEdited;

 protected:
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

 private:
  QRectF HandleRect() const;

  TextObject object_;
  bool resizing_ = false;
  bool syncing_ = false;
};

}  // namespace brimvale
