// The message a second "--open" start sends the running client: paths of any bytes come
// through whole, and what is cut short, too long or not ours is told apart.
#include "client/frame/open_handover.h"

#include <gtest/gtest.h>

namespace brimvale {
namespace {

TEST(OpenHandover, PathsComeThroughWholeAndBadMessagesAreRefused) {
  const std::vector<std::string> paths = {"/home/me/사진/a b.jpg", "/x/line\nbreak.jpg", "/"};
  const std::string message = EncodeOpenMessage(paths);
  bool bad = true;
  EXPECT_EQ(DecodeOpenMessage(message, bad), paths);
  EXPECT_FALSE(bad);
  // Still arriving: not yet, not bad.
  for (std::size_t cut : {std::size_t(0), std::size_t(5), std::size_t(16), message.size() - 1}) {
    EXPECT_FALSE(DecodeOpenMessage(std::string_view(message).substr(0, cut), bad)) << cut;
    EXPECT_FALSE(bad) << cut;
  }
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"another protocol", "GET / HTTP/1.1\r\n"},
      {"a length that is no number", "brimvale-open x1\n"},
      {"too long", "brimvale-open " + std::to_string(kMaxOpenMessageBytes + 1) + "\n"},
      {"more than announced", message + "x"},
      {"a path without its end", "brimvale-open 3\nabc"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(DecodeOpenMessage(c.bytes, bad)) << c.name;
    EXPECT_TRUE(bad) << c.name;
  }
  EXPECT_EQ(DecodeOpenMessage(EncodeOpenMessage({}), bad), std::vector<std::string>{});
}

TEST(OpenHandover, RelativePathsCountFromTheSecondStartsFolder) {
  EXPECT_EQ(AbsoluteOpenPaths({"a.jpg", "../b.jpg", "/c.jpg"}, "/home/me/photos"),
            (std::vector<std::string>{"/home/me/photos/a.jpg", "/home/me/b.jpg", "/c.jpg"}));
}

TEST(OpenHandover, NoClientListeningIsToldAfterAShortWait) {
  std::string error;
  EXPECT_FALSE(HandOverOpenPaths("/nonexistent-folder/BRIMVALEVIEWER.open", {"/a.jpg"}, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace brimvale
