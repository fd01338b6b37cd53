// The upload run against the local service: fields and files as stored, every fault, retry,
// cancel, reduction and the thumbnail files.
#include "client/upload/upload_run.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "client/imaging/jpeg_codec.h"
#include "client/upload/image_prep.h"
#include "client/upload/reduced_copies.h"
#include "support/scripted_asker.h"
#include "upload/upload_fixture.h"

namespace brimvale::testing {
namespace {

// Width and height of a JPEG file, 0 x 0 when it cannot be opened.
std::pair<int, int> JpegDims(const fs::path& file) {
  JpegDecoder dec;
  if (dec.Open(file.string()) != JpegOpenStatus::kOk) return {0, 0};
  return {dec.Width(), dec.Height()};
}

// Records what the run reports; hooks let a test act at a given point (the cancel button).
struct RecordingObserver : UploadObserver {
  std::vector<std::string> started;
  std::vector<HttpResponse> attempts;
  std::vector<UploadProgress> progress;
  std::vector<bool> thumbnailExisted;
  std::vector<std::string> thumbnailPaths;
  bool finished = false;
  std::function<void(const UploadProgress&)> onProgress;
  std::function<void(const HttpResponse&)> onAttemptEnd;

  void OnPhotoStart(std::size_t, const PhotoItem& p) override { started.push_back(p.FileName); }
  void OnThumbnailFile(const std::string& path) override {
    thumbnailExisted.push_back(fs::exists(path));
    thumbnailPaths.push_back(path);
  }
  void OnProgress(const UploadProgress& p) override {
    progress.push_back(p);
    if (onProgress) onProgress(p);
  }
  void OnAttemptEnd(std::size_t, const PhotoItem&, const std::string&,
                    const HttpResponse& a) override {
    attempts.push_back(a);
    if (onAttemptEnd) onAttemptEnd(a);
  }
  void OnFinished() override { finished = true; }
};

class UploadRunTest : public UploadServiceTest {
 protected:
  UploadRunSetup Setup(const std::string& urlSuffix = "") {
    UploadRunSetup s;
    s.Lists = &lists_;
    s.Sizes = sizes_;
    s.OrderNo = orderNo_;
    s.UploadUrl = uploadUrl_ + urlSuffix;
    s.Finish = PaperFinish::Glossy;
    s.WorkFolder = work_.string() + "/";
    s.Timeouts.ConnectSeconds = 2;
    s.Timeouts.StallSeconds = 1;
    return s;
  }
  // The retry questions and warnings asked, as their texts.
  static std::vector<std::string> Texts(const ScriptedAsker& asker) {
    std::vector<std::string> t;
    for (const auto& b : asker.asked) t.push_back(b.text);
    return t;
  }
  void AddFive() {
    for (int i = 1; i <= 5; ++i) {
      std::string name = "p";
      name += std::to_string(i);
      name += ".jpg";
      AddPhoto(name, 320, 240, {{0, i}});
    }
  }

