/*
 * Paints a small fitted copy of the linked view's photo with a frame over the visible part, and
 * turns presses and drags into photo positions for that view to centre on. The two are joined by
 * signals: a new picture empties the cached pixmap, while a change of the visible area only
 * repaints. paintEvent fills the cache and photoSize_, and the mouse mapping scales by photoSize_,
 * so presses do nothing until a paint has found a photo.
 */
#include "client/editor/ui/navigator_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include "client/editor/ui/editor_view.h"
#include "client/editor/ui/qt_editor_support.h"

namespace brimvale {

NavigatorView::NavigatorView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("navView"));
  setFixedSize(130, 88);
  setCursor(Qt::OpenHandCursor);
}

void NavigatorView::Link(EditorView* view) {
  // The old view is disconnected first, or it would go on clearing this picture after another view
  // is linked.
  if (view_) disconnect(view_, nullptr, this, nullptr);
  view_ = view;
  if (view_) {
    connect(view_, &EditorView::visibleAreaChanged, this, qOverload<>(&QWidget::update));
    connect(view_, &EditorView::pictureChanged, this, &NavigatorView::UpdatePicture);
  }
  UpdatePicture();
}

void NavigatorView::UpdatePicture() {
  // Only empties the cache; the next paintEvent refills it. With photoSize_ empty, PictureRect is
  // empty too and MoveTo ignores the mouse.
  picture_ = QPixmap();
  photoSize_ = QSize();
  update();
}

QRectF NavigatorView::PictureRect() const {
  if (photoSize_.isEmpty()) return {};
  // A 4000 x 3000 photo in 130 x 88 is bound by the height: it becomes about 117.3 x 88, with a
  // margin of about 6.3 left and right.
  const QSizeF s = QSizeF(photoSize_).scaled(QSizeF(size()), Qt::KeepAspectRatio);
  return QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
}

void NavigatorView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(48, 48, 48));
  if (!view_) return;
  if (picture_.isNull()) {
    // Made lazily from the view's photo, once per picture change.
    const QPixmap& photo = view_->PhotoPixmap();
    if (!photo.isNull()) {
      photoSize_ = photo.size();
      // As many pixels as the screen shows in that place: sharp on a scaled screen.
      const qreal ratio = devicePixelRatioF();
      picture_ = photo.scaled(size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      picture_.setDevicePixelRatio(ratio);
    }
  }
  const QRectF area = PictureRect();
  if (area.isEmpty()) return;
  p.drawPixmap(area.toRect(), picture_);
  const QRectF visible = view_->VisiblePhotoRect();
  const double k = area.width() / photoSize_.width();
  QRectF frame(area.left() + visible.left() * k, area.top() + visible.top() * k,
               visible.width() * k, visible.height() * k);
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(Qt::NoBrush);
  // The half pixel inset keeps the one pixel pen inside the frame.
  p.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
}

void NavigatorView::MoveTo(const QPointF& at) {
  const QRectF area = PictureRect();
  if (!view_ || area.isEmpty()) return;
  // The inverse of the scale in paintEvent: widget pixels to photo pixels.
  const double k = photoSize_.width() / area.width();
  view_->CentreOn(QPointF((at.x() - area.left()) * k, (at.y() - area.top()) * k));
  update();
}

void NavigatorView::mousePressEvent(QMouseEvent* e) { MoveTo(e->position()); }
void NavigatorView::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) MoveTo(e->position());
}

NavigatorWindow::NavigatorWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("EditorNavigator"));
  setFixedSize(132, 99);
  setWindowOpacity(200.0 / 255.0);
  view_ = new NavigatorView(this);
  view_->move(1, 7);
}

void NavigatorWindow::resizeEvent(QResizeEvent*) {
  QPainterPath outline;
  outline.addRoundedRect(QRectF(rect()), 6, 6);
  // The window has no system frame, so this mask rounds its corners, and paintEvent can fill the
  // whole rectangle.
  setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void NavigatorWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(48, 48, 48));
}

}  // namespace brimvale
