#pragma once
// pnTile: the main window's title strip with its two title pictures (explorer and order),
// the notice ticker and the guide menu. It lays out its own controls.
#include <QFrame>
#include <string>
#include <vector>

class QComboBox;
class QLabel;

namespace brimvale {

class NoticeStrip;

class TitleStrip : public QFrame {
  Q_OBJECT

 public:
  explicit TitleStrip(QWidget* parent = nullptr);

  // The guide menu's items; the menu shows its title until an item is chosen.
  void SetGuideItems(const std::vector<std::string>& items);
  void SetNotices(std::vector<std::string> captions, std::vector<std::string> urls);
  // The order screen has a title picture of its own.
  void ShowOrderTitle(bool order);

  NoticeStrip* Notices() const { return pbScroll; }

 signals:
  // A guide item was chosen; the menu is back on its title already.
  void guideItemChosen(int index, const QString& caption);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void LayOut();

  QLabel* imgTitle = nullptr;
  QLabel* imgTitleOrder = nullptr;
  NoticeStrip* pbScroll = nullptr;
  QComboBox* cbHelp = nullptr;
};

}  // namespace brimvale
