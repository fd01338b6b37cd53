#pragma once
// The explorer screen: the folder tree, the folder's photos and the selection box below
// them, each a pane of its own; this screen wires them to the photo lists. The main window
// embeds it as pnExplore inside pnMain. F5 lists the folder again.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/library/places.h"
#include "client/library/ui/place_watch.h"
#include "client/order/photo_item.h"
#include "client/order/photo_lists.h"
#include "client/order/print_size.h"
#include "common/message_asker.h"
#include "common/request_runner.h"

namespace brimvale {

class FolderListPane;
class FolderTree;
class PlaceWatch;
class SelectBoxPane;
class ThumbnailCellDelegate;
struct SortState;

struct ExplorerContext {
  PhotoLists* lists = nullptr;
  const SizeTable* sizes = nullptr;
  MessageAsker* asker = nullptr;
  std::function<void(PhotoItem*)> requestThumbnail;  // loader's RequestThumbnail
  std::function<void(PhotoItem*)> thumbnailShown;    // a cell showed it (optional)
  std::function<bool()> startupDone;                 // ShowFolder does nothing while false
  std::function<bool()> closing;                     // the scan stops once true
  std::function<bool()> editorShowing;               // adding is refused while true (optional)
  std::optional<PlaceWatchSetup> places;             // this desktop's when not given
};

class ExplorerScreen : public QWidget {
  Q_OBJECT

 public:
  explicit ExplorerScreen(ExplorerContext ctx, QWidget* parent = nullptr);
  ~ExplorerScreen() override;

  void ShowFolder();                        // for the selected tree node (F5, start-up)
  void ShowFolderPath(const QString& dir);  // select that folder in the tree and show it
  void RepaintVisibleLists();               // on MsgListsChanged and window resize

  // Operations behind the buttons and menus, also for the frame and the tests.
  void AddToSelectBox();
  void RemoveFromSelectBox();
  void EmptySelectBox();
  void ShowReportView();
  void ShowIconView();
  void ShowSelectReportView();
  void ShowSelectIconView();
  // SelectBox changed outside this screen (the step to the order screen empties it).
  void SelectBoxChanged();
  // Selects exactly these FolderPhotos positions in the visible folder view.
  void SelectFolderRows(const std::vector<std::size_t>& positions);

  const QString& CurrentFolder() const { return currentFolder_; }
  // The tree's places as they are now.
  const std::vector<Place>& Places() const;
  // Shows the camera folder of the volume that came last, when it is still offered.
  void TakeCardOffer();
  // The keyboard goes to the folder's photos (the view that shows).
  void FocusFolderList();

 signals:
  void statusTextChanged(const QString& text);  // frame shows it in lbLocalStatus
  void photoActivatedAt(int folderPosition);    // double click, as a FolderPhotos position
  void orderRequested();                        // the selection box's menu asks to order
  // A volume with a camera folder came (true); it went or the offer was taken (false).
  void cardOfferChanged(bool offered);
  // Photos of the selection box or the cart were marked missing, or are back.
  void missingPhotosChanged();

 private:
  void ShowFolderForPath(const std::string& nodePathBytes);
  void ActivateFolderItem();
  void ShowFileError(const QString& message);
  void SortFolderList(int column);
  void SortSelectBox(int column);
  void PlacesChanged(const std::vector<Place>& before);
  void ShowVolumeGone(const Place& volume);
  void OfferCard(std::string dcim);
  void WithdrawCardOffer();

  ExplorerContext ctx_;
  QString currentFolder_;
  std::string currentFolderBytes_;
  std::unique_ptr<SortState> sort_;  // shared by the folder list and the selection box

  ThumbnailCellDelegate* cellDelegate_ = nullptr;
  PlaceWatch* places_ = nullptr;
  std::unique_ptr<RequestRunner> cardLookup_;  // looks for a new volume's camera folder
  std::string offeredCard_;                    // the camera folder the notice strip offers
  FolderTree* stvLocal = nullptr;
  FolderListPane* folderList_ = nullptr;
  SelectBoxPane* selectBox_ = nullptr;
};

}  // namespace brimvale
