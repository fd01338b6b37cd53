// brimvale-tool submit --cart FILE [--finish glossy|matte] [--retries N] [--resume]: the
// upload window's run without a window, for scripts; --resume continues the journal's order.
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

#include "client/frame/environment.h"
#include "client/order/cart_file.h"
#include "client/order/counted_prints.h"
#include "client/service/endpoint_from_settings.h"
#include "client/service/size_info.h"
#include "client/service/upload_info.h"
#include "client/upload/order_journal.h"
#include "client/upload/order_resume.h"
#include "client/upload/upload_run.h"
#include "common/settings.h"
#include "tools/tool_command.h"

namespace brimvale::tool {
namespace {

constexpr const char* kUsage =
    "usage: brimvale-tool submit --cart FILE [--finish glossy|matte] [--retries N] [--resume]\n";
// Status 1 is for an order that could not be obtained or completed, 2 for options, a cart or a
// journal that rule the run out. Wrong usage is 2 here as well, not the 64 of the other commands.
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;

struct SubmitOptions {
  std::string cart;
  PaperFinish finish = PaperFinish::Glossy;  // the order screen's default
  // Tells a chosen glossy from the default one. A resumed order takes its finish from the journal
  // only when this is false.
  bool finishGiven = false;
  int retries = 0;
  bool resume = false;
};

// Goes one argument at a time, since --resume stands alone; an option with a value moves i on once
// more. The result is error.empty(), so the caller must pass in an empty error.
bool ParseOptions(const Args& args, SubmitOptions& o, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--resume") {
      o.resume = true;
      continue;
    }
    if (i + 1 >= args.size() || (a != "--cart" && a != "--finish" && a != "--retries")) {
      // Two mistakes share this branch: a known option in last place "needs a value", and any
      // other name is unknown.
      error = i + 1 >= args.size() && (a == "--cart" || a == "--finish" || a == "--retries")
                  ? a + " needs a value"
                  : "unknown option " + a;
      return false;
    }
    const std::string& v = args[++i];
    if (a == "--cart") {
      o.cart = v;
    } else if (a == "--finish") {
      if (v != "glossy" && v != "matte") {
        error = "--finish is glossy or matte, not " + v;
        return false;
      }
      o.finish = v == "glossy" ? PaperFinish::Glossy : PaperFinish::Matte;
      o.finishGiven = true;
    } else {
      // The number must fill the whole text: "3" is taken, while "3x", "-1" and "" are refused.
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.retries);
      if (ec != std::errc() || end != v.data() + v.size() || o.retries < 0) {
        error = "--retries needs a whole number of 0 or more, not " + v;
        return false;
      }
    }
  }
  if (o.cart.empty()) error = "--cart FILE is required";
  return error.empty();
}

// The cart's records as LoadCart restores them (photos that are gone are dropped), without
// ever writing the file. False when the file cannot be read.
bool LoadCartFile(const std::string& path, PhotoLists& lists, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  struct stat st {};
  // That the stream opened is not enough, as a directory can be opened for reading too; hence the
  // test for a regular file.
  if (!in || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "cannot read the cart file " + path;
    return false;
  }
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    error = "cannot read the cart file " + path;
    return false;
  }
  // Records have a fixed size, so a remainder means the file was cut short. The whole records
  // before the cut are still used.
  if (bytes.size() % kPhotoItemBytes != 0)
    std::cerr << "submit: the cart file ends in a partial record, which is ignored\n";
  for (auto& item : DecodeCartRecords(bytes)) {
    if (!CartPhotoExists(item->FullPath)) {
      std::cerr << "submit: skipped " << item->FullPath << ": no such file\n";
      continue;
    }
    // Of two records with the same path the first one counts, and the later one is dropped
    // together with its quantities.
    if (lists.FindByPath(item->FullPath)) continue;
    // The fields that belong to a window's cards and pictures start blank, as no window will fill
    // them in this command.
    item->CardIndex = -1;
    item->ThumbReady.store(0, std::memory_order_release);
    item->HasCard = false;
    item->ThumbStream.clear();
    item->PreviewStream.clear();
    // Adopt takes over the item, which is empty after the move. Cart therefore gets the returned
    // pointer, valid as long as lists keeps the photo.
    PhotoItem* raw = lists.Adopt(std::move(item));
    lists.Cart.push_back(raw);
  }
  return true;
}

