// brimvale-tool's size-table and fetch commands.
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "client/service/document_paths.h"
#include "service/service_fixture.h"
#include "support/run_tool.h"

namespace brimvale::testing {
namespace {

// GTEST_SKIP returns from the function it stands in, so this must be used directly in a test body;
// in a helper it would leave the test itself running.
#define REQUIRE_TOOL()                                                    \
  do {                                                                    \
    if (ToolPath().empty()) GTEST_SKIP() << "brimvale-tool is not built"; \
  } while (0)

TEST(SizeTableCommand, PrintsTheRowsAsJson) {
  REQUIRE_TOOL();
  // The middle entry has no colon-separated fields and is expected to be dropped, so three entries
  // give two rows. The input is CP949, the printed names UTF-8.
  ToolRun run = RunTool({"size-table"},
                        Cp949("소형:1:100:10:7:500:400|잘못된 줄|A4:990:2000:29.7:21:1754:1240|"));
  ASSERT_EQ(run.status, 0);
  auto rows = nlohmann::json::parse(run.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["SizeName"], "소형");
  EXPECT_EQ(rows[1]["SizeName"], "A4");
  EXPECT_EQ(rows[1]["LongSideCm"], 29.7);
  // The fields ending in 100 hold centimetres times 100: 29.7 gives 2970 and 21 gives 2100.
  EXPECT_EQ(rows[1]["LongSide100"], 2970);
  EXPECT_EQ(rows[1]["ShortSide100"], 2100);
  EXPECT_EQ(rows[1]["MinHeight"], 1240);
}

TEST_F(ServiceTest, FetchCommandPrintsTheDocumentOrFails) {
  REQUIRE_TOOL();
  Site(kNoticeInfoPath, Cp949("공지^http://n/|"));
  setenv("BRIMVALE_SERVICE_URL", service_->url().c_str(), 1);
  ToolRun found = RunTool({"fetch", kNoticeInfoPath});
  ToolRun missing = RunTool({"fetch", "/nothing.asp"});
  // Cleared before the checks so that later tests in this process do not inherit the address.
  unsetenv("BRIMVALE_SERVICE_URL");
  EXPECT_EQ(found.status, 0);
  EXPECT_EQ(found.out, "공지^http://n/|\n");
  EXPECT_NE(missing.status, 0);
  EXPECT_EQ(missing.out, "");
}

}  // namespace
}  // namespace brimvale::testing
