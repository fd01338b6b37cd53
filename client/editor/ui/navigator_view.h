#pragma once
// The navigator: the whole photo small, with a white frame over the part the editor view
// shows; dragging the frame scrolls the view. NavigatorWindow is the small frameless window
// that carries it while the view is zoomed in.
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace brimvale {

class EditorView;

class NavigatorView : public QWidget {
  Q_OBJECT

 public:
  explicit NavigatorView(QWidget* parent = nullptr);
  // Links to a view (null unlinks); the picture follows every change of the view.
  void Link(EditorView* view);
  EditorView* Linked() const { return view_; }
  void UpdatePicture();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QRectF PictureRect() const;
  void MoveTo(const QPointF& at);

  QPointer<EditorView> view_;
  QPixmap picture_;
  QSize photoSize_;
};

class NavigatorWindow : public QWidget {
  Q_OBJECT

 public:
  explicit NavigatorWindow(QWidget* owner = nullptr);
  NavigatorView* View() const { return view_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  NavigatorView* view_;
};

}  // namespace brimvale