// Message boxes become lines on stderr; the retry question is answered from --retries.
class SubmitAsker : public MessageAsker {
 public:
  explicit SubmitAsker(int retries) : retries_(retries) {}
  // Gives the next photo a full set of retries. SubmitObserver calls it at each photo's start;
  // without that, one bad photo would use up the retries of those after it.
  void NewPhoto() { used_ = 0; }
  int Ask(const std::string& caption, const std::string& text, MessageIcon icon,
          MessageButtons buttons) override {
    (void)caption;
    // An OK/Cancel question is taken as the offer to try again. With --retries 2 the answers for
    // one photo are OK, OK, Cancel, so it gets at most three attempts; with the default 0 the
    // first question is declined. Any other message is printed and answered with OK, so a script
    // never waits for input.
    if (icon == MessageIcon::Question && buttons == MessageButtons::OkCancel) {
      if (used_ < retries_) {
        ++used_;
        std::cerr << "submit: retry " << used_ << " of " << retries_ << "\n";
        return kResultOk;
      }
      return kResultCancel;
    }
    std::cerr << "submit: " << text << "\n";
    return kResultOk;
  }

 private:
  int retries_;
  int used_ = 0;
};

class SubmitObserver : public UploadObserver {
 public:
  // Keeps a reference to the asker, which must outlive the observer. The two work as a pair: the
  // observer sees where a photo begins, the asker counts its retries.
  SubmitObserver(SubmitAsker& asker, std::size_t count) : asker_(asker), count_(count) {}
  void OnPhotoStart(std::size_t, const PhotoItem&) override { asker_.NewPhoto(); }
  void OnAttemptEnd(std::size_t index, const PhotoItem& photo, const std::string& sentPath,
                    const HttpResponse& attempt) override {
    struct stat st {};
    // The file that went: a reduced copy is still there while its attempts are told.
    const std::string& sent = sentPath.empty() ? photo.FullPath : sentPath;
    // The size is for the progress line only, so a file that has gone by now shows as 0 bytes and
    // the run goes on.
    const long long bytes = ::stat(sent.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
    std::cerr << "photo " << index + 1 << "/" << count_ << " " << photo.FileName << " " << bytes
              << " bytes: ";
    // The order of the tests matters: a request can succeed and still be turned down in the
    // answer's text, and a canceled one is picked out before the general failure so that it is not
    // reported as an error.
    if (UploadAccepted(attempt))
      std::cerr << "ok";
    else if (attempt.Ok())
      std::cerr << "not accepted, the service answered \"" << attempt.Body << "\"";
    else if (attempt.Canceled())
      std::cerr << "canceled";
    else
      std::cerr << "failed: " << attempt.Error;
    std::cerr << "\n";
  }

 private:
  SubmitAsker& asker_;
  std::size_t count_;
};

// The signal handler has no other way to the run. Null means that there is nothing to cancel.
std::atomic<UploadRun*> gRunning{nullptr};

// Loads the pointer once, so the test and the call use the same value. It only asks the run to
// stop; Run then returns in the normal way and Submit prints the outcome outside the handler.
void OnInterrupt(int) {
  if (UploadRun* run = gRunning.load()) run->Cancel();
}

int Submit(const Args& args) {
  SubmitOptions options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    std::cerr << "brimvale-tool submit: " << error << "\n" << kUsage;
    return kExitBadInput;
  }
  PhotoLists lists;
  if (!LoadCartFile(options.cart, lists, error)) {
    std::cerr << "brimvale-tool submit: " << error << "\n";
    return kExitBadInput;
  }
  // The break puts a photo in the list once, however many sizes it is ordered in: quantities 0, 2,
  // 1 give one entry.
  for (PhotoItem* r : lists.Cart)
    for (std::int32_t q : r->Quantity)
      if (q > 0) {
        lists.UploadList.push_back(r);
        break;
      }
  if (lists.UploadList.empty()) {
    std::cerr << "brimvale-tool submit: the cart holds no photo with prints\n";
    return kExitBadInput;
  }

