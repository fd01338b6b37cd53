#include "client/frame/frame_session.h"

#include <iostream>

#include "client/order/cart_file.h"

namespace brimvale {

DocumentFetcher ServiceDocumentFetcher(const Settings& settings) {
  ServiceEndpoint endpoint;
  endpoint.ServiceUrl = settings.ServiceUrl;
  endpoint.HomeUrl = settings.HomeUrl;
  endpoint.ConnectTimeoutSeconds = settings.ConnectTimeoutSeconds;
  endpoint.StallTimeoutSeconds = settings.StallTimeoutSeconds;
  endpoint.DocumentDeadlineSeconds = settings.DocumentDeadlineSeconds;
  return HttpDocumentFetcher(endpoint);
}

const std::vector<std::string>& PaperTypeNames() {
  static const std::vector<std::string> names = {"인화지풀,무테", "인화지풀,유테", "이미지풀,무테",
                                                  "이미지풀,유테"};
  return names;
}

FrameSession::FrameSession(MessageAsker& asker, DocumentFetcher fetch, Settings settings)
    : asker_(asker), fetch_(std::move(fetch)), settings_(std::move(settings)) {}

FrameSession::~FrameSession() { loader_.StopThumbnailLoader(); }

void FrameSession::Create(const EnvironmentInputs& inputs) {
  env_ = SetUpEnvironment(inputs);
  env_.StartupDone = false;
  env_.Closing = false;
  env_.ClosingAfterOrder = false;
  docs_ = FetchStartupDocuments(fetch_, settings_.HomeUrl,
                                [this] {
                                  RemoveStaleCartTemporaries(env_.WorkFolder);
                                  LoadCart(lists_, env_.WorkFolder);
                                });
  PrintCount = 0;
  LowQualityCount = 0;
  OrderPay = 0;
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
  lastSaveError_.clear();
  if (!SaveCart(lists_, env_.WorkFolder, cartAsker, &lastSaveError_) && !lastSaveError_.empty()) {
    // The cart would be gone at the next start without a word: say so while the user can
    // still note the photos.
    if (userPresent) {
      asker_.Ask("브림베일사진인화", "장바구니를 저장하지 못했습니다.\n" + lastSaveError_,
                 MessageIcon::Warning, MessageButtons::Ok);
    } else {
      std::cerr << "Brimvale: the cart was not saved: " << lastSaveError_ << "\n";
    }
  }
  lists_.ReleaseAll();
}

}  // namespace brimvale
