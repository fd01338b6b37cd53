#include "launcher/update_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "common/service_url.h"
#include "launcher/accepted_serial.h"
#include "launcher/download_progress.h"
#include "launcher/file_digest.h"
#include "launcher/leftover_files.h"
#include "launcher/update_marks.h"
#include "launcher/update_paths.h"
#include "launcher/update_target.h"
#include "launcher/verinfo_file.h"

namespace brimvale {
namespace {

// The version document, the manifest and its signature each.
constexpr std::size_t kMaxDocumentBytes = 1 << 20;

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string Lines(const std::string& first, const std::string& second) {
  return second.empty() ? first : first + "\n" + second;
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
  lock_ = AcquireLauncherLock(setup_.launcherFolder);
  if (lock_.state == LauncherLockState::HeldElsewhere) {
    Box(kLauncherRunningText, MessageIcon::Information);
    return LauncherState::LauncherRunning;
  }
  if (clientRunning_ && clientRunning_()) {
    Box(kClientRunningText, MessageIcon::Information);
    return LauncherState::ClientRunning;
  }
  // With the folder this launcher's alone, what a killed run left can go.
  SweepLauncherFolder(setup_.launcherFolder);
  return CheckVersions();
}

std::string UpdateRun::DocumentUrl() const {
  return JoinServiceUrl(setup_.serviceUrl, kVersionDocumentPath);
}

LauncherState UpdateRun::CheckVersions() {
  HttpResponse answer = HttpGetText(DocumentUrl(), setup_.timeouts, {}, kMaxDocumentBytes, cancel_);
  if (!answer.Ok()) {
    Box(answer.Error, MessageIcon::Warning);
    return LauncherState::StayingOpen;
  }
  lists_ = ParseVersionDocument(answer.Body, {setup_.launcherFileName, needGdiplus_});
  for (const std::string& entry : lists_.UpdateFiles)
    if (const auto parts = SplitSafeEntry(entry); parts && !parts->folders.empty())
      SweepEntryFolder(setup_.launcherFolder, *parts);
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
  const auto key = ParseUpdatePublicKey(setup_.updateKey);
  if (!key) {
    Box(kBadUpdateKeyText, MessageIcon::Warning);
    return DownloadResult::FailedTransfer;
  }
  std::string reason;
  manifest_ = FetchManifest(*key, reason);
  if (!manifest_) {
    Box(Lines(kManifestRefusedText, reason), MessageIcon::Information);
    return DownloadResult::FailedTransfer;
  }
  bool allIn = true;
  for (std::size_t n = 0; n < marks_.size(); ++n) {
    if (!marks_[n]) continue;
    DownloadResult stop = DownloadResult::Completed;
    bool goOn = DownloadOne(n, stop, allIn);
    view_.ShowProgressBar(false);
    if (!goOn) return stop;
  }
  // Kept only once the list's files are all in: a later, older list is refused from now on.
  std::string error;
  if (allIn && !WriteAcceptedSerial(setup_.launcherFolder, manifest_->serial, &error)) {
    Box(error, MessageIcon::Warning);
    return DownloadResult::Abandoned;
  }
  return DownloadResult::Completed;
}

std::optional<UpdateManifest> UpdateRun::FetchManifest(const UpdatePublicKey& key,
                                                       std::string& reason) {
  const std::string url = DocumentUrl() + kManifestSuffix;
  HttpResponse text = HttpGetText(url, setup_.timeouts, {}, kMaxDocumentBytes, cancel_);
  if (!text.Ok()) {
    reason = Lines(kManifestUnavailableText, text.Error);
    return std::nullopt;
  }
  HttpResponse sigText = HttpGetText(DocumentUrl() + kManifestSignatureSuffix, setup_.timeouts, {},
                                     kMaxDocumentBytes, cancel_);
  if (!sigText.Ok()) {
    reason = Lines(kManifestSignatureMissingText, sigText.Error);
    return std::nullopt;
  }
  const auto signature = ParseUpdateSignature(sigText.Body);
  if (!signature || !VerifyUpdateSignature(reinterpret_cast<const unsigned char*>(text.Body.data()),
                                           text.Body.size(), *signature, key)) {
    reason = kManifestSignatureWrongText;
    return std::nullopt;
  }
  std::string why;
  auto manifest = ParseUpdateManifest(text.Body, &why);
  if (!manifest) {
    reason = Lines(kManifestInvalidText, why);
    return std::nullopt;
  }
  if (manifest->expires <= static_cast<std::int64_t>(std::time(nullptr))) {
    reason = Lines(kManifestExpiredText, FormatUtcTime(manifest->expires));
    return std::nullopt;
  }
  const auto accepted = ReadAcceptedSerial(setup_.launcherFolder, &why);
  if (!accepted) {
    reason = Lines(kSerialUnreadableText, why);
    return std::nullopt;
  }
  if (manifest->serial < *accepted) {
    reason = Lines(kManifestOlderText, "serial " + std::to_string(manifest->serial) + " < " +
                                           std::to_string(*accepted));
    return std::nullopt;
  }
  return manifest;
}

bool UpdateRun::DownloadOne(std::size_t n, DownloadResult& stop, bool& allIn) {
  const std::string& entry = lists_.UpdateFiles[n];
  const std::string& url = lists_.UpdateUrls[n];
  const auto parts = SplitSafeEntry(entry);
  if (!parts) return true;  // refused paths are never downloaded
  auto transferFailed = [&](const std::string& why) {
    Box(Lines(kTransferFailedText, why), MessageIcon::Information);
    stop = DownloadResult::FailedTransfer;
    return false;
  };
  // Only what the signed list names goes in, under that name and version.
  const ManifestFile* listed = manifest_ ? manifest_->Find(entry) : nullptr;
  if (!listed || listed->version != lists_.UpdateVersions[n])
    return transferFailed(std::string(kFileNotListedText) + " " + entry);

  std::string error;
  auto target = UpdateTarget::Open(setup_.launcherFolder, *parts, &error);
  if (!target) {
    Box(error, MessageIcon::Warning);
    stop = DownloadResult::Abandoned;
    return false;
  }
  view_.ShowCurrentFile(setup_.launcherFolder + entry);

  downloadTotal_ = 0;
  HttpResponse head = HttpHead(url, setup_.timeouts, {}, cancel_);
  if (!head.Ok()) {
    Box(head.Error, MessageIcon::Warning);
    stop = DownloadResult::Abandoned;
    return false;
  }
  const ContentLength length = ReadContentLength(head.Headers);
  if (!length.ok) {
    allIn = false;
    return true;  // tried again on the next run, its key being unchanged
  }
  downloadTotal_ = length.size;

  view_.SetProgress(0, ProgressText(0, downloadTotal_));
  if (downloadTotal_ <= 0) view_.SetReceived(0);
  view_.ShowProgressBar(true);
  if (!target->CreateTemporary(&error)) {
    Box(error, MessageIcon::Warning);
    stop = DownloadResult::Abandoned;
    return false;
  }
  auto work = [this](std::int64_t received) { IdHTTP1Work(received); };
  HttpResponse get = HttpGetToFile(url, target->temporaryFd(), setup_.timeouts, work, listed->size,
                                   FileDeadlineSeconds(listed->size, setup_.timeouts), cancel_);
  if (get.WriteErrno != 0) {
    target->Discard();
    Box("cannot write " + setup_.launcherFolder + entry + ": " + std::strerror(get.WriteErrno),
        MessageIcon::Warning);
    stop = DownloadResult::Abandoned;
    return false;
  }
  if (!get.Ok()) {
    target->Discard();
    return transferFailed(get.Error);
  }

  const char* mismatch = nullptr;
  bool checkFailed = false;
  const bool checked = target->FlushAndCheck(
      [&](const unsigned char* data, std::size_t size) {
        if (size != listed->size)
          mismatch = kFileSizeWrongText;
        else if (Sha256Of(data, size) != listed->sha256)
          mismatch = kFileContentWrongText;
        return mismatch == nullptr;
      },
      &error, &checkFailed);
  if (!checked) {
    if (checkFailed) {
      target->Discard();
      return transferFailed(std::string(mismatch) + " " + entry);
    }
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