  Settings settings = ReadSettings();
  for (const std::string& w : settings.Warnings) std::cerr << "warning: " << w << "\n";
  const ServiceEndpoint endpoint = EndpointFromSettings(settings);
  // The folder is made for the owner alone before the journal is read or written in it. On later
  // runs mkdir finds it there and leaves it as it is.
  const std::string workFolder = WorkFolderFor(LocalAppDataPath(true), false);
  ::mkdir(workFolder.c_str(), 0700);
  const std::string journalPath = OrderJournalPath(workFolder);

  std::string fetchError;
  DocumentFetcher http = HttpDocumentFetcher(endpoint);
  // Wraps the plain fetcher to keep the text of the latest failed request, which the message about
  // a missing order number then quotes. It captures locals by reference, so it must not be used
  // after Submit returns.
  DocumentFetcher fetch = [&](const std::string& path) {
    HttpResponse r = http(path);
    if (!r.Ok()) fetchError = r.Error;
    return r;
  };
  SubmitAsker asker(options.retries);
  UploadInfo info;
  OrderJournal journal;
  if (options.resume) {
    // The order to continue, before anything is asked of the service.
    switch (ReadOrderJournal(journalPath, journal)) {
      case JournalRead::Absent:
        std::cerr << "brimvale-tool submit: there is no unfinished order to continue\n";
        return kExitBadInput;
      case JournalRead::Damaged:
        std::cerr << "brimvale-tool submit: the order journal " << journalPath
                  << " cannot be read; start a new order with plain submit\n";
        return kExitBadInput;
      case JournalRead::Read:
        break;
    }
    // Number and addresses come from the journal and not from a new request, so the remaining
    // photos join the same order as those already sent.
    info.OrderNo = journal.OrderNo;
    info.UploadUrl = journal.UploadUrl;
    info.RedirectUrl = journal.RedirectUrl;
    // An explicit --finish wins over the journal. Without it a matte order goes on as matte, where
    // the default would have made it glossy.
    if (!options.finishGiven) options.finish = journal.Finish;
  } else {
    // A new order: an unfinished one is given up.
    RemoveOrderJournal(journalPath);
    // The order number first: without it nothing can be sent, and an unreachable service is
    // then told within one connect time-out.
    if (!FetchUploadInfo(fetch, "", info, asker)) {
      std::cerr << "brimvale-tool submit: no order number from the service"
                << (fetchError.empty() ? "" : ": " + fetchError) << "\n";
      return kExitFailed;
    }
    // Checked before the journal is written, so no order without an upload address is left behind
    // for --resume.
    if (info.UploadUrl.empty()) {
      std::cerr << "brimvale-tool submit: the service gave no upload address\n";
      return kExitFailed;
    }
    journal.OrderNo = info.OrderNo;
    journal.UploadUrl = info.UploadUrl;
    journal.RedirectUrl = info.RedirectUrl;
    journal.Finish = options.finish;
    // From here on the order can be continued, whatever becomes of this run.
    std::string error;
    // Only a warning, as the photos can be sent without this file.
    if (!WriteOrderJournal(journalPath, journal, &error))
      std::cerr << "submit: the order journal was not written: " << error << "\n";
  }

