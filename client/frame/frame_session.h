#pragma once
// Everything the main window holds that is not a control: the environment, the photo lists,
// the service documents, the running totals' start values, the thumbnail loader, and the
// plain steps of the window's creation and close. The window wires its controls to this.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/frame/environment.h"
#include "client/library/picture_budget.h"
#include "client/library/thumbnail_loader.h"
#include "client/order/cart_recovery.h"
#include "client/order/order_totals.h"
#include "client/order/photo_lists.h"
#include "client/service/get_document.h"
#include "client/service/startup_documents.h"
#include "client/service/upload_info.h"
#include "common/message_asker.h"
#include "common/settings.h"

namespace brimvale {

class FrameSession {
 public:
  // fetch: how the service documents are read (a stand-in in tests); none: the service host
  // of the settings. otherDecoder: the thumbnail loader's decoder of pictures neither JPEG
  // nor BMP (none: they get no thumbnail). thumbnailPixelRatio: the screens' highest pixel
  // ratio, at which the thumbnails are made.
  FrameSession(MessageAsker& asker, DocumentFetcher fetch, Settings settings,
               OtherImageDecoder otherDecoder = {}, double thumbnailPixelRatio = 1.0);
  ~FrameSession();
  FrameSession(const FrameSession&) = delete;
  FrameSession& operator=(const FrameSession&) = delete;

  // The one thumbnail maker (the settings' cache folder, otherDecoder), for the loader, the
  // crop preview and the upload.
  const std::shared_ptr<const ThumbnailMaker>& Thumbnails() const { return thumbnails_; }

  // The plain steps of the main window's creation, in two halves so that the window never
  // waits on the network: command line, folders, lists and start values first; then the
  // service documents (fetched on any thread, ending early once `cancel` is set), and their
  // completion on the window's thread, the cart read between the third document and the size
  // table. The loader is started by the window once it can receive the loader's notices
  // (StartLoader).
  void CreateWithoutDocuments(const EnvironmentInputs& inputs);
  FetchedDocuments FetchDocuments(const CancelToken& cancel) const;
  void CompleteStartup(FetchedDocuments fetched);
  bool DocumentsReady() const { return documentsReady_; }
  // A folder is listed only once the start-up windows exist and the cart is read: a listing
  // before would make records for cart photos ahead of the cart.
  bool FolderScansAllowed() const { return env_.StartupDone && documentsReady_; }

  // The thumbnail loader: at most one runs; stopping waits for its end.
  void SetLoaderNotify(LoaderNotify notify) { loaderNotify_ = std::move(notify); }
  void StartLoader(LoaderMode mode);
  void StopLoader();
  void RequestThumbnail(PhotoItem* item) { loader_.RequestThumbnail(item); }
  // On the loader's notices: thumbnails whose preview proved stale are taken back to be remade.
  void ResetReplacedThumbnails() { loader_.ResetReplacedThumbnails(); }
  // A cell showed item's thumbnail. Beyond a budget, the pictures of records least recently
  // shown and in neither the selection box nor the cart are given back (made again when shown).
  void ThumbnailShown(PhotoItem* item);
  bool LoaderRunning() const { return loader_.IsRunning(); }
  LoaderMode RunningLoaderMode() const;

  // The restored cart answered with OK: empty it and delete the cart file.
  void DiscardRestoredCart();

  // The cart came from the recovery file: the last session did not close cleanly.
  bool CartRecovered() const { return cartRecovered_; }
  // A tick of the window's timer: a changed cart goes to the recovery file (written on a
  // thread of its own). Nothing before the cart is read or after the close.
  void RecordCartChanges();
  CartRecovery* Recovery() { return recovery_.get(); }

  // The close sequence once the close is allowed: Closing set, loader stopped and waited
  // for, the cart saved (SaveCart asks about a non-empty cart), every record released.
  void RunCloseSequence();
  // The same when the process is told to end (a termination signal, the session ending):
  // nobody is asked, and the cart is kept for the next run.
  void RunCloseSequenceKeepingCart();
  bool Closed() const { return closed_; }

  Environment& Env() { return env_; }
  const Environment& Env() const { return env_; }
  const Settings& AppSettings() const { return settings_; }
  PhotoLists& Lists() { return lists_; }
  const SizeTable& Sizes() const { return docs_.Sizes; }
  const GuideMenu& Guide() const { return docs_.Guide; }
  const NoticeInfo& Notices() const { return docs_.Notices; }
  MessageAsker& Asker() { return asker_; }

  // Running totals of the order screen (start at 0; the order screen keeps them).
  OrderTotals& Totals() { return totals_; }
  const OrderTotals& Totals() const { return totals_; }

  // How the service documents are read; the UploadInfo of the order attempts (its values
  // stay from one attempt to the next).
  // How documents are read after start-up (UploadInfo): the stand-in, or the settings' host.
  // `cancel` ends a fetch of the settings' host early.
  DocumentFetcher Fetcher(CancelToken cancel = {}) const;
  UploadInfo& Upload() { return uploadInfo_; }

  // A failure of the last SaveCart (empty when it worked).
  const std::string& LastSaveError() const { return lastSaveError_; }

 private:
  MessageAsker& asker_;
  DocumentFetcher fetch_;
  Settings settings_;
  Environment env_;
  StartupDocuments docs_;
  PhotoLists lists_;
  // About 45 MB of thumbnail pictures besides the pinned ones, whatever the pixel ratio (a
  // picture at ratio 2 has four times the pixels, so a quarter as many are kept).
  static constexpr std::size_t kKeptPictures = 1500;
  PictureBudget pictures_;
  std::size_t shownSinceTrim_ = 0;
  OrderTotals totals_;
  UploadInfo uploadInfo_;
  LoaderNotify loaderNotify_;
  void CloseWith(MessageAsker& cartAsker, bool userPresent);

  std::string lastSaveError_;
  std::unique_ptr<CartRecovery> recovery_;
  bool cartRecovered_ = false;
  bool closed_ = false;
  bool documentsReady_ = false;
  std::shared_ptr<const ThumbnailMaker> thumbnails_;
  // Last member: destroyed (and so stopped) before the records it works on.
  ThumbnailLoaderSlot loader_;
};

}  // namespace brimvale
