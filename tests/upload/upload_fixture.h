/*
 * Runs each test against its own local service process, rooted in a temporary data folder, and
 * learns the order number and addresses by asking that service. AddPhoto writes a real JPEG and
 * links its record into the lists an upload reads, while Stored and StoredFields read back what
 * the service wrote under the order's folder. SetUp must have succeeded before the other helpers
 * are used, since they need the running service, the order number or the created folders.
 */
#pragma once
// A local service with an issued order, photos written by the test, and the records of an
// upload list, for the upload run and the submit command.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/order/photo_lists.h"
#include "client/service/document_paths.h"
#include "client/service/get_document.h"
#include "client/service/size_info.h"
#include "common/split_items.h"
#include "library/image_fixture.h"
#include "support/dev_service_process.h"
#include "support/test_support.h"

namespace brimvale::testing {

namespace fs = std::filesystem;

class UploadServiceTest : public ::testing::Test {
 protected:
  void StartService(const std::vector<std::string>& extraArgs = {"--slow-rate", "400000"}) {
    service_ = std::make_unique<DevServiceProcess>(data_.path(), extraArgs);
    ASSERT_TRUE(service_->ok()) << service_->error();
    HttpResponse doc = GetDocument(Endpoint(), kUploadInfoPath);
    ASSERT_TRUE(doc.Ok()) << doc.Error;
    // The reply is one line of fields parted by '^'; the first three are used and further ones are
    // tolerated.
    auto items = SplitItems(doc.Body, '^');
    ASSERT_GE(items.size(), 3u);
    orderNo_ = items[0];
    uploadUrl_ = items[1];
    redirectUrl_ = items[2];
  }
  void SetUp() override {
    fs::create_directories(photos_);
    fs::create_directories(work_);
    StartService();
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there may be no service or one that never
    // started.
    if (service_ && service_->ok()) {
      EXPECT_TRUE(service_->Stop());
    }
  }

  ServiceEndpoint Endpoint() const {
    ServiceEndpoint e;
    e.ServiceUrl = service_->url();
    e.ConnectTimeoutSeconds = 2;
    e.StallTimeoutSeconds = 5;
    return e;
  }
  // Arms a fault for the next `count` uploads.
  void ArmUploadFault(const std::string& mode, int count = 1) {
    HttpResponse r = GetDocument(Endpoint(), "/_devservice/fault?mode=" + mode +
                                                 "&path=/upload&count=" + std::to_string(count) +
                                                 "&token=" + service_->faultToken());
    ASSERT_TRUE(r.Ok()) << r.Error;
  }

  // A w x h JPEG in the photo folder and its record in the upload list, with `prints`
  // (size index -> quantity).
  PhotoItem* AddPhoto(const std::string& name, int w, int h, std::map<int, int> prints) {
    const fs::path file = photos_ / name;
    WriteTestJpeg(file, w, h);
    auto item = std::make_unique<PhotoItem>();
    item->FileName = name;
    item->FolderPath = photos_.string() + "/";
    item->FullPath = file.string();
    item->FileSize = static_cast<std::int64_t>(fs::file_size(file));
    item->Width = w;
    item->Height = h;
    // {{0, 2}, {2, 1}} sets Quantity[0] to 2 and Quantity[2] to 1; the other sizes keep the
    // record's default.
    for (auto [i, q] : prints) item->Quantity[i] = q;
    // lists_ owns the record; Cart and UploadList share the same raw pointer, and the order of
    // AddPhoto calls is the upload order.
    PhotoItem* r = lists_.Adopt(std::move(item));
    lists_.Cart.push_back(r);
    lists_.UploadList.push_back(r);
    return r;
  }

  fs::path OrderDir() const { return data_.path() / "orders" / orderNo_; }
  std::vector<fs::path> Stored() const {
    std::vector<fs::path> dirs;
    if (!fs::exists(OrderDir())) return dirs;
    for (const auto& e : fs::directory_iterator(OrderDir()))
      if (e.is_directory() && e.path().filename().string().find("incoming") == std::string::npos)
        dirs.push_back(e.path());
    // Directory iteration has no fixed order, and tests index the result by upload position.
    std::sort(dirs.begin(), dirs.end());
    return dirs;
  }
  std::string StoredFields(const fs::path& dir) const {
    auto bytes = ReadFileBytes(dir / "fields.txt");
    return {bytes.begin(), bytes.end()};
  }
  // Files left in the working folder.
  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(work_)) names.push_back(e.path().filename());
    return names;
  }

  // Member order matters: photos_ and work_ are built from scratch_, and service_ is destroyed
  // before the data folder it runs on.
  TempDir data_;
  TempDir scratch_;
  fs::path photos_ = scratch_.path() / "사진";
  fs::path work_ = scratch_.path() / "work";
  std::unique_ptr<DevServiceProcess> service_;
  std::string orderNo_, uploadUrl_, redirectUrl_;
  PhotoLists lists_;
  SizeTable sizes_ = BuildSizeTable(kBuiltInSizeTableText);
};

}  // namespace brimvale::testing
