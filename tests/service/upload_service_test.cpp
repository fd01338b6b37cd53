// The local service's upload address: strict checks of the request and its fault modes.
#include <curl/curl.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>

#include "client/service/document_paths.h"
#include "common/split_items.h"
#include "service/service_fixture.h"
#include "support/raw_connection.h"

namespace brimvale::testing {
namespace {

namespace fs = std::filesystem;

// The optionals keep a missing file name or content type apart from an empty one, because Body()
// writes the attribute or header whenever a value is present.
struct Part {
  std::string name, value;
  std::optional<std::string> filename, contentType;
  std::string extraHeader;  // a whole header line without its line end
};

// Must not occur inside a part's value, or the body would be split there. Body() puts two more
// dashes in front of it, and two behind it for the closing one.
const std::string kBoundary = "----brimvaletestboundary7MA4YWxk";

std::string Jpeg(std::size_t size, char fill = 'j') {
  std::string bytes(size, fill);
  // Four bytes replace four, so the result keeps the requested size as long as that is at least 4.
  // These are the opening bytes of a JPEG file; the rest is filler and not a decodable picture.
  bytes.replace(0, 4, "\xFF\xD8\xFF\xE0");
  return bytes;
}

// Builds the multipart body by hand, without checking or escaping anything, so that tests can send
// requests a client library would refuse to make. With closed false the final boundary is left
// out.
std::string Body(const std::vector<Part>& parts, bool closed = true) {
  std::string b;
  for (const Part& p : parts) {
    b += "--" + kBoundary + "\r\n";
    b += "Content-Disposition: form-data; name=\"" + p.name + "\"";
    if (p.filename) b += "; filename=\"" + *p.filename + "\"";
    b += "\r\n";
    if (p.contentType) b += "Content-Type: " + *p.contentType + "\r\n";
    if (!p.extraHeader.empty()) b += p.extraHeader + "\r\n";
    // The empty line ends the part's headers. The line break after the value belongs to the next
    // boundary, so it does not count towards the stored bytes.
    b += "\r\n" + p.value + "\r\n";
  }
  if (closed) b += "--" + kBoundary + "--\r\n";
  return b;
}

// The text with the first `from` replaced by `to`.
std::string Unquoted(std::string text, const std::string& from, const std::string& to) {
  // The text must contain `from`: otherwise find gives npos and replace throws std::out_of_range,
  // which stops a test from running on an unchanged body.
  text.replace(text.find(from), from.size(), to);
  return text;
}

// A transport failure shows in code and an HTTP refusal in status, so a 400 or 500 answer still
// has CURLE_OK. The status stays 0 when no response arrived.
struct PostResult {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
};

std::size_t Append(char* d, std::size_t s, std::size_t n, void* out) {
  static_cast<std::string*>(out)->append(d, s * n);
  // libcurl takes any other count as a write error and aborts the transfer.
  return s * n;
}

// Runs a handle whose address and body are already set and collects the answer. The handle stays
// the caller's to clean up.
PostResult Perform(CURL* h, long stallSeconds) {
  PostResult r;
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &r.body);
  // Keeps libcurl from using signals for its timeouts, which would act on the whole test process.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // Together with the next option this gives up when less than one byte a second moves for
  // stallSeconds, ending in CURLE_OPERATION_TIMEDOUT. A slow but moving transfer is not cut off.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, stallSeconds);
  r.code = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.status);
  return r;
}

PostResult PostRaw(const std::string& url, const std::string& body,
                   const std::string& contentType = "multipart/form-data; boundary=" + kBoundary,
                   long stallSeconds = 10) {
  CURL* h = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // libcurl keeps this pointer and does not copy the bytes, so body has to outlive the transfer.
  // The explicit size below lets it hold zero bytes.
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  PostResult r = Perform(h, stallSeconds);
  // The handle refers to the list during the transfer, so it is freed only after Perform() has
  // returned.
  curl_slist_free_all(headers);
  curl_easy_cleanup(h);
  return r;
}

