#include "launcher/update_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/service_url.h"
#include "launcher/accepted_serial.h"
#include "launcher/download_progress.h"
#include "launcher/file_digest.h"
#include "launcher/leftover_files.h"
#include "launcher/pending_install.h"
#include "launcher/update_marks.h"
#include "launcher/update_paths.h"
#include "launcher/update_plan.h"
#include "launcher/update_target.h"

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

// One downloaded, checked file beside its target, until it is renamed into place.
class UpdateRun::Prepared {
 public:
  std::size_t position = 0;
  std::unique_ptr<UpdateTarget> target;
  PendingFile record;
};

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
  // An update a stopped run left half done is finished before anything else looks at the
  // files, so the client never starts on a mix of old and new ones.
  std::string error;
  if (!FinishPendingInstall(setup_.launcherFolder, &error)) {
    std::fprintf(stderr, "BrimvaleLauncher: %s\n", error.c_str());
    Box(Lines(kUnfinishedUpdateText, error), MessageIcon::Warning);
    // Its record stays with the checked files it names, for the next start to finish: the
    // files in place now may be part old and part new, so no client is started on them.
    if (Exists(PendingInstallPath(setup_.launcherFolder))) return LauncherState::StayingOpen;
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
  // The manifest is checked on every run, not only when the document marks a file: a stale
  // document must not keep old files in place unnoticed.
  if (!setup_.updateKey.empty() && ParseUpdatePublicKey(setup_.updateKey) && !CheckManifest()) {
    StartInstalledClient();
    return LauncherState::Ended;
  }
  const std::vector<PlannedFile> plan =
      PlanUpdates(lists_, marks_, manifest_ ? &*manifest_ : nullptr, setup_.launcherFolder);
  versions_.assign(plan.size(), {});
  for (std::size_t n = 0; n < plan.size(); ++n) {
    marks_[n] = plan[n].install;
    versions_[n] = plan[n].version;
  }
  if (AnyPlanned(plan)) return LauncherState::WaitingToDownload;
  StartClient();
  return LauncherState::Ended;
}

bool UpdateRun::CheckManifest() {
  const auto key = ParseUpdatePublicKey(setup_.updateKey);
  if (!key) return false;
  std::string reason;
  manifest_ = FetchManifest(*key, reason);
  if (manifest_) return true;
  std::fprintf(stderr, "BrimvaleLauncher: %s\n", Lines(kManifestRefusedText, reason).c_str());
  Box(Lines(kManifestRefusedText, reason), MessageIcon::Information);
  return false;
}

LauncherState UpdateRun::DownloadMarkedFiles() {
  if (DownloadUpdates() == DownloadResult::Abandoned) return LauncherState::StayingOpen;
  StartInstalledClient();
  return LauncherState::Ended;
}

void UpdateRun::StartInstalledClient() {
  if (!lists_.UpdateFiles.empty() && !lists_.UpdateFiles[0].empty() &&
      Exists(setup_.launcherFolder + lists_.UpdateFiles[0]))
    StartClient();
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
  if (!manifest_ && !CheckManifest()) return DownloadResult::FailedTransfer;
  if (versions_.size() != marks_.size()) versions_ = lists_.UpdateVersions;

  // Every file is fetched and checked beside its target first; one that fails leaves all
  // of them out (their temporary files go with `prepared`).
  std::vector<std::unique_ptr<Prepared>> prepared;
  std::vector<std::string> names;
  for (std::size_t n = 0; n < marks_.size(); ++n) {
    if (!marks_[n]) continue;
    // A name the document gives twice is fetched once.
    if (std::find(names.begin(), names.end(), lists_.UpdateFiles[n]) != names.end()) continue;
    DownloadResult stop = DownloadResult::Completed;
    auto file = DownloadOne(n, stop);
    view_.ShowProgressBar(false);
    if (!file) {
      if (stop == DownloadResult::Completed) continue;  // a refused path: never downloaded
      return stop;
    }
    names.push_back(lists_.UpdateFiles[n]);
    prepared.push_back(std::move(file));
  }
  return InstallAll(prepared);
}

