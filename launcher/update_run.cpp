#include "launcher/update_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "launcher/download_progress.h"
#include "launcher/update_marks.h"
#include "launcher/update_paths.h"
#include "launcher/update_signature.h"
#include "launcher/update_target.h"
#include "launcher/verinfo_file.h"

namespace brimvale {
namespace {

constexpr std::size_t kMaxDocumentBytes = 1 << 20;
constexpr std::size_t kMaxSignatureBytes = 4096;

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string JoinUrl(std::string base, const std::string& path) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + path;
}

}  // namespace

UpdateRun::UpdateRun(LauncherSetup setup, MessageAsker& asker, UpdateView& view,
                     ClientStarter starter, std::function<bool()> clientRunning)
    : setup_(std::move(setup)),
      asker_(asker),
      view_(view),
      starter_(std::move(starter)),
      clientRunning_(std::move(clientRunning)) {}

void UpdateRun::Box(const std::string& text, MessageIcon icon) {
  if (cancel_.Cancelled()) return;  // the window is going away: nobody to tell
  asker_.Ask(kUpdateCaption, text, icon, MessageButtons::Ok);
}

LauncherState UpdateRun::FormCreate() {
  needGdiplus_ = NeedGdiplus(setup_.osVersionCode);
  if (clientRunning_ && clientRunning_()) {
    Box(kClientRunningText, MessageIcon::Information);
    return LauncherState::ClientRunning;
  }
  return CheckVersions();
}

LauncherState UpdateRun::CheckVersions() {
  const std::string url = JoinUrl(setup_.serviceUrl, kVersionDocumentPath);
  HttpAnswer answer = HttpGetText(url, setup_.timeouts, {}, kMaxDocumentBytes, cancel_);
  if (!answer.ok) {
    Box(answer.error, MessageIcon::Warning);
    return LauncherState::StayingOpen;
  }
  lists_ = ParseVersionDocument(answer.body, {setup_.launcherFileName, needGdiplus_});
  marks_ = MarkUpdates(lists_, setup_.launcherFolder);
  if (std::find(marks_.begin(), marks_.end(), true) != marks_.end())
    return LauncherState::WaitingToDownload;
  StartClient();
  return LauncherState::Ended;
}

LauncherState UpdateRun::DownloadMarkedFiles() {
  if (DownloadUpdates() == DownloadResult::Abandoned) return LauncherState::StayingOpen;
  if (!lists_.UpdateFiles.empty() && !lists_.UpdateFiles[0].empty() &&
      Exists(setup_.launcherFolder + lists_.UpdateFiles[0]))
    StartClient();
  return LauncherState::Ended;
}

DownloadResult UpdateRun::DownloadUpdates() {
  if (!Exists(setup_.launcherFolder)) return DownloadResult::Completed;
  if (std::find(marks_.begin(), marks_.end(), true) == marks_.end())
    return DownloadResult::Completed;
  // Without a key nothing could be told from a forgery, so nothing is fetched.
  if (setup_.updateKey.empty()) {
    Box(kNoUpdateKeyText, MessageIcon::Warning);
    return DownloadResult::FailedTransfer;
  }
  if (!ParseUpdatePublicKey(setup_.updateKey)) {
    Box(kBadUpdateKeyText, MessageIcon::Warning);
    return DownloadResult::FailedTransfer;
  }
  for (std::size_t n = 0; n < marks_.size(); ++n) {
    if (!marks_[n]) continue;
    DownloadResult stop = DownloadResult::Completed;
    bool goOn = DownloadOne(n, stop);
    view_.ShowProgressBar(false);
    if (!goOn) return stop;
  }
  return DownloadResult::Completed;
}

bool UpdateRun::DownloadOne(std::size_t n, DownloadResult& stop) {
  const std::string& entry = lists_.UpdateFiles[n];
  const std::string& url = lists_.UpdateUrls[n];
  const auto parts = SplitSafeEntry(entry);
  if (!parts) return true;  // refused paths are never downloaded
  const auto key = ParseUpdatePublicKey(setup_.updateKey);

  std::string error;
  auto target = UpdateTarget::Open(setup_.launcherFolder, *parts, &error);
  if (!target) {
    Box(error, MessageIcon::Warning);
    stop = DownloadResult::Abandoned;
    return false;
  }
  view_.ShowCurrentFile(setup_.launcherFolder + entry);

  downloadTotal_ = 0;
  HttpAnswer head = HttpHead(url, setup_.timeouts, {}, cancel_);
  if (!head.ok) {
    Box(head.error, MessageIcon::Warning);
    stop = DownloadResult::Abandoned;
    return false;
  }
  const ContentLength length = ReadContentLength(head.headers);
  if (!length.ok) return true;  // tried again on the next run, its key being unchanged
  downloadTotal_ = length.size;

  view_.SetProgress(0, ProgressText(0, downloadTotal_));
  if (downloadTotal_ <= 0) view_.SetReceived(0);
  view_.ShowProgressBar(true);
  if (!target->CreateTemporary(&error)) {
    Box(error, MessageIcon::Warning);
    stop = DownloadResult::Abandoned;
    return false;
  }
  auto transferFailed = [&] {
    target->Discard();
    Box(kTransferFailedText, MessageIcon::Information);
    stop = DownloadResult::FailedTransfer;
    return false;
  };
  auto work = [this](std::int64_t received) { IdHTTP1Work(received); };
  HttpAnswer get = HttpGetToFile(url, target->temporaryFd(), setup_.timeouts, work, cancel_);
  if (get.writeErrno != 0) {
    target->Discard();
    Box("cannot write " + setup_.launcherFolder + entry + ": " + std::strerror(get.writeErrno),
        MessageIcon::Warning);
    stop = DownloadResult::Abandoned;
    return false;
  }
  if (!get.ok) return transferFailed();

  // The signature travels beside the file, at its address with ".sig" appended.
  HttpAnswer sigAnswer =
      HttpGetText(url + ".sig", setup_.timeouts, {}, kMaxSignatureBytes, cancel_);
  if (!sigAnswer.ok) return transferFailed();
  const auto signature = ParseUpdateSignature(sigAnswer.body);
  if (!signature) return transferFailed();

  bool checkFailed = false;
  const bool checked = target->FlushAndCheck(
      [&](const unsigned char* data, std::size_t size) {
        return VerifyUpdateSignature(data, size, *signature, *key);
      },
      &error, &checkFailed);
  if (!checked) {
    if (checkFailed) return transferFailed();
    target->Discard();
    Box(error, MessageIcon::Warning);
    stop = DownloadResult::Abandoned;
    return false;
  }

  // The client program must stay runnable; other files keep an executable bit they had.
  const mode_t existing = target->ExistingMode();
  const mode_t mode = (n == 0 || (existing & 0111) != 0) ? 0755 : 0644;
  if (!target->Install(mode, &error) ||
      !WriteInstalledVersion(setup_.launcherFolder, n, lists_.UpdateVersions[n], &error)) {
    Box(error, MessageIcon::Warning);
    stop = DownloadResult::Abandoned;
    return false;
  }
  return true;
}

void UpdateRun::IdHTTP1Work(std::int64_t received) {
  if (downloadTotal_ > 0) {
    view_.SetProgress(ProgressPercent(received, downloadTotal_),
                      ProgressText(received, downloadTotal_));
  } else if (received > 0) {
    view_.SetReceived(received);
  }
}

void UpdateRun::StartClient() {
  if (lists_.UpdateFiles.empty() || lists_.UpdateFiles[0].empty()) return;
  if (starter_) starter_(setup_.launcherFolder + lists_.UpdateFiles[0]);
}

}  // namespace brimvale