  UploadRunSetup setup;
  // The setup holds a pointer, so the changes made to lists.UploadList further down are the ones
  // the run sees. For the same reason lists must outlive run.
  setup.Lists = &lists;
  setup.Sizes = BuildSizeTable(FetchSizeInfo(fetch));
  // Prints in slots past the service's table are left out, as the client leaves them out.
  PhotoList counted;
  for (PhotoItem* r : lists.UploadList) {
    // The two tests are independent. With a table of 10 sizes, a photo with prints in the second
    // and the twelfth slot is warned about and still sent, while one with prints in the twelfth
    // alone is warned about and dropped.
    if (HasPrintsPastTable(*r, setup.Sizes))
      std::cerr << "submit: " << r->FileName << ": its prints past the service's "
                << setup.Sizes.size() << " sizes are left out\n";
    if (HasCountedPrints(*r, setup.Sizes)) counted.push_back(r);
  }
  lists.UploadList = std::move(counted);
  // The list was not empty earlier, but leaving out prints past the table can empty it, so it is
  // checked again.
  if (lists.UploadList.empty()) {
    std::cerr << "brimvale-tool submit: the cart holds no photo with prints in the service's "
                 "sizes\n";
    return kExitBadInput;
  }
  if (options.resume) {
    // The plan compares the journal with the present cart, table and finish. Anything but
    // Resumable stops here, before a photo is sent.
    const ResumePlan plan = PlanResume(journal, lists.UploadList, setup.Sizes, options.finish);
    if (plan.Kind != ResumeKind::Resumable) {
      std::string names;
      for (const std::string& n : plan.Changed) names += (names.empty() ? "" : ", ") + n;
      std::cerr << "brimvale-tool submit: order " << journal.OrderNo << " cannot be continued: "
                << (plan.Kind == ResumeKind::Refused
                        ? "the service did not accept " + names
                        : "photos it holds were removed from the cart or changed (" + names + ")")
                << "; nothing was sent\n";
      return kExitBadInput;
    }
    // The run gets only what is left, and what is done goes along as numbers. With 4 of 10 photos
    // at the service, the list shrinks to 6 and DonePhotos is 4.
    lists.UploadList = plan.Remaining;
    setup.DonePhotos = plan.AtService;
    setup.DoneBytes = plan.DoneBytes;
    std::cerr << "order " << journal.OrderNo << ": continuing, " << plan.AtService << " of "
              << plan.Total << " photos already at the service\n";
  }
  setup.OrderNo = info.OrderNo;
  setup.UploadUrl = info.UploadUrl;
  setup.Finish = options.finish;
  setup.WorkFolder = workFolder;
  setup.Timeouts.ConnectSeconds = endpoint.ConnectTimeoutSeconds;
  setup.Timeouts.StallSeconds = endpoint.StallTimeoutSeconds;
  setup.JournalPath = journalPath;
  // The local journal is given away here and must not be read below; run.Journal() is the one to
  // ask. The messages use info for the same reason.
  setup.Journal = std::move(journal);
  UploadRun run(std::move(setup));
  std::cerr << "order " << info.OrderNo << ": " << run.PhotoCount() << " photos, "
            << run.GrandTotal() << " bytes\n";

  // Counts the photos of this run, so in a resumed order the progress lines are numbered out of
  // the remaining ones, not out of the whole order.
  SubmitObserver observer(asker, lists.UploadList.size());
  struct sigaction action {
  }, oldInt{}, oldTerm{};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // The pointer is set before the handlers go in and cleared after the old ones are back, so while
  // OnInterrupt is installed here it finds a run that is still alive.
  gRunning.store(&run);
  sigaction(SIGINT, &action, &oldInt);
  sigaction(SIGTERM, &action, &oldTerm);
  const int result = run.Run(observer, asker);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  gRunning.store(nullptr);

  if (result != kResultOk) {
    // PlanResume turns away an order in which the service refused a photo, so advising --resume
    // would lead nowhere; such an order has to be started anew.
    const bool refused = run.Journal().Refused() != nullptr;
    std::cerr << "brimvale-tool submit: " << run.OkCount() << " of " << run.PhotoCount()
              << " photos accepted" << (run.Canceled() ? " (stopped)" : "") << "; order "
              << info.OrderNo << " is not complete"
              << (refused ? "; start a new order with plain submit"
                          : "; submit --resume continues it")
              << "\n";
    return kExitFailed;
  }
  // Standard output carries just the order number and the address to go on to, one per line, for a
  // script to read. The flush comes before the journal is removed, so the number is handed over
  // before the means to continue is given up.
  std::cout << info.OrderNo << "\n" << info.RedirectUrl << "\n" << std::flush;
  // Handed back: nothing is left to continue.
  RemoveOrderJournal(journalPath);
  return 0;
}

const Registrar submit("submit",
                       "submit --cart FILE [--finish glossy|matte] [--retries N] [--resume]  sends "
                       "the cart's photos with prints to the service (--resume: only the rest of "
                       "the unfinished order)",
                       Submit);

}  // namespace
}  // namespace brimvale::tool
