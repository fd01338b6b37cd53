// The order journal as text: values found by their field names, whatever their order in the
// file, and a journal the previous release wrote (values by position) still read and continued.
#include "client/upload/order_journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "client/service/size_info.h"
#include "client/upload/order_resume.h"
#include "common/atomic_file.h"
#include "library/image_fixture.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;

const std::string& Value(const JournalPhoto& p, std::string_view name) {
  return p.Values[FindOrderTextField(name)];
}

OrderJournal SampleJournal() {
  OrderJournal j;
  j.OrderNo = "20261218-000001";
  j.UploadUrl = "http://127.0.0.1:8790/upload";
  j.RedirectUrl = "none";
  j.Finish = PaperFinish::Matte;
  JournalValues values;
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = std::string(kOrderTextFields[i].name) + "\tvalue\\=" + std::to_string(i);
  j.Record({"/photos/a\tb.jpg", 12, 34}, values, true);
  j.Record({"/photos/c.jpg", 56, 78}, {}, false);
  return j;
}

TEST(OrderJournal, EachValueIsWrittenAndFoundByItsFieldName) {
  const OrderJournal j = SampleJournal();
  const std::string text = EncodeOrderJournal(j);
  EXPECT_NE(text.find("\tsFile=sFile\\tvalue\\\\=9"), std::string::npos) << text;
  auto back = DecodeOrderJournal(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(EncodeOrderJournal(*back), text);
  EXPECT_EQ(back->Photos[0].SentName(), "sFile\tvalue\\=9");
  EXPECT_EQ(back->Photos[0].Identity, j.Photos[0].Identity);

  // The photo line's fields in another order read the same; a field the journal lacks reads
  // as empty.
  const std::string line = text.substr(
      text.find("photo\tok"), text.find('\n', text.find("photo\tok")) - text.find("photo\tok"));
  const std::string sizeField = "\tsSize=sSize\\tvalue\\\\=1";
  const std::string fileField = "\tsFile=sFile\\tvalue\\\\=9";
  std::string moved = line;
  moved.erase(moved.find(sizeField), sizeField.size());
  moved.erase(moved.find(fileField), fileField.size());
  moved.insert(moved.find("\tsOrderNo="), fileField + sizeField);
  std::string shuffled = text;
  shuffled.replace(shuffled.find(line), line.size(), moved);
  back = DecodeOrderJournal(shuffled);
  ASSERT_TRUE(back) << shuffled;
  EXPECT_EQ(back->Photos[0].Values, j.Photos[0].Values);
  std::string lacking = text;
  lacking.erase(lacking.find(sizeField), sizeField.size());
  back = DecodeOrderJournal(lacking);
  ASSERT_TRUE(back);
  EXPECT_EQ(Value(back->Photos[0], "sSize"), "");
  EXPECT_EQ(back->Photos[0].SentName(), "sFile\tvalue\\=9");

  // What it did not write is refused: a field the form does not know, one given twice, a value
  // without its name, a cut file.
  for (const std::string& bad :
       {std::string("\tsColour=red"), sizeField, std::string("\tjust a value")}) {
    std::string spoiled = text;
    spoiled.insert(spoiled.find("\tsOrderNo="), bad);
    EXPECT_FALSE(DecodeOrderJournal(spoiled)) << bad;
  }
  EXPECT_FALSE(DecodeOrderJournal(text.substr(0, text.size() - 4)));
}

// order_journal_v1.txt is what the release before wrote for order 20261218-000123: IMG_0001.JPG
// (reduced, cropped) and "가족 사진.jpg" accepted, in /home/customer/사진/. Its photos are
// made again here with the size and time it recorded; c.jpg was not sent yet.
class PreviousReleaseJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string bytes;
    ASSERT_TRUE(
        ReadWholeFile(std::string(BRIMVALE_TEST_FIXTURES) + "/order_journal_v1.txt", bytes));
    const std::string recorded = "/home/customer/사진/";
    for (std::size_t at; (at = bytes.find(recorded)) != std::string::npos;)
      bytes.replace(at, recorded.size(), folder_);
    text_ = bytes;
    fs::create_directories(folder_);
    a_ = Photo("IMG_0001.JPG", 40000, 1765000000123456789);
    a_->Width = 4000;
    a_->Height = 3000;
    a_->Quantity[0] = 2;
    a_->Quantity[1] = 1;
    a_->CropSet[1] = 1;
    a_->CropLeft[1] = 10;
    b_ = Photo("가족 사진.jpg", 30000, 1765000001000000000);
    b_->Width = 640;
    b_->Height = 480;
    b_->Quantity[5] = 3;
    b_->PaperType = kImageFullBorder;
    b_->Revise = b_->DateStamp = true;
    c_ = Photo("c.jpg", 20000, 1765000002000000000);
    c_->Width = 640;
    c_->Height = 480;
    c_->Quantity[0] = 1;
  }

  // A JPEG photo padded to `size` bytes with that modification time, and its record.
  PhotoItem* Photo(const std::string& name, std::size_t size, std::int64_t modifiedNs) {
    const fs::path file = fs::path(folder_) / name;
    testing::WriteTestJpeg(file, 64, 48);
    fs::resize_file(file, size);
    const timespec times[2] = {{modifiedNs / 1000000000, modifiedNs % 1000000000},
                               {modifiedNs / 1000000000, modifiedNs % 1000000000}};
    EXPECT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    auto r = std::make_unique<PhotoItem>();
    r->FileName = name;
    r->FolderPath = folder_;
    r->FullPath = file.string();
    r->FileSize = static_cast<std::int64_t>(size);
    PhotoItem* p = lists_.Adopt(std::move(r));
    lists_.Cart.push_back(p);
    return p;
  }

  testing::TempDir dir_;
  std::string folder_ = (dir_.path() / "사진").string() + "/";
  std::string text_;
  PhotoLists lists_;
  PhotoItem *a_ = nullptr, *b_ = nullptr, *c_ = nullptr;
  SizeTable sizes_ = BuildSizeTable(kBuiltInSizeTableText);
};