class UploadTest : public ServiceTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, because the request below already needs its service.
    ServiceTest::SetUp();
    // Every test gets an order number issued by the running service; uploads under a number it did
    // not issue are answered with 404.
    HttpResponse doc = GetDocument(Endpoint(), kUploadInfoPath);
    ASSERT_TRUE(doc.Ok()) << doc.Error;
    auto items = SplitItems(doc.Body, '^');
    ASSERT_GE(items.size(), 2u);
    orderNo_ = items[0];
    uploadUrl_ = items[1];
  }

  // The order is part of the contract, and tests reach parts by index: 2 is sCnt, 8 sDateType, 9
  // sFile, 10 orifile and 11 thumbfile. Moving an entry means changing those tests. sSize, sCnt
  // and sTrimInfo must list equally many entries, here two each. Photo and thumbnail are read from
  // the members at the time of the call.
  std::vector<Part> WellFormed() const {
    return {
        {"sOrderNo", orderNo_},
        {"sSize", "3.5x5^4x6^"},
        {"sCnt", "2^1^"},
        {"sTrimInfo", "null^L_128^"},
        {"sLightType", "N"},
        {"sFullType", "P"},
        {"sBorderType", "M"},
        {"sReviseType", "N"},
        {"sDateType", "Y"},
        {"sFile", Cp949("가족사진.JPG")},
        {"orifile", photo_, Cp949("/home/me/사진/가족사진.JPG"), "image/jpeg"},
        {"thumbfile", thumb_, "/home/user/.local/share/brimvale/가족사진_T.JPG", "image/jpeg"},
    };
  }

  fs::path OrderDir() const { return data_.path() / "orders" / orderNo_; }
  // The uploads stored for the order (their numbered folders).
  std::vector<fs::path> Stored() const {
    std::vector<fs::path> dirs;
    // The iterator throws if the order's folder does not exist, so checks for an empty result also
    // need the folder itself to be there.
    for (const auto& e : fs::directory_iterator(OrderDir())) dirs.push_back(e.path());
    // Directory order is unspecified; sorting makes stored[0] the lowest numbered folder.
    std::sort(dirs.begin(), dirs.end());
    return dirs;
  }

  std::string orderNo_, uploadUrl_;
  // Photo and thumbnail differ in size and filler, so a mix-up of the two would show in the stored
  // bytes.
  std::string photo_ = Jpeg(40000, 'p');
  std::string thumb_ = Jpeg(3000, 't');
};

TEST_F(UploadTest, AcceptsAWellFormedRequestAndStoresItsFilesAndFields) {
  PostResult r = PostRaw(uploadUrl_, Body(WellFormed()));
  ASSERT_EQ(r.code, CURLE_OK);
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.body, "ok");
  auto stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].filename(), "001");
  // The stored name comes from the part name, not from the file name sent with it, and the bytes
  // must match exactly.
  EXPECT_EQ(ReadFileBytes(stored[0] / "orifile.jpg"),
            std::vector<unsigned char>(photo_.begin(), photo_.end()));
  EXPECT_EQ(ReadFileBytes(stored[0] / "thumbfile.jpg"),
            std::vector<unsigned char>(thumb_.begin(), thumb_.end()));
  auto fields = ReadFileBytes(stored[0] / "fields.txt");
  std::string text(fields.begin(), fields.end());
  // The order number changes from run to run, so only its key is looked for. The Korean names went
  // out in CP949 and are expected back in UTF-8.
  for (const char* line :
       {"sOrderNo=", "sSize=3.5x5^4x6^\n", "sTrimInfo=null^L_128^\n", "sFile=가족사진.JPG\n",
        "orifile.filename=/home/me/사진/가족사진.JPG\n", "orifile.bytes=40000\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

  // A second photo of the same order goes beside the first.
  std::vector<Part> other = WellFormed();
  // Only sFile changes. The photo bytes are the same, so a new name alone is enough for a second
  // folder.
  other[9].value = "other.jpg";
  EXPECT_EQ(PostRaw(uploadUrl_, Body(other)).body, "ok");
  EXPECT_EQ(Stored().size(), 2u);
  // The same photo sent again (a resumed order) replaces its earlier upload in its folder.
  std::vector<Part> again = WellFormed();
  // Name and photo stay the same and only the counts change, so the folder count must stay at 2
  // while fields.txt in 001 takes the new value.
  again[2].value = "3^1^";
  EXPECT_EQ(PostRaw(uploadUrl_, Body(again)).body, "ok");
  stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].filename(), "001");
  const auto replaced = ReadFileBytes(stored[0] / "fields.txt");
  EXPECT_NE(std::string(replaced.begin(), replaced.end()).find("sCnt=3^1^\n"), std::string::npos);
  // Another photo of the same name (from another folder) is kept beside it.
  std::vector<Part> twin = WellFormed();
  // The same length as the first photo with other bytes, so comparing names and sizes alone would
  // wrongly replace the earlier upload.
  twin[10].value = Jpeg(40000, 'q');
  EXPECT_EQ(PostRaw(uploadUrl_, Body(twin)).body, "ok");
  EXPECT_EQ(Stored().size(), 3u);
}

