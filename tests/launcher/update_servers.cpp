/*
 * Gives update tests a server to download from, in two forms behind UpdateServer: one runs the
 * project's dev service and signs in process, the other runs a Python file server and signs with
 * the openssl command. Tests publish by writing files below root_, which the running server hands
 * out, and read requests back from its log. The Python server is shared across a program, so a
 * handle empties the site and notes the log's length before a test uses it. Start-up failures are
 * kept in error_ and do not throw.
 */
#include "launcher/update_servers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "launcher/file_digest.h"
#include "launcher/update_signature.h"
#include "support/dev_service_process.h"
#include "support/test_support.h"

extern char** environ;

namespace brimvale::testing {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing log reads as no requests.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Parent directories are made here because a handle leaves the site empty. An existing file is
// replaced whole.
void WriteText(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Quotes a path for the shell; the path itself must contain no single quote.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

class LocalService : public UpdateServer {
 public:
  explicit LocalService(const fs::path& dir)
      : seed_(NewUpdateSecretSeed()),
        process_(dir, {"--stall-seconds", std::to_string(kServerStallSeconds)}) {
    root_ = dir / "site";
    log_ = dir / "devservice.log";
    // On failure url_ and publicKey_ stay unset, and error_ carries the reason.
    if (!process_.ok()) {
      error_ = process_.error();
      return;
    }
    url_ = process_.url();
    const UpdatePublicKey pk = PublicKeyOfSeed(seed_);
    publicKey_ = ToBase64(pk.data(), pk.size());
  }
  std::string SignatureOf(const std::string& bytes) const override {
    UpdateSignature sig =
        SignUpdate(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), seed_);
    return ToBase64(sig.data(), sig.size()) + "\n";
  }
  std::string Sha256HexOf(const std::string& bytes) const override {
    return HexOf(Sha256Of(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  }

 private:
  UpdateSecretSeed seed_;
  DevServiceProcess process_;
};

// Python starts slowly on a busy machine, so one independent server serves every test of a
// program; each test gets it with an empty site and its own part of the log.
class IndependentServer : public UpdateServer {
 public:
  // Statics are destroyed in reverse order, so the server process is stopped before dir goes. Keep
  // dir declared first.
  static IndependentServer& Shared() {
    static TempDir dir;
    static IndependentServer server(dir.path());
    return server;
  }
  std::size_t LogSize() const {
    std::error_code ec;
    auto size = fs::file_size(log_, ec);
    return ec ? 0 : static_cast<std::size_t>(size);
  }

  explicit IndependentServer(const fs::path& dir) : dir_(dir) {
    root_ = dir / "site";
    log_ = dir / "server.log";
    fs::create_directories(root_);
    key_ = dir / "ed25519.pem";
    // Missing tools set unavailable_ as well as error_; the later failures set error_ alone, which
    // keeps the two cases apart.
    if (std::system("openssl version >/dev/null 2>&1") != 0 ||
        std::system("python3 --version >/dev/null 2>&1") != 0) {
      unavailable_ = true;
      error_ = "openssl or python3 is not installed";
      return;
    }
    const std::string pub = (dir / "pub.der").string();
    if (std::system(("openssl genpkey -algorithm ed25519 -out " + Quote(key_) +
                     " 2>/dev/null && "
                     "openssl pkey -in " +
                     Quote(key_) + " -pubout -outform DER -out '" + pub + "'")
                        .c_str()) != 0) {
      error_ = "this OpenSSL cannot make Ed25519 keys";
      return;
    }
    // The DER form of an Ed25519 public key ends with the 32 raw key bytes.
    const std::string der = ReadText(pub);
    // The DER form is normally 44 bytes, so the key starts at 44 - 32 = 12. The check keeps the
    // subtraction below from wrapping round.
    if (der.size() < 32) {
      error_ = "unexpected public key from OpenSSL";
      return;
    }
    const std::string raw = der.substr(der.size() - 32);
    publicKey_ = ToBase64(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    Start();
  }
  ~IndependentServer() override {
    // The test matters: kill with -1 would signal every process the user may signal. waitpid then
    // reaps the child.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::string SignatureOf(const std::string& bytes) const override {
    // The work files have fixed names, so calls must not overlap. They sit beside the site
    // directory, not in it, and so are not published.
    const fs::path in = dir_ / "to-sign.bin", sig = dir_ / "sig.bin", b64 = dir_ / "sig.b64";
    WriteText(in, bytes);
    const std::string cmd = "openssl pkeyutl -sign -rawin -inkey " + Quote(key_) + " -in " +
                            Quote(in) + " -out " + Quote(sig) + " && openssl base64 -in " +
                            Quote(sig) + " -out " + Quote(b64);
    if (std::system(cmd.c_str()) != 0) return "openssl failed";
    // OpenSSL breaks base64 into lines of 64; the launcher ignores white space.
    return ReadText(b64);
  }
  std::string Sha256HexOf(const std::string& bytes) const override {
    const fs::path in = dir_ / "to-hash.bin", out = dir_ / "hash.txt";
    WriteText(in, bytes);
    if (std::system(("openssl dgst -sha256 -r -out " + Quote(out) + " " + Quote(in)).c_str()) != 0)
      return "openssl failed";
    // With -r the digest comes first, followed by the file name, so the first 64 characters are
    // the SHA-256 in hex.
    return ReadText(out).substr(0, 64);
  }

 private:
  void Start() {
    const std::string script =
        std::string(BRIMVALE_LAUNCHER_TEST_DIR) + "/independent_file_server.py";
    int out[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copy made on its
    // standard output stays open.
    if (pipe2(out, O_CLOEXEC) != 0) {
      error_ = "cannot make a pipe";
      return;
    }
    std::vector<std::string> args = {"python3", script, root_.string(),
                                     std::to_string(kServerStallSeconds)};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change until the spawn is done.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or a child that dies early would never show as end of
    // file and the loop would wait out its timeout.
    close(out[1]);
    if (rc != 0) {
      // A failed spawn leaves pid_ unspecified, so it is reset for the destructor.
      pid_ = -1;
      close(out[0]);
      error_ = "cannot start python3";
      return;
    }
    std::string line;
    // The line may arrive in pieces. The limit of 10000 ms applies to each wait, not to the whole
    // start.
    while (line.find('\n') == std::string::npos) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) break;
      char buf[256];
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
    const std::string prefix = "listening on ";
    if (line.rfind(prefix, 0) != 0) {
      error_ = "the independent server did not start: " + line;
      return;
    }
    // The prefix is 13 characters, so a newline at index 40 gives a URL of 40 - 13 = 27
    // characters.
    url_ = line.substr(prefix.size(), line.find('\n') - prefix.size());
  }

  fs::path dir_;
  fs::path key_;
  pid_t pid_ = -1;
};

// One test's view of the shared server. Making a second handle wipes the site of the first, so use
// one at a time.
class IndependentServerHandle : public UpdateServer {
 public:
  IndependentServerHandle() : shared_(IndependentServer::Shared()) {
    // Copies the base fields first, because root_ is needed by the clearing below.
    UpdateServer::operator=(shared_);
    std::error_code ec;
    fs::remove_all(root_, ec);
    fs::create_directories(root_);
    // Log lines before this offset belong to earlier tests, and Requests skips them.
    logStart_ = shared_.LogSize();
  }
  std::string SignatureOf(const std::string& bytes) const override {
    return shared_.SignatureOf(bytes);
  }
  std::string Sha256HexOf(const std::string& bytes) const override {
    return shared_.Sha256HexOf(bytes);
  }
  std::vector<std::string> Requests() const override {
    std::vector<std::string> lines = UpdateServer::Requests(logStart_);
    return lines;
  }

 private:
  IndependentServer& shared_;
  std::size_t logStart_ = 0;
};

}  // namespace

void UpdateServer::PublishDocument(const std::string& cp949) const {
  WriteText(root_ / "include/Appinfo/VersionInfo.asp", cp949);
}

void UpdateServer::Publish(const std::string& name, const std::string& bytes) const {
  WriteText(root_ / "update" / name, bytes);
}

std::string UpdateServer::Published(const std::string& name) const {
  return ReadText(root_ / "update" / name);
}

void UpdateServer::PublishManifest(const std::string& text) const {
  WriteText(root_ / "include/Appinfo/VersionInfo.asp.manifest", text);
  // The signature covers the exact bytes of text, so both files are written together.
  WriteText(root_ / "include/Appinfo/VersionInfo.asp.manifest.sig", SignatureOf(text));
}

void UpdateServer::Remove(const std::string& relative) const {
  std::error_code ec;
  // The error code is ignored, so removing an absent file is harmless.
  fs::remove(root_ / relative, ec);
}

void UpdateServer::WriteRaw(const std::string& relative, const std::string& bytes) const {
  // The path must be relative: joining an absolute one would discard root_.
  WriteText(root_ / relative, bytes);
}

std::string UpdateServer::FileUrl(const std::string& name, const std::string& mode) const {
  // Mode "slow" and name "a.bin" give url_ plus "/_updates/slow/update/a.bin"; an empty mode gives
  // "/update/a.bin".
  return url_ + (mode.empty() ? "" : "/_updates/" + mode) + "/update/" + name;
}

std::vector<std::string> UpdateServer::Requests() const { return Requests(0); }

std::vector<std::string> UpdateServer::Requests(std::size_t from) const {
  std::vector<std::string> lines;
  const std::string log = ReadText(log_);
  // The comparison guards substr, which throws when from is past the end.
  std::istringstream in(from < log.size() ? log.substr(from) : std::string());
  // Keeps request lines and drops whatever else the server wrote to its log.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("GET ", 0) == 0 || line.rfind("HEAD ", 0) == 0) lines.push_back(line);
  return lines;
}

std::unique_ptr<UpdateServer> StartLocalUpdateService(const fs::path& dir) {
  return std::make_unique<LocalService>(dir);
}

std::unique_ptr<UpdateServer> StartIndependentUpdateServer() {
  return std::make_unique<IndependentServerHandle>();
}

// A fresh key on each call makes a well-formed signature that does not match the server's public
// key.
std::string SignatureByAnotherKey(const std::string& bytes) {
  const UpdateSecretSeed other = NewUpdateSecretSeed();
  UpdateSignature sig =
      SignUpdate(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), other);
  return ToBase64(sig.data(), sig.size());
}

}  // namespace brimvale::testing
