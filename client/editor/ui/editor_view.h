#pragma once
// The editor view: the photo layer, the signature layer and the text objects of an
// EditorSession on a QGraphicsView, with zoom and fit, panning, the elliptical selection for
// red-eye, and Delete for the selected objects.
#include <QGraphicsView>
#include <QImage>
#include <map>

#include "client/editor/editor_session.h"

class QGraphicsPixmapItem;
class QGraphicsEllipseItem;

namespace brimvale {

class TextObjectItem;

class EditorView : public QGraphicsView {
  Q_OBJECT

 public:
  enum class MouseMode { None, Selection, MoveLayers, Objects };

  explicit EditorView(EditorSession& session, QWidget* parent = nullptr);

  // Draws the session again (pictures, signature place, objects).
  void Refresh();
  void Fit();
  double Zoom() const { return zoom_; }
  void SetZoom(double zoom);
  // One step of the wheel, in or out, reported as the wheel's are.
  void ZoomStep(bool in);
  // The object becomes the only one selected (the arrow keys move it).
  void SelectObject(int handle);
  void SetMouseMode(MouseMode mode);
  MouseMode Mode() const { return mode_; }
  void ClearImageSelection();
  // The selected area (ellipse bounding box; outside the ellipse the background colour).
  QImage SelectionPicture() const;
  // The photo area visible in the view, in photo pixels.
  QRectF VisiblePhotoRect() const;
  void CentreOn(const QPointF& photoPoint);
  // Scrolls, at the zoom in force, so that the area (photo pixels) is in view.
  void ShowPhotoArea(const QRectF& area);

  const QPixmap& PhotoPixmap() const { return photoPixmap_; }
  static QColor Background() { return QColor(48, 48, 48); }

 signals:
  void zoomedIn(double zoom);
  void zoomedOut(double zoom);
  void imageSelectionChanged();
  void deletePressed();
  void visibleAreaChanged();
  void pictureChanged();

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void SyncObjects();
  void SyncSelectionFromScene();
  // Moves the selected text objects by whole photo pixels; false with none selected.
  bool MoveSelectedObjects(int dx, int dy);

  EditorSession& session_;
  QGraphicsScene* scene_;
  QGraphicsPixmapItem* photo_;
  QGraphicsPixmapItem* signature_;
  QGraphicsEllipseItem* ellipse_;
  std::map<int, TextObjectItem*> items_;
  MouseMode mode_ = MouseMode::None;
  double zoom_ = 1.0;
  QPointF dragStart_;
  bool selecting_ = false;
  bool movingLayer_ = false;
  QPointF layerGrab_;
  QPixmap photoPixmap_;
};

}  // namespace brimvale
