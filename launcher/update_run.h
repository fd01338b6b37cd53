#pragma once
// The launcher's whole run without a window: the one-launcher lock, the running-client test,
// the finish of an update a stopped run left half done, the version check, the signed update
// manifest (fetched and checked on every run), the downloads checked against it and put in
// place all together or not at all, and the start of the client. The window supplies the
// view, the message boxes and the way the client is started.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/cancel_token.h"
#include "common/message_asker.h"
#include "launcher/launcher_lock.h"
#include "launcher/update_http.h"
#include "launcher/update_manifest.h"
#include "launcher/update_signature.h"
#include "launcher/version_document.h"

namespace brimvale {

constexpr const char* kUpdateCaption = "브림베일 업데이트";
constexpr const char* kClientRunningText = "프로그램이 이미 실행중입니다.";
constexpr const char* kLauncherRunningText = "브림베일 업데이트가 이미 실행중입니다.";
// A failed transfer: this line, then a line that says why.
constexpr const char* kTransferFailedText = "전송도중 오류가 있습니다.";
constexpr const char* kFileNotListedText = "업데이트 목록에 없는 파일이나 버전입니다:";
constexpr const char* kFileSizeWrongText = "받은 파일의 크기가 업데이트 목록과 다릅니다:";
constexpr const char* kFileContentWrongText = "받은 파일의 내용이 업데이트 목록과 다릅니다:";
// A refused update manifest: this line, then the reason.
constexpr const char* kManifestRefusedText =
    "업데이트 목록을 확인할 수 없어 업데이트를 설치하지 않았습니다.";
constexpr const char* kManifestUnavailableText = "업데이트 목록을 받지 못했습니다.";
constexpr const char* kManifestSignatureMissingText = "업데이트 목록의 서명을 받지 못했습니다.";
constexpr const char* kManifestSignatureWrongText = "업데이트 목록의 서명이 올바르지 않습니다.";
constexpr const char* kManifestInvalidText = "업데이트 목록의 형식이 올바르지 않습니다.";
constexpr const char* kManifestExpiredText = "업데이트 목록의 유효 기간이 지났습니다.";
constexpr const char* kManifestOlderText = "이미 설치한 업데이트보다 오래된 목록입니다.";
constexpr const char* kSerialUnreadableText = "설치 기록을 읽을 수 없습니다.";
constexpr const char* kNoUpdateKeyText =
    "업데이트 파일의 서명을 확인할 공개 키(BRIMVALE_UPDATE_KEY)가 설정되어 있지 않아 "
    "업데이트를 설치하지 않았습니다.";
// The client could not be started: this line, then the reason.
constexpr const char* kClientStartFailedText = "프로그램을 시작할 수 없습니다.";
// An update a stopped run left half done could not be finished: this line, then why.
constexpr const char* kUnfinishedUpdateText = "중단된 업데이트를 마치지 못했습니다.";
constexpr const char* kBadUpdateKeyText =
    "업데이트 파일의 서명을 확인할 공개 키(BRIMVALE_UPDATE_KEY)의 형식이 올바르지 않아 "
    "업데이트를 설치하지 않았습니다.";

// What the window shows while the launcher works. Calls come from the run's thread (a worker
// for the window, which hands them on to its own thread).
class UpdateView {
 public:
  virtual ~UpdateView() = default;
  virtual void ShowCurrentFile(const std::string& path) = 0;           // lbCurFile
  virtual void ShowProgressBar(bool visible) = 0;                      // gPer
  virtual void SetProgress(int percent, const std::string& text) = 0;  // gPer, size known
  virtual void SetReceived(std::int64_t received) = 0;                 // gPer, size unknown
};

// Starts the client program at `path`; false, with the reason in `error`, when it could not.
using ClientStarter = std::function<bool(const std::string& path, std::string* error)>;

struct LauncherSetup {
  std::string launcherFolder;  // the launcher's own folder, ending in "/"
  std::string launcherFileName;
  int osVersionCode = 0;
  std::string serviceUrl;  // scheme, host and port
  std::string updateKey;   // base64 Ed25519 public key; empty: none
  HttpTimeouts timeouts;
};

enum class LauncherState {
  ClientRunning,      // the box was shown; the launcher ends
  LauncherRunning,    // another launcher of this folder runs: the box was shown; it ends
  Ended,              // the client was started (or could not be, and the box said so)
  WaitingToDownload,  // the window shows and its timer starts the downloads
  StayingOpen,        // an error was shown; the window stays until the user closes it
};

enum class DownloadResult {
  Completed,       // every planned file is in
  FailedTransfer,  // a transfer failed or was refused: nothing went in; the client starts
  Abandoned,       // a file could not be made: nothing went in; the client is not started
};

class UpdateRun {
 public:
  UpdateRun(LauncherSetup setup, MessageAsker& asker, UpdateView& view, ClientStarter starter,
            std::function<bool()> clientRunning);

  LauncherState FormCreate();
  LauncherState DownloadMarkedFiles();

  LauncherState CheckVersions();
  DownloadResult DownloadUpdates();
  // False when the client could not be started (the box has said why).
  bool StartClient();
  // StartClient when the client's file is there.
  void StartInstalledClient();
  void IdHTTP1Work(std::int64_t received);

  // Ends the running transfer at once (from any thread); the run then stops as after a
  // failed transfer, without its box.
  void Cancel() { cancel_.Cancel(); }

  const UpdateLists& lists() const { return lists_; }
  const std::vector<bool>& marks() const { return marks_; }

 private:
  class Prepared;
  void Box(const std::string& text, MessageIcon icon);
  std::string DocumentUrl() const;
  // The checked manifest, or nullopt with the reason for refusing the whole update.
  std::optional<UpdateManifest> FetchManifest(const UpdatePublicKey& key, std::string& reason);
  // The manifest checked with the key, told in a box (and on stderr) when refused.
  bool CheckManifest();
  // Downloads and checks position n beside its target; nullptr when the run stops here
  // (`stop` says how).
  std::unique_ptr<Prepared> DownloadOne(std::size_t n, DownloadResult& stop);
  // Records the checked files, then keeps the serial and renames them into place.
  DownloadResult InstallAll(std::vector<std::unique_ptr<Prepared>>& files);

  LauncherSetup setup_;
  MessageAsker& asker_;
  UpdateView& view_;
  ClientStarter starter_;
  std::function<bool()> clientRunning_;
  bool needGdiplus_ = true;
  UpdateLists lists_;
  std::vector<bool> marks_;            // the document's marks and the manifest's newer files
  std::int64_t downloadTotal_ = 0;     // DownloadTotal
  std::vector<std::string> versions_;  // the version each planned position goes in under
  std::optional<UpdateManifest> manifest_;
  LauncherLock lock_;
  CancelToken cancel_;
};

}  // namespace brimvale