TEST_F(UploadTest, AcceptsWhatTheHttpClientLibraryBuildsFromFilesOnDisk) {
  // Tens of megabytes, streamed from disk the way the upload window sends photos.
  const fs::path photo = data_.path() / "big.jpg";
  const fs::path thumb = data_.path() / "big_T.jpg";
  // 30 MiB plus 17 bytes, 31457297 in all, so the length is not a multiple of the usual buffer
  // sizes.
  std::string big = Jpeg(30 * 1024 * 1024 + 17, 'b');
  WriteFileBytes(photo, std::vector<unsigned char>(big.begin(), big.end()));
  WriteFileBytes(thumb, std::vector<unsigned char>(thumb_.begin(), thumb_.end()));

  CURL* h = curl_easy_init();
  curl_mime* mime = curl_mime_init(h);
  for (const Part& p : WellFormed()) {
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_name(part, p.name.c_str());
    if (!p.filename) {
      // libcurl copies the name and the data, which is needed here: the vector of parts is gone
      // once the loop ends, before the transfer starts.
      curl_mime_data(part, p.value.data(), p.value.size());
      continue;
    }
    const fs::path& file = p.name == "orifile" ? photo : thumb;
    // Only the path is noted here; the file is read during the transfer. This call also sets the
    // file name to the last path component, so curl_mime_filename has to follow it to send the
    // full path.
    curl_mime_filedata(part, file.c_str());
    curl_mime_filename(part, file.c_str());
    curl_mime_type(part, "image/jpeg");
  }
  curl_easy_setopt(h, CURLOPT_URL, uploadUrl_.c_str());
  curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);
  PostResult r = Perform(h, 10);
  // The handle uses the parts while it sends, so they are freed after the transfer.
  curl_mime_free(mime);
  curl_easy_cleanup(h);
  ASSERT_EQ(r.code, CURLE_OK) << curl_easy_strerror(r.code);
  EXPECT_EQ(r.body, "ok");
  auto stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(fs::file_size(stored[0] / "orifile.jpg"), big.size());
}