TEST_F(PreviousReleaseJournal, IsReadByFieldNameAndItsOrderContinued) {
  auto journal = DecodeOrderJournal(text_);
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->OrderNo, "20261218-000123");
  EXPECT_EQ(journal->Finish, PaperFinish::Matte);
  ASSERT_EQ(journal->Photos.size(), 2u);
  const JournalPhoto& a = journal->Photos[0];
  EXPECT_EQ(a.Identity, IdentityOf(a_->FullPath));
  EXPECT_EQ(a.SentName(), "IMG_0001.JPG");
  EXPECT_EQ(Value(a, "sOrderNo"), "20261218-000123");
  EXPECT_EQ(Value(a, "sCnt"), "2^1^");
  EXPECT_EQ(Value(a, "sTrimInfo"), "null^L_50^");
  EXPECT_EQ(Value(a, "sLightType"), "N");
  EXPECT_EQ(journal->Photos[1].SentName(), "가족 사진.jpg");
  EXPECT_EQ(Value(journal->Photos[1], "sReviseType"), "Y");

  // An order interrupted before the update: after it, only c.jpg is left to send.
  const ResumePlan plan = PlanResume(*journal, lists_.Cart, sizes_, PaperFinish::Matte);
  EXPECT_EQ(plan.Kind, ResumeKind::Resumable);
  EXPECT_EQ(plan.AtService, 2);
  EXPECT_EQ(plan.Remaining, PhotoList{c_});
  EXPECT_EQ(plan.DoneBytes, a_->FileSize + b_->FileSize);

  // Written again, it is this release's journal, with the same content.
  auto again = DecodeOrderJournal(EncodeOrderJournal(*journal));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Photos[0].Values, a.Values);
  EXPECT_NE(EncodeOrderJournal(*journal).find("\tsFile=IMG_0001.JPG"), std::string::npos);

  // A photo changed since: the order cannot be continued, and the name comes from its field.
  b_->Quantity[5] = 4;
  const ResumePlan changed = PlanResume(*journal, lists_.Cart, sizes_, PaperFinish::Matte);
  EXPECT_EQ(changed.Kind, ResumeKind::Changed);
  EXPECT_EQ(changed.Changed, std::vector<std::string>{"가족 사진.jpg"});
}

}  // namespace
}  // namespace brimvale
