/*
 * Checks how photos move from the open folder into the select box and out again. The functions
 * take positions in a list, change the lists of pointers in PhotoLists and speak to the user
 * through the asker, whose recorded questions are compared along with the lists. Leaving the box
 * does not destroy a photo, since PhotoLists keeps it in AllPhotos.
 */
#include "client/order/select_box.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/scripted_asker.h"

namespace brimvale {
namespace {

using testing::ScriptedAsker;

// A folder of n photos whose names equal their positions. Adopt takes over the ownership and
// returns the plain pointer that the other lists share.
struct Folder {
  PhotoLists lists;
  explicit Folder(int n) {
    for (int i = 0; i < n; ++i) {
      auto r = std::make_unique<PhotoItem>();
      r->FileName = std::to_string(i) + ".jpg";
      r->FullPath = "/p/" + r->FileName;
      lists.FolderPhotos.push_back(lists.Adopt(std::move(r)));
    }
  }
  PhotoItem* at(std::size_t k) { return lists.FolderPhotos[k]; }
};

TEST(SelectBox, AddSkipsDuplicatesWithEachNoticeOnce) {
  Folder f(6);
  f.lists.SelectBox = {f.at(1), f.at(3)};
  f.lists.Cart = {f.at(2)};
  // Photo 0 carries leftovers of an earlier order, to show which of them survive being added.
  f.at(0)->Quantity[3] = 5;
  f.at(0)->CropLeft[0] = 9;
  f.at(0)->CropSet[1] = 1;
  f.at(0)->DragY[2] = 7;
  f.at(0)->Quality[0] = 2;
  f.at(0)->PaperType = kImageFullBorder;
  f.at(0)->Revise = true;

  ScriptedAsker asker;
  // 1 and 3 are in the box and 2 is in the cart, so 0 and 4 go in. Photo 3 is a second box
  // duplicate but brings no second notice.
  EXPECT_EQ(AddToSelectBox(f.lists, {0, 1, 2, 3, 4}, false, asker), 2u);
  EXPECT_EQ(f.lists.SelectBox, (PhotoList{f.at(1), f.at(3), f.at(0), f.at(4)}));
  ASSERT_EQ(asker.asked.size(), 2u);
  EXPECT_EQ(asker.asked[0].text, "이미 선택된 사진이 존재합니다. 선택된 사진은 제외하고 담습니다!");
  EXPECT_EQ(asker.asked[1].text,
            "이미 장바구니에 추가된 사진이 존재합니다. 선택된 사진은 제외하고 담습니다!");
  for (const auto& s : asker.asked) {
    EXPECT_EQ(s.caption, "인화사진선택");
    EXPECT_EQ(s.icon, MessageIcon::Information);
    EXPECT_EQ(s.buttons, MessageButtons::Ok);
  }
  // Order state is cleared; the grading and the options stay.
  EXPECT_EQ(f.at(0)->Quantity, SizeArray{});
  EXPECT_EQ(f.at(0)->CropLeft, SizeArray{});
  EXPECT_EQ(f.at(0)->CropSet, SizeArray{});
  EXPECT_EQ(f.at(0)->DragY, SizeArray{});
  EXPECT_EQ(f.at(0)->Quality[0], 2);
  EXPECT_EQ(f.at(0)->PaperType, kImageFullBorder);
  EXPECT_TRUE(f.at(0)->Revise);
}

TEST(SelectBox, CartNoticeFirstWhenACartPhotoComesFirst) {
  Folder f(3);
  f.lists.Cart = {f.at(0)};
  f.lists.SelectBox = {f.at(1)};
  ScriptedAsker asker;
  // Sorted, the picks run 0, 1, 2: the cart photo brings the first notice, the box photo the
  // second, and photo 2 is added.
  EXPECT_EQ(AddToSelectBox(f.lists, {2, 1, 0}, false, asker), 1u);  // taken in folder order
  ASSERT_EQ(asker.asked.size(), 2u);
  EXPECT_NE(asker.asked[0].text.find("장바구니"), std::string::npos);
}

TEST(SelectBox, AddRefusals) {
  Folder f(2);
  ScriptedAsker asker;
  EXPECT_EQ(AddToSelectBox(f.lists, {}, false, asker), 0u);
  // The flag alone causes this refusal, as the selection is good; nothing is added and the user is
  // told to close the edit window.
  EXPECT_EQ(AddToSelectBox(f.lists, {0, 1}, true, asker), 0u);
  EXPECT_TRUE(f.lists.SelectBox.empty());
  ASSERT_EQ(asker.asked.size(), 2u);
  EXPECT_EQ(asker.asked[0].caption, "인화사진선택");
  EXPECT_EQ(asker.asked[0].text, "선택된 사진이 없습니다.");
  EXPECT_EQ(asker.asked[1].caption, "브림베일사진인화");
  EXPECT_EQ(asker.asked[1].text, "편집창을 먼저 닫아주세요");
  EXPECT_EQ(asker.asked[1].icon, MessageIcon::Information);
}

TEST(SelectBox, RemoveSelectedKeepsTheOthersInOrder) {
  Folder f(5);
  f.lists.SelectBox = f.lists.FolderPhotos;
  ScriptedAsker asker;
  // Both positions refer to the box before the call. Erasing 1 and then 3 one after the other
  // would take out photo 4 instead of photo 3.
  EXPECT_TRUE(RemoveFromSelectBox(f.lists, {1, 3}, asker));
  EXPECT_EQ(f.lists.SelectBox, (PhotoList{f.at(0), f.at(2), f.at(4)}));
  EXPECT_TRUE(asker.asked.empty());
  EXPECT_EQ(f.lists.AllPhotos.size(), 5u);

  EXPECT_FALSE(RemoveFromSelectBox(f.lists, {}, asker));
  ASSERT_EQ(asker.asked.size(), 1u);
  EXPECT_EQ(asker.asked[0].text, "선택된 사진이 없습니다.");
  EXPECT_EQ(f.lists.SelectBox.size(), 3u);
}

TEST(SelectBox, EmptyAsksFirst) {
  Folder f(3);
  f.lists.SelectBox = f.lists.FolderPhotos;
  ScriptedAsker asker;
  // The answers are used in order: the first call is cancelled and must leave all three photos,
  // the second empties the box.
  asker.answers = {kResultCancel, kResultOk};
  EXPECT_FALSE(EmptySelectBox(f.lists, asker));
  EXPECT_EQ(f.lists.SelectBox.size(), 3u);
  EXPECT_TRUE(EmptySelectBox(f.lists, asker));
  EXPECT_TRUE(f.lists.SelectBox.empty());
  ASSERT_EQ(asker.asked.size(), 2u);
  EXPECT_EQ(asker.asked[0].caption, "인화사진 보관함비우기");
  EXPECT_EQ(asker.asked[0].text, "선택한 사진들을 모두 보관함에서 비우시겠습니까?");
  EXPECT_EQ(asker.asked[0].icon, MessageIcon::Question);
  EXPECT_EQ(asker.asked[0].buttons, MessageButtons::OkCancelDefaultCancel);
}

}  // namespace
}  // namespace brimvale