// Each case makes one change to a well-formed request and expects the status and a piece of the
// reason. Removing index 8, for example, moves sFile up to ninth place, hence "part 9" where
// sDateType was expected.
TEST_F(UploadTest, RejectsEachKindOfMalformedRequest) {
  using Parts = std::vector<Part>;
  auto field = [](Parts& p, const char* name) -> Part& {
    for (Part& x : p)
      if (x.name == name) return x;
    // A mistyped part name in the table ends the test with this exception instead of sending an
    // unchanged request.
    throw std::logic_error(name);
  };
  struct Case {
    const char* name;
    std::function<void(Parts&)> change;
    long status;
    const char* reason;
  } cases[] = {
      {"missing text part", [](Parts& p) { p.erase(p.begin() + 8); }, 400,
       "part 9 is \"sFile\", expected \"sDateType\""},
      {"parts out of order", [](Parts& p) { std::swap(p[1], p[2]); }, 400,
       "part 2 is \"sCnt\", expected \"sSize\""},
      {"text part with a content type",
       [&](Parts& p) { field(p, "sCnt").contentType = "text/plain"; }, 400,
       "text part \"sCnt\" carries a content type"},
      {"text part with a file name", [&](Parts& p) { field(p, "sFile").filename = "x.jpg"; }, 400,
       "text part \"sFile\" carries a file name"},
      {"photo not image/jpeg", [&](Parts& p) { field(p, "orifile").contentType = "image/png"; },
       400, "file part \"orifile\" is not image/jpeg"},
      {"photo without content type", [&](Parts& p) { field(p, "orifile").contentType.reset(); },
       400, "file part \"orifile\" is not image/jpeg"},
      {"photo without file name", [&](Parts& p) { field(p, "orifile").filename.reset(); }, 400,
       "file part \"orifile\" has no file name"},
      {"thumbnail that is not a JPEG",
       [&](Parts& p) { field(p, "thumbfile").value = "BM\x36\x00\x00\x00"; }, 400,
       "file part \"thumbfile\" is not a JPEG file"},
      {"empty photo", [&](Parts& p) { field(p, "orifile").value.clear(); }, 400,
       "file part \"orifile\" is empty"},
      {"thumbnail missing", [](Parts& p) { p.pop_back(); }, 400, "part \"thumbfile\" is missing"},
      {"part after the thumbnail",
       [](Parts& p) {
         p.push_back({"extra", "x"});
       },
       400, "unexpected part \"extra\" after \"thumbfile\""},
      {"value that is not CP949", [&](Parts& p) { field(p, "sFile").value = "\xFF\xFE.jpg"; }, 400,
       "field \"sFile\" is not valid CP949"},
      {"unknown header",
       [&](Parts& p) { field(p, "sSize").extraHeader = "Content-Transfer-Encoding: binary"; }, 400,
       "unexpected header \"Content-Transfer-Encoding\""},
      {"two dispositions",
       [&](Parts& p) {
         // Body() writes its own disposition first, so this extra line becomes the second one.
         field(p, "sOrderNo").extraHeader = "Content-Disposition: form-data; name=sOrderNo";
       },
       400, "two Content-Disposition headers"},
      {"size lists of different lengths", [&](Parts& p) { field(p, "sCnt").value = "2^"; }, 400,
       "sSize, sCnt and sTrimInfo list different numbers of sizes"},
      {"count of zero", [&](Parts& p) { field(p, "sCnt").value = "0^1^"; }, 400,
       "holds a count that is not a positive number"},
      {"size list without the final ^", [&](Parts& p) { field(p, "sSize").value = "3.5x5^4x6"; },
       400, "is not a list of entries each followed by \"^\""},
      {"bad crop entry", [&](Parts& p) { field(p, "sTrimInfo").value = "null^X_1^"; }, 400,
       "holds a crop entry other than null, L_n or T_n"},
      {"finish other than N or L", [&](Parts& p) { field(p, "sLightType").value = "G"; }, 400,
       "field \"sLightType\" is neither N nor L"},
      {"framing other than P or I", [&](Parts& p) { field(p, "sFullType").value = "p"; }, 400,
       "field \"sFullType\" is neither P nor I"},
      {"order number never issued",
       [&](Parts& p) { field(p, "sOrderNo").value = "20990101-000001"; }, 404,
       "is not an order number this service issued"},
      {"line break in a text part", [&](Parts& p) { field(p, "sFile").value = "a.jpg\nsCnt=9^"; },
       400, "field \"sFile\" holds a control character"},
      {"line break in a file name",
       [&](Parts& p) { field(p, "orifile").filename = "a.jpg\nsOrderNo=x"; }, 400,
       "file part \"orifile\" has a control character in its file name"},
      {"order number that names a path",
       [&](Parts& p) { field(p, "sOrderNo").value = "../../escape"; }, 404,
       "is not an order number this service issued"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so no request carries the change of an earlier one.
    Parts parts = WellFormed();
    c.change(parts);
    PostResult r = PostRaw(uploadUrl_, Body(parts));
    ASSERT_EQ(r.code, CURLE_OK) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
    EXPECT_EQ(r.body.rfind("rejected: ", 0), 0u) << c.name << ": " << r.body;
    EXPECT_NE(r.body.find(c.reason), std::string::npos) << c.name << ": " << r.body;
  }
  EXPECT_TRUE(Stored().empty()) << "a rejected request leaves nothing behind";
  // Joined to the orders folder, "../../escape" would land beside the data folder; joined one
  // level deeper it would land inside it. Both places are checked.
  EXPECT_FALSE(fs::exists(data_.path() / "escape"));
  EXPECT_FALSE(fs::exists(data_.path().parent_path() / "escape"));
}

TEST_F(UploadTest, RejectsBrokenFraming) {
  struct Case {
    const char* name;
    // An empty content type stands for the usual one with the boundary. The reason is matched
    // without the "rejected: " prefix here.
    std::string body, contentType;
    long status;
    const char* reason;
  } cases[] = {
      {"not multipart", "sOrderNo=1", "application/x-www-form-urlencoded", 415,
       "not multipart/form-data"},
      {"multipart without boundary", Body(WellFormed()), "multipart/form-data", 415,
       "not multipart/form-data"},
      {"body cut before the closing boundary", Body(WellFormed(), false), "", 400,
       "ends before the closing boundary"},
      {"bytes before the first boundary", "junk\r\n" + Body(WellFormed()), "", 400,
       "does not start with the boundary"},
      {"bytes after the closing boundary", Body(WellFormed()) + "more", "", 400,
       "after the closing boundary"},
      {"no parts", "--" + kBoundary + "--\r\n", "", 400, "no parts"},
      {"unquoted field name", Unquoted(Body(WellFormed()), "name=\"sCnt\"", "name=sCnt"), "", 400,
       "part 3: the field name is not in double quotes"},
      {"bare LF line ends", Unquoted(Body(WellFormed()), "\r\n\r\n", "\n\n"), "", 400,
       "part 1: malformed"},
  };
  for (const auto& c : cases) {
    // Leaving out the argument is what selects PostRaw's default; passing the empty text would
    // send an empty type.
    PostResult r = c.contentType.empty() ? PostRaw(uploadUrl_, c.body)
                                         : PostRaw(uploadUrl_, c.body, c.contentType);
    ASSERT_EQ(r.code, CURLE_OK) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
    EXPECT_NE(r.body.find(c.reason), std::string::npos) << c.name << ": " << r.body;
  }
  EXPECT_TRUE(Stored().empty());
}

TEST_F(UploadTest, ARequestCutShortOfItsLengthStoresNothing) {
  const std::string body = Body(WellFormed());
  // The whole multipart body, closing boundary included, but fewer bytes than announced: the
  // client hung up before the request was complete.
  RawConnection cut(service_->port());
  ASSERT_TRUE(cut.ok());
  // Announces 100 bytes more than it sends. The multipart text alone looks complete, so only the
  // length shows that the request was cut.
  ASSERT_TRUE(cut.Send(
      "POST /upload HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(service_->port()) +
      "\r\n"
      "Content-Type: multipart/form-data; boundary=" +
      kBoundary + "\r\nContent-Length: " + std::to_string(body.size() + 100) + "\r\n\r\n" + body));
  // Nothing more is sent from here, but the connection is still read below to see how the service
  // answers.
  cut.EndSending();
  ASSERT_TRUE(cut.ReadUntilClosed(std::chrono::seconds(10)));
  EXPECT_EQ(cut.received().find(" 200 "), std::string::npos) << cut.received();
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(OrderDir()), fs::directory_iterator()), 0)
      << "no half-stored upload is left behind";

  // The client's retry is stored once.
  EXPECT_EQ(PostRaw(uploadUrl_, body).body, "ok");
  // One folder, not two: the cut attempt must not have left an upload behind.
  EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(UploadTest, FileNamesInTheRequestNeverBecomePaths) {
  std::vector<Part> parts = WellFormed();
  // Counted from an upload folder such as orders/NUMBER/001 in the data folder, four steps up end
  // beside the data folder, which is where the check below looks.
  parts[10].filename = "../../../../escape.jpg";
  parts[11].filename = "/etc/escape.jpg";
  PostResult r = PostRaw(uploadUrl_, Body(parts));
  EXPECT_EQ(r.body, "ok");
  auto stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(fs::exists(stored[0] / "orifile.jpg"));
  EXPECT_FALSE(fs::exists(data_.path().parent_path() / "escape.jpg"));
  EXPECT_FALSE(fs::exists("/etc/escape.jpg"));
}