  ScriptedAsker asker_;
  RecordingObserver observer_;
};

TEST_F(UploadRunTest, SendsEveryPhotoInOrderWithItsFieldsAndExactFiles) {
  PhotoItem* a = AddPhoto("가족사진.JPG", 640, 480, {{0, 2}, {2, 1}});
  a->PaperType = kImageFullBorder;
  a->Revise = true;
  PhotoItem* b = AddPhoto("b.jpg", 480, 640, {{5, 3}});
  b->DateStamp = true;
  UploadRun run(Setup());
  EXPECT_EQ(run.GrandTotal(), a->FileSize + b->FileSize);
  EXPECT_EQ(run.PhotoCount(), 2);

  EXPECT_EQ(run.Run(observer_, asker_), kResultOk);
  EXPECT_TRUE(asker_.asked.empty());
  EXPECT_EQ(run.OkCount(), 2);
  EXPECT_EQ(run.SentBytes(), run.GrandTotal());
  EXPECT_EQ(observer_.started, (std::vector<std::string>{"가족사진.JPG", "b.jpg"}));
  EXPECT_EQ(observer_.thumbnailExisted, (std::vector<bool>{true, true}));
  // The thumbnail files are made among the run's reduced copies, so that a run cut off by a
  // kill leaves them to the next run's sweep.
  const std::string copies = ReducedCopiesRoot(work_.string() + "/");
  ASSERT_EQ(observer_.thumbnailPaths.size(), 2u);
  for (const std::string& path : observer_.thumbnailPaths)
    EXPECT_EQ(path.rfind(copies, 0), 0u) << path;
  EXPECT_EQ(fs::path(observer_.thumbnailPaths[0]).filename(), "가족사진_T.JPG");
  EXPECT_TRUE(observer_.finished);
  ASSERT_FALSE(observer_.progress.empty());
  EXPECT_EQ(observer_.progress.back().TotalPercent, 100);

  auto stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(ReadFileBytes(stored[0] / "orifile.jpg"), ReadFileBytes(a->FullPath));
  EXPECT_EQ(ReadFileBytes(stored[1] / "orifile.jpg"), ReadFileBytes(b->FullPath));
  EXPECT_EQ(JpegDims(stored[0] / "thumbfile.jpg"), std::make_pair(100, 75));

  const std::string first = StoredFields(stored[0]);
  for (const std::string& line :
       {"sOrderNo=" + orderNo_ + "\n", std::string("sSize=3.5x5^4x6^\n"),
        std::string("sCnt=2^1^\n"), std::string("sTrimInfo=null^null^\n"),
        std::string("sLightType=L\n"), std::string("sFullType=I\n"), std::string("sBorderType=B\n"),
        std::string("sReviseType=Y\n"), std::string("sDateType=N\n"),
        std::string("sFile=가족사진.JPG\n"), std::string("orifile.filename=가족사진.JPG\n"),
        std::string("thumbfile.filename=가족사진_T.JPG\n")})
    EXPECT_NE(first.find(line), std::string::npos) << line << " in\n" << first;
  // Base names only: the user's folders stay on the user's machine.
  EXPECT_EQ(first.find(scratch_.path().string()), std::string::npos) << first;
  const std::string second = StoredFields(stored[1]);
  EXPECT_NE(second.find("sSize=A4^\nsCnt=3^\n"), std::string::npos) << second;
  EXPECT_NE(second.find("sDateType=Y\n"), std::string::npos) << second;
  EXPECT_TRUE(WorkFiles().empty());
}

TEST_F(UploadRunTest, ReducesALargePhotoAndSendsItsCropInPixelsOfTheCopy) {
  PhotoItem* big = AddPhoto("IMG_0001.JPG", 4000, 3000, {{1, 1}});
  big->CropSet[1] = 1;
  big->CropLeft[1] = 30;  // preview 400 wide: 300 photo pixels, 150 in the half-size copy
  PhotoItem* kept = AddPhoto("IMG_0002.JPG", 4000, 3000, {{1, 1}, {4, 1}});
  // Same name in another folder: its copy must not meet the first one's.
  fs::create_directories(photos_ / "b");
  PhotoItem* twin = AddPhoto("b/IMG_0001.JPG", 4000, 3000, {{0, 1}});
  twin->FileName = "IMG_0001.JPG";
  twin->FolderPath = (photos_ / "b").string() + "/";
  // Another photo than the first (the service keeps one upload per name and photo bytes).
  WriteTestJpeg(twin->FullPath, 4000, 3000, false, 80);
  twin->FileSize = static_cast<std::int64_t>(fs::file_size(twin->FullPath));
  // A photo folder that cannot take a copy (a folder stands where the copy would go, which
  // stops root too) is no obstacle: copies are made in the working folder.
  fs::create_directory(photos_ / "IMG_0001_R.JPG");
  const std::string ownPath = big->FullPath;

  ASSERT_EQ(UploadRun(Setup()).Run(observer_, asker_), kResultOk)
      << ::testing::PrintToString(Texts(asker_));
  // The record keeps naming the photo: a later order or a restart sees the photo, not a copy.
  EXPECT_EQ(big->FullPath, ownPath);
  EXPECT_EQ(kept->FullPath, photos_.string() + "/IMG_0002.JPG");

  auto stored = Stored();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(JpegDims(stored[0] / "orifile.jpg"), std::make_pair(2000, 1500));
  const std::string fields = StoredFields(stored[0]);
  EXPECT_NE(fields.find("sTrimInfo=L_150^\n"), std::string::npos) << fields;
  EXPECT_NE(fields.find("sFile=IMG_0001.JPG\n"), std::string::npos) << fields;
  // The copy goes under its own base name; no folder of the user's machine reaches the lab.
  EXPECT_NE(fields.find("orifile.filename=IMG_0001_R.JPG\n"), std::string::npos) << fields;
  EXPECT_EQ(fields.find(scratch_.path().string()), std::string::npos) << fields;
  EXPECT_EQ(ReadFileBytes(stored[1] / "orifile.jpg"), ReadFileBytes(kept->FullPath));
  EXPECT_EQ(JpegDims(stored[2] / "orifile.jpg"), std::make_pair(2000, 1500));
  EXPECT_TRUE(WorkFiles().empty());
  std::vector<std::string> photoFolder;
  for (const auto& e : fs::directory_iterator(photos_)) photoFolder.push_back(e.path().filename());
  std::sort(photoFolder.begin(), photoFolder.end());
  EXPECT_EQ(photoFolder,
            (std::vector<std::string>{"IMG_0001.JPG", "IMG_0001_R.JPG", "IMG_0002.JPG", "b"}));
}

TEST_F(UploadRunTest, ReducedCopiesGoWhenTheRunEndsHoweverItEndsAndStaleOnesAreSwept) {
  // A copy left by a run that was killed (its process is gone) and one of a run still going.
  const fs::path stale = work_ / "reduced" / "999999999-1" / "0";
  const fs::path live = work_ / "reduced" / (std::to_string(::getppid()) + "-1") / "0";
  fs::create_directories(stale);
  fs::create_directories(live);
  WriteFileBytes(stale / "IMG_0009_R.JPG", {1, 2, 3});
  AddPhoto("IMG_0001.JPG", 3000, 2000, {{0, 1}});
  AddPhoto("IMG_0002.JPG", 3000, 2000, {{0, 1}});

  struct Case {
    const char* name;
    const char* fault;  // none when empty
    bool cancelAtFirstByte;
  } cases[] = {{"success", "", false}, {"failure", "500", false}, {"cancel", "stall", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UploadRunSetup setup = Setup(*c.fault ? "?" + service_->FaultQuery(c.fault) : std::string());
    setup.Timeouts.StallSeconds = 60;
    UploadRun run(setup);
    RecordingObserver observer;
    // Canceled while the second photo's copy is being made or already made.
    if (c.cancelAtFirstByte)
      observer.onProgress = [&](const UploadProgress&) {
        if (!observer.thumbnailExisted.empty()) run.Cancel();
      };
    ScriptedAsker asker(kResultCancel);
    run.Run(observer, asker);
    EXPECT_FALSE(fs::exists(stale.parent_path()));
    ASSERT_TRUE(fs::exists(live));
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(work_))
      if (!e.is_directory()) left.push_back(e.path().string());
    EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
    std::size_t runs = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(work_ / "reduced")) ++runs;
    EXPECT_EQ(runs, 1u);  // only the live run's folder
  }
  fs::remove_all(live.parent_path());
}

TEST_F(UploadRunTest, EveryFaultEndsAsTheWindowSays) {
  struct Case {
    const char* fault;
    bool retryAsked;  // failures ask; answers other than "ok" do not
    int stored;
    int result;
  } cases[] = {
      {"refuse", true, 0, kResultCancel}, {"500", true, 0, kResultCancel},
      {"drop", true, 0, kResultCancel},   {"stall", true, 0, kResultCancel},
      {"OK", false, 1, kResultCancel},    {"ok-newline", false, 1, kResultCancel},
      {"slow", false, 1, kResultOk},
  };
  int storedBefore = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    lists_.UploadList.clear();
    AddPhoto(std::string("photo_") + c.fault + ".jpg", 900, 700, {{0, 1}});
    ScriptedAsker asker;
    asker.answers = {kResultCancel};  // a retry question is declined
    RecordingObserver observer;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(UploadRun(Setup("?" + service_->FaultQuery(c.fault))).Run(observer, asker), c.result);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    std::vector<std::string> expected;
    if (c.retryAsked) expected.push_back(RetryQuestionText(lists_.UploadList[0]->FileName));
    if (c.result != kResultOk) expected.push_back(kUploadFailedText);
    EXPECT_EQ(Texts(asker), expected);
    if (c.result != kResultOk) {
      EXPECT_EQ(asker.asked.back().caption, kUploadCaption);
      EXPECT_EQ(asker.asked.back().icon, MessageIcon::Warning);
    }
    ASSERT_EQ(observer.attempts.size(), 1u);
    EXPECT_EQ(observer.attempts[0].Ok(), !c.retryAsked) << observer.attempts[0].Error;
    storedBefore += c.stored;
    EXPECT_EQ(static_cast<int>(Stored().size()), storedBefore);
    EXPECT_TRUE(WorkFiles().empty());
  }
}