DownloadResult UpdateRun::InstallAll(std::vector<std::unique_ptr<Prepared>>& files) {
  if (files.empty()) return DownloadResult::Completed;
  PendingInstall pending;
  pending.serial = manifest_->serial;
  for (const auto& f : files) pending.files.push_back(f->record);
  std::string error;
  if (!WritePendingInstall(setup_.launcherFolder, pending, &error)) {
    Box(error, MessageIcon::Warning);
    return DownloadResult::Abandoned;
  }
  // From here the record owns the files: a stop before the end is finished at next start.
  for (auto& f : files) f->target->Release();
  if (!FinishPendingInstall(setup_.launcherFolder, &error)) {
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

std::unique_ptr<UpdateRun::Prepared> UpdateRun::DownloadOne(std::size_t n, DownloadResult& stop) {
  const std::string& entry = lists_.UpdateFiles[n];
  const std::string& url = lists_.UpdateUrls[n];
  const auto parts = SplitSafeEntry(entry);
  if (!parts) return nullptr;  // refused paths are never downloaded
  auto transferFailed = [&](const std::string& why) {
    Box(Lines(kTransferFailedText, why), MessageIcon::Information);
    stop = DownloadResult::FailedTransfer;
    return nullptr;
  };
  auto abandon = [&](const std::string& error) {
    Box(error, MessageIcon::Warning);
    stop = DownloadResult::Abandoned;
    return nullptr;
  };
  // Only what the signed list names goes in, under that name and version.
  const ManifestFile* listed = manifest_ ? manifest_->Find(entry) : nullptr;
  if (!listed || listed->version != versions_[n])
    return transferFailed(std::string(kFileNotListedText) + " " + entry);

  std::string error;
  auto target = UpdateTarget::Open(setup_.launcherFolder, *parts, &error);
  if (!target || !target->TargetReplaceable(&error)) return abandon(error);
  view_.ShowCurrentFile(setup_.launcherFolder + entry);

  // The manifest gives the size: no request is needed to learn it.
  downloadTotal_ = static_cast<std::int64_t>(listed->size);
  view_.SetProgress(0, ProgressText(0, downloadTotal_));
  if (downloadTotal_ <= 0) view_.SetReceived(0);
  view_.ShowProgressBar(true);
  if (!target->CreateTemporary(&error)) return abandon(error);
  auto work = [this](std::int64_t received) { IdHTTP1Work(received); };
  HttpResponse get = HttpGetToFile(url, target->temporaryFd(), setup_.timeouts, work, listed->size,
                                   FileDeadlineSeconds(listed->size, setup_.timeouts), cancel_);
  if (get.WriteErrno != 0)
    return abandon("cannot write " + setup_.launcherFolder + entry + ": " +
                   std::strerror(get.WriteErrno));
  if (!get.Ok()) return transferFailed(get.Error);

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
    if (checkFailed) return transferFailed(std::string(mismatch) + " " + entry);
    return abandon(error);
  }
  const mode_t mode = static_cast<mode_t>(InstallMode(n, target->ExistingMode()));
  if (!target->Prepare(mode, &error)) return abandon(error);

  auto file = std::make_unique<Prepared>();
  file->position = n;
  file->record = {n,     listed->sha256,           listed->size, listed->version,
                  entry, target->temporarySuffix()};
  file->target = std::move(target);
  return file;
}

void UpdateRun::IdHTTP1Work(std::int64_t received) {
  if (downloadTotal_ > 0) {
    view_.SetProgress(ProgressPercent(received, downloadTotal_),
                      ProgressText(received, downloadTotal_));
  } else if (received > 0) {
    view_.SetReceived(received);
  }
}

bool UpdateRun::StartClient() {
  if (lists_.UpdateFiles.empty() || lists_.UpdateFiles[0].empty() || !starter_) return true;
  const std::string path = setup_.launcherFolder + lists_.UpdateFiles[0];
  std::string error;
  if (starter_(path, &error)) return true;
  if (error.empty()) error = "cannot start " + path;
  std::fprintf(stderr, "BrimvaleLauncher: %s\n", error.c_str());
  Box(Lines(kClientStartFailedText, error), MessageIcon::Warning);
  return false;
}

}  // namespace brimvale