TEST_F(UploadTest, AnswerFaults) {
  struct Case {
    const char* fault;
    std::string answer;
  } cases[] = {{"OK", "OK"}, {"ok-newline", "ok\n"}, {"slow", "ok"}};
  // Set before WellFormed() is called, since that copies the member. With a 3000 byte thumbnail
  // the body stays well under 16 KB and takes less than a second.
  photo_ = Jpeg(2000);  // the slow mode reads 16 KB a second
  for (const auto& c : cases) {
    // The fault travels in the address of this one request, so nothing stays armed for the next
    // case.
    PostResult r = PostRaw(uploadUrl_ + Fault(c.fault), Body(WellFormed()));
    ASSERT_EQ(r.code, CURLE_OK) << c.fault;
    EXPECT_EQ(r.status, 200) << c.fault;
    EXPECT_EQ(r.body, c.answer) << c.fault;
  }
}

TEST_F(UploadTest, FailureFaultsStoreNothing) {
  std::vector<Part> parts = WellFormed();
  parts[10].value = Jpeg(400000);  // large enough to be cut while it is sent
  const std::string body = Body(parts);

  // An HTTP error is still a complete exchange, so the transfer succeeds and only the status tells
  // of the failure.
  PostResult http500 = PostRaw(uploadUrl_ + Fault("500"), body);
  EXPECT_EQ(http500.code, CURLE_OK);
  EXPECT_EQ(http500.status, 500);

  for (const char* fault : {"drop", "refuse"}) {
    PostResult r = PostRaw(uploadUrl_ + Fault(fault), body);
    // The exact code may differ with the moment the connection breaks, so any network error will
    // do.
    EXPECT_NE(r.code, CURLE_OK) << fault << " must end in a network error, got " << r.status;
  }

  const auto start = std::chrono::steady_clock::now();
  PostResult stalled =
      PostRaw(uploadUrl_ + Fault("stall"), body, "multipart/form-data; boundary=" + kBoundary, 1);
  // The last argument above lowers the stall limit from 10 seconds to 1, so the client gives up by
  // itself.
  EXPECT_EQ(stalled.code, CURLE_OPERATION_TIMEDOUT);
  // The client measures its speed over a few seconds, so a burst delays its verdict a little.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(12));

  EXPECT_TRUE(Stored().empty());
  // The service is still fine afterwards.
  EXPECT_EQ(PostRaw(uploadUrl_, body).body, "ok");
}

