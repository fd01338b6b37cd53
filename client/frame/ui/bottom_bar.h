#pragma once
// pnBottom: the main window's bottom bar: the status line and the step buttons of each
// screen. It lays out its own controls.
#include <QFrame>

class QLabel;

namespace brimvale {

class PictureButton;

// Which screen the main window shows.
enum class MainScreen { Explorer, Order, Editor };

class BottomBar : public QFrame {
  Q_OBJECT

 public:
  explicit BottomBar(QWidget* parent = nullptr);

  // The buttons of that screen, the others hidden.
  void ShowButtonsFor(MainScreen screen);
  void SetStatus(const QString& text);
  // Tab reaches the bar's buttons right after `before` (the last control of the screens).
  void FollowInTabOrder(QWidget* before);

 signals:
  void nextStepClicked();       // explorer: on to the order screen
  void returnExploreClicked();  // editor: back to the explorer
  void orderDeleteClicked();    // order: empty the cart
  void orderAddClicked();       // order: back to the explorer to add photos
  void orderNextClicked();      // order: confirm and send

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void LayOut();

  QLabel* lbLocalStatus = nullptr;
  PictureButton* btnNextStep = nullptr;
  PictureButton* btnReturnExplore = nullptr;
  PictureButton* btnOderDel = nullptr;
  PictureButton* btnOderAdd = nullptr;
  PictureButton* btnOderNext = nullptr;
};

}  // namespace brimvale