TEST_F(UploadRunTest, RetryAcceptedSendsTheFailedPhotoAgain) {
  AddFive();
  UploadRun run(Setup());
  observer_.onAttemptEnd = [&](const HttpResponse&) {
    if (observer_.attempts.size() == 2) ArmUploadFault("drop");  // the third photo's request
  };
  EXPECT_EQ(run.Run(observer_, asker_), kResultOk);  // the script answers OK
  EXPECT_EQ(Texts(asker_), (std::vector<std::string>{RetryQuestionText("p3.jpg")}));
  EXPECT_EQ(observer_.attempts.size(), 6u);
  EXPECT_EQ(run.OkCount(), 5);
  auto stored = Stored();
  ASSERT_EQ(stored.size(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_NE(StoredFields(stored[i]).find("sFile=p" + std::to_string(i + 1) + ".jpg\n"),
              std::string::npos);
}

TEST_F(UploadRunTest, RetryDeclinedLeavesTheRestUnsent) {
  AddFive();
  UploadRun run(Setup());
  observer_.onAttemptEnd = [&](const HttpResponse&) {
    if (observer_.attempts.size() == 2) ArmUploadFault("500");
  };
  asker_.answers = {kResultCancel};
  EXPECT_EQ(run.Run(observer_, asker_), kResultCancel);
  EXPECT_EQ(Texts(asker_),
            (std::vector<std::string>{RetryQuestionText("p3.jpg"), kUploadFailedText}));
  EXPECT_EQ(observer_.started, (std::vector<std::string>{"p1.jpg", "p2.jpg", "p3.jpg"}));
  EXPECT_EQ(Stored().size(), 2u);
}

// Another program saves the photo anew while the request streams it: the service got the old
// picture (or a mix of both), so the photo goes again as it is now, and the journal records the
// file that was sent, never one taken after the answer.
TEST_F(UploadRunTest, APhotoRewrittenWhileItIsSentGoesAgainAsItIsNow) {
  AddPhoto("a.jpg", 1200, 900, {{0, 1}});
  const fs::path file = photos_ / "a.jpg";
  const std::vector<unsigned char> before = ReadFileBytes(file);
  bool rewritten = false;
  observer_.onProgress = [&](const UploadProgress& p) {
    // Well into the photo's part: the request has the file open and part of it sent.
    if (rewritten || p.PhotoPercent < 30) return;
    rewritten = true;
    WriteTestJpeg(photos_ / "new.jpg", 900, 1200);
    fs::rename(photos_ / "new.jpg", file);
  };
  UploadRun run(Setup());
  EXPECT_EQ(run.Run(observer_, asker_), kResultOk);
  ASSERT_TRUE(rewritten);
  EXPECT_TRUE(asker_.asked.empty());
  const std::vector<unsigned char> now = ReadFileBytes(file);
  std::vector<std::vector<unsigned char>> sent;
  for (const fs::path& dir : Stored()) sent.push_back(ReadFileBytes(dir / "orifile.jpg"));
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_NE(std::find(sent.begin(), sent.end(), now), sent.end()) << "the photo as it is now";
  EXPECT_NE(std::find(sent.begin(), sent.end(), before), sent.end());
  ASSERT_EQ(run.Journal().Photos.size(), 1u);
  EXPECT_EQ(run.Journal().Photos[0].Identity, IdentityOf(file.string()));
  EXPECT_EQ(run.OkCount(), 1);
  EXPECT_TRUE(WorkFiles().empty());
}

TEST_F(UploadRunTest, CancelDuringARequestStopsItAtOnceWithoutARetryQuestion) {
  AddPhoto("a.jpg", 900, 700, {{0, 1}});
  AddPhoto("b.jpg", 900, 700, {{0, 1}});
  UploadRunSetup setup = Setup("?" + service_->FaultQuery("stall"));
  setup.Timeouts.StallSeconds = 60;
  UploadRun run(setup);
  // The cancel button acts once the request has sent its first bytes.
  observer_.onProgress = [&](const UploadProgress&) {
    if (!observer_.thumbnailExisted.empty()) run.Cancel();
  };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run.Run(observer_, asker_), kResultCancel);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(Texts(asker_), (std::vector<std::string>{kUploadCanceledText}));
  ASSERT_EQ(observer_.attempts.size(), 1u);
  EXPECT_TRUE(observer_.attempts[0].Canceled());
  EXPECT_EQ(observer_.started.size(), 1u);
  EXPECT_TRUE(Stored().empty());
  EXPECT_TRUE(WorkFiles().empty());
}

TEST_F(UploadRunTest, CancelBetweenRequestsStopsBeforeTheNextPhoto) {
  AddPhoto("a.jpg", 320, 240, {{0, 1}});
  AddPhoto("b.jpg", 320, 240, {{0, 1}});
  UploadRun run(Setup());
  observer_.onAttemptEnd = [&](const HttpResponse&) { run.Cancel(); };
  EXPECT_EQ(run.Run(observer_, asker_), kResultCancel);
  EXPECT_EQ(Texts(asker_), (std::vector<std::string>{kUploadCanceledText}));
  EXPECT_EQ(observer_.started, (std::vector<std::string>{"a.jpg"}));
  EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(UploadRunTest, AnEmptyListSendsNothingAndSucceeds) {
  UploadRun run(Setup());
  EXPECT_EQ(run.Run(observer_, asker_), kResultOk);
  EXPECT_TRUE(asker_.asked.empty());
  EXPECT_TRUE(observer_.attempts.empty());
  EXPECT_TRUE(observer_.finished);
  EXPECT_TRUE(Stored().empty());
}

TEST_F(UploadRunTest, APhotoThatCannotBeSentIsNamedWithItsCauseWithoutARetryQuestion) {
  struct Case {
    const char* name;
    std::function<void(PhotoItem&)> spoil;
    std::string cause;  // part of the box's text
  } cases[] = {
      {"gone", [](PhotoItem& r) { fs::remove(r.FullPath); }, "사진 파일이 없습니다: "},
      // A folder where the photo was: it opens, but no byte can be read from it.
      {"unreadable",
       [](PhotoItem& r) {
         fs::remove(r.FullPath);
         fs::create_directory(r.FullPath);
       },
       "사진 파일을 읽을 수 없습니다: "},
      {"not a picture",
       [](PhotoItem& r) {
         WriteFileBytes(r.FullPath, {'h', 'e', 'l', 'l', 'o'});
       },
       "사진을 열 수 없습니다."},
      {"only past the table",
       [](PhotoItem& r) {
         r.Quantity[0] = 0;
         r.Quantity[11] = 2;
       },
       "주문한 인화 2장이 모두 지금의 인화 크기표에 없는 크기입니다."},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lists_.UploadList.clear();
    const std::string name = "p" + std::to_string(++n) + ".jpg";
    PhotoItem* r = AddPhoto(name, 320, 240, {{0, 1}});
    AddPhoto("first" + std::to_string(n) + ".jpg", 320, 240, {{0, 1}});
    std::swap(lists_.UploadList[0], lists_.UploadList[1]);
    AddPhoto("next" + std::to_string(n) + ".jpg", 320, 240, {{0, 1}});
    c.spoil(*r);
    ScriptedAsker asker;
    RecordingObserver observer;
    EXPECT_EQ(UploadRun(Setup()).Run(observer, asker), kResultCancel);
    // One box names the photo and the cause; the photo after it is not sent.
    ASSERT_EQ(asker.asked.size(), 1u);
    EXPECT_EQ(asker.asked[0].icon, MessageIcon::Warning);
    EXPECT_EQ(asker.asked[0].text.rfind("(" + name + ")사진을 보낼 수 없습니다. " + c.cause, 0), 0u)
        << asker.asked[0].text;
    EXPECT_EQ(observer.started.size(), 2u);
    EXPECT_TRUE(WorkFiles().empty());
  }
  EXPECT_EQ(Stored().size(), std::size(cases));
}

TEST_F(UploadRunTest, APictureNeitherJpegNorBmpGetsItsThumbnailFromTheGivenDecoder) {
  PhotoItem* other = AddPhoto("drawn.jpg", 320, 240, {{0, 1}});
  WriteFileBytes(other->FullPath, {'G', 'I', 'F', '8', '9', 'a'});
  UploadRunSetup setup = Setup();
  int decoded = 0;
  setup.Thumbnails = std::make_shared<const ThumbnailMaker>(
      ThumbnailCache(""), [&decoded](const std::string&, Image& out) {
        ++decoded;
        out.Reset(64, 48, PixelFormat::kRgb24);
        return true;
      });
  // The request is built and sent (the stand-in service takes only JPEG files, so it is
  // refused there and the retry declined).
  asker_.answers = {kResultCancel, kResultOk};
  EXPECT_EQ(UploadRun(std::move(setup)).Run(observer_, asker_), kResultCancel);
  EXPECT_GE(decoded, 1);
  EXPECT_TRUE(other->IsThumbReady());
  EXPECT_EQ(observer_.thumbnailExisted, (std::vector<bool>{true}));
  EXPECT_TRUE(WorkFiles().empty());
}

}  // namespace
}  // namespace brimvale::testing