TEST_F(UploadTest, FaultArmedForTheNextUploadOnly) {
  // Unlike the query used above, this is set beforehand and is used up by one request: the first
  // upload gets the changed answer, the second the normal one.
  ArmFault("ok-newline", "/upload");
  EXPECT_EQ(PostRaw(uploadUrl_, Body(WellFormed())).body, "ok\n");
  EXPECT_EQ(PostRaw(uploadUrl_, Body(WellFormed())).body, "ok");
}

TEST(DevServiceStart, StandingRefusalRefusesConnections) {
  TempDir data;
  DevServiceProcess service(data.path(), {"--fault", "refuse"});
  // Even when it refuses connections, the service must still announce its port on standard output,
  // or the start would count as failed.
  ASSERT_TRUE(service.ok()) << service.error();
  ServiceEndpoint e;
  e.ServiceUrl = service.url();
  e.ConnectTimeoutSeconds = 2;
  HttpResponse r = GetDocument(e, kSizeInfoPath);
  EXPECT_FALSE(r.Ok());
  // Matches both "Connect" and "connect", whichever way the message is written.
  EXPECT_NE(r.Error.find("onnect"), std::string::npos) << r.Error;
  EXPECT_TRUE(service.Stop());
}

TEST(DevServiceStart, StopsCleanlyAndRejectsBadOptions) {
  TempDir data;
  DevServiceProcess running(data.path());
  ASSERT_TRUE(running.ok()) << running.error();
  EXPECT_TRUE(running.Stop());

  // The same data folder can be used again because the first service has already ended. An unknown
  // mode must keep the service from announcing a port, which leaves ok() false.
  DevServiceProcess bad(data.path(), {"--fault", "sideways"});
  EXPECT_FALSE(bad.ok());
}

}  // namespace
}  // namespace brimvale::testing
