#include "client/frame/frame_session.h"

#include <algorithm>
#include <iostream>
#include <unordered_set>

#include "client/order/cart_file.h"
#include "client/service/endpoint_from_settings.h"
#include "client/upload/reduced_copies.h"

namespace brimvale {

FrameSession::FrameSession(MessageAsker& asker, DocumentFetcher fetch, Settings settings,
                           OtherImageDecoder otherDecoder, double thumbnailPixelRatio)
    : asker_(asker),
      fetch_(std::move(fetch)),
      settings_(std::move(settings)),
      pictures_(static_cast<std::size_t>(kKeptPictures /
                                         std::max(1.0, thumbnailPixelRatio * thumbnailPixelRatio))),
      thumbnails_(std::make_shared<const ThumbnailMaker>(
          ThumbnailCache::InCacheHome(settings_.ThumbnailCacheHome), std::move(otherDecoder),
          thumbnailPixelRatio)),
      loader_(thumbnails_) {}

FrameSession::~FrameSession() { loader_.StopThumbnailLoader(); }

void FrameSession::ThumbnailShown(PhotoItem* item) {
  pictures_.Shown(item);
  // Trimmed now and then: a page of cells is shown at a time.
  if (++shownSinceTrim_ < 64) return;
  shownSinceTrim_ = 0;
  std::unordered_set<const PhotoItem*> pinned(lists_.SelectBox.begin(), lists_.SelectBox.end());
  pinned.insert(lists_.Cart.begin(), lists_.Cart.end());
  pictures_.Trim([&pinned](const PhotoItem* r) { return pinned.count(r) > 0; });
}

void FrameSession::CreateWithoutDocuments(const EnvironmentInputs& inputs) {
  env_ = SetUpEnvironment(inputs);
  env_.StartupDone = false;
  env_.Closing = false;
  env_.ClosingAfterOrder = false;
  totals_.Reset();
}

FetchedDocuments FrameSession::FetchDocuments(const CancelToken& cancel) const {
  if (fetch_) return FetchServiceDocuments(fetch_, settings_.HomeUrl);
  return FetchServiceDocuments(HttpDocumentFetcher(EndpointFromSettings(settings_), cancel),
                               settings_.HomeUrl);
}

DocumentFetcher FrameSession::Fetcher(CancelToken cancel) const {
  return fetch_ ? fetch_ : HttpDocumentFetcher(EndpointFromSettings(settings_), std::move(cancel));
}

void FrameSession::CompleteStartup(FetchedDocuments fetched) {
  docs_ = CompleteStartupDocuments(std::move(fetched), [this] {
    RemoveStaleCartTemporaries(env_.WorkFolder);
    SweepStaleReducedCopies(env_.WorkFolder);
    cartRecovered_ = LoadCartOrRecovered(lists_, env_.WorkFolder);
  });
  // From now on every change of the cart outlives a crash.
  recovery_ = std::make_unique<CartRecovery>(env_.WorkFolder);
  recovery_->Start(lists_.Cart);
  documentsReady_ = true;
}

void FrameSession::RecordCartChanges() {
  if (recovery_ && !closed_) recovery_->Check(lists_.Cart);
}

void FrameSession::StartLoader(LoaderMode mode) {
  loader_.StartThumbnailLoader(mode, docs_.Sizes, loaderNotify_);
}

void FrameSession::StopLoader() { loader_.StopThumbnailLoader(); }

LoaderMode FrameSession::RunningLoaderMode() const {
  return loader_.Loader() ? loader_.Loader()->Mode() : ExplorerMode;
}

void FrameSession::DiscardRestoredCart() { DiscardCart(lists_, env_.WorkFolder); }

void FrameSession::RunCloseSequence() { CloseWith(asker_, true); }

void FrameSession::RunCloseSequenceKeepingCart() {
  // SaveCart's question is whether to empty the cart; Cancel keeps it.
  struct KeepCart : MessageAsker {
    int Ask(const std::string&, const std::string&, MessageIcon, MessageButtons) override {
      return kResultCancel;
    }
  } keep;
  CloseWith(keep, false);
}

void FrameSession::CloseWith(MessageAsker& cartAsker, bool userPresent) {
  if (closed_) return;
  closed_ = true;
  env_.Closing = true;
  loader_.StopThumbnailLoader();
  loader_.ForgetRecords();  // released below
  lastSaveError_.clear();
  // Closed before the documents came in: the cart file has not been read, so writing the
  // (empty) cart would lose it. It stays as it is for the next start.
  if (!documentsReady_) {
    lists_.ReleaseAll();
    return;
  }
  const bool saved = SaveCart(lists_, env_.WorkFolder, cartAsker, &lastSaveError_);
  // Saved: the recovery file goes. Not saved: it keeps the cart for the next start.
  if (recovery_) recovery_->Finish(lists_.Cart, saved);
  if (!saved && !lastSaveError_.empty()) {
    // The cart would be gone at the next start without a word: say so while the user can
    // still note the photos.
    if (userPresent) {
      asker_.Ask(kCaptionPrintShop, kTextCartNotSaved + lastSaveError_, MessageIcon::Warning,
                 MessageButtons::Ok);
    } else {
      std::cerr << "Brimvale: the cart was not saved: " << lastSaveError_ << "\n";
    }
  }
  lists_.ReleaseAll();
}

}  // namespace brimvale
