// brimvale-tool thumbnail / thumbnails / reduce: the image pipeline from the command line.
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "client/library/photo_file_rule.h"
#include "client/library/preview_check.h"
#include "client/library/thumbnail.h"
#include "client/library/thumbnail_loader.h"
#include "client/metadata/exif.h"
#include "client/metadata/orientation.h"
#include "client/service/size_info.h"
#include "client/upload/image_prep.h"
#include "common/atomic_file.h"
#include "common/settings.h"
#include "tools/tool_command.h"

namespace brimvale::tool {
namespace {

// The tool grades against the print-size table the client falls back on.
SizeTable ToolSizeTable() { return BuildSizeTable(kBuiltInSizeTableText); }

// Same admission as the folder scan.
bool LooksLikePhoto(const std::string& name) { return IsPhotoFileName(name); }

// The tool's one thumbnail maker: the desktop's cache as the settings give it.
std::shared_ptr<const ThumbnailMaker> ToolThumbnailMaker() {
  // Settings are read on each call. Each command calls this once, so one run keeps a single cache
  // location.
  return std::make_shared<const ThumbnailMaker>(
      ThumbnailCache::InCacheHome(ReadSettings().ThumbnailCacheHome));
}

// The JSON goes out only after the BMP has been committed, so output on stdout means the file was
// written. Exit codes: 64 for wrong usage, 1 when making or writing fails, 0 otherwise.
int RunThumbnail(const Args& args) {
  if (args.size() != 2) {
    std::cerr << "usage: brimvale-tool thumbnail FILE OUT.bmp\n";
    return 64;
  }
  PhotoItem r;
  r.FullPath = args[0];
  ThumbnailSource source = ThumbnailSource::kNone;
  bool replaced = false;
  std::string error;
  // As the loader ends: a picture from the embedded preview only once it proved to show the
  // photo's own pixels.
  if (!MakeCheckedThumbnail(*ToolThumbnailMaker(), args[0], r, ToolSizeTable(), &source, &replaced,
                            &error)) {
    if (!error.empty())
      std::cerr << "brimvale-tool thumbnail: " << error << "\n";
    else
      std::cerr << "brimvale-tool thumbnail: cannot make a thumbnail of " << args[0]
                << " (missing or not a decodable picture)\n";
    return 1;
  }
  StagedFile out;
  // The order matters: short-circuiting means a failed open writes nothing and a short write is
  // never committed. A short write sets no error text, which is why the message below falls back
  // to "cannot write".
  if (!out.Open(args[1], &error) ||
      std::fwrite(r.ThumbStream.data(), 1, r.ThumbStream.size(), out.File()) !=
          r.ThumbStream.size() ||
      !out.Commit(&error)) {
    std::cerr << "brimvale-tool thumbnail: " << (error.empty() ? "cannot write " + args[1] : error)
              << "\n";
    return 1;
  }
  // The reported size is computed, not read back from the BMP: the record's size is adjusted for
  // the photo's orientation first, then fitted into the box.
  const GridSize shown = ShownSize(r.Width, r.Height, ReadPhotoOrientation(args[0]));
  const ThumbSize t = FitIntoBox(shown.width, shown.height);
  nlohmann::json j = {{"width", t.width},
                      {"height", t.height},
                      {"scalePercent", r.ScalePercent},
                      {"resolution", r.ResolutionText.get()},
                      {"thumbBytes", r.ThumbBytes},
                      {"Quality", r.Quality},
                      {"source", ThumbnailSourceName(source)},
                      {"replaced", replaced}};
  std::cout << j.dump() << "\n";
  return 0;
}

int RunThumbnails(const Args& args) {
  if (args.size() != 1) {
    std::cerr << "usage: brimvale-tool thumbnails DIR\n";
    return 64;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> names;
  // On an error the iterator becomes the end iterator, so only ec, tested after the loop, tells a
  // failed listing from a finished one. A failure midway discards the names already gathered.
  for (fs::directory_iterator it(args[0], ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // A separate error code keeps one unreadable entry from ending the scan; that entry is just
    // skipped.
    std::error_code typeEc;
    if (LooksLikePhoto(name) && it->is_regular_file(typeEc)) names.push_back(name);
  }
  if (ec) {
    std::cerr << "brimvale-tool thumbnails: " << args[0] << ": " << ec.message() << "\n";
    return 2;
  }
  // Directory order is unspecified; sorting makes the serving order and the report repeatable.
  std::sort(names.begin(), names.end());
  // The loader and sourceOf hold raw PhotoItem pointers, so each item is allocated separately and
  // the vector is declared outside the loader's block to outlive it.
  std::vector<std::unique_ptr<PhotoItem>> items;
  for (const auto& name : names) {
    auto r = std::make_unique<PhotoItem>();
    r->FileName = name;
    // Joining with an empty path adds a separator only where one is lacking: "pics" and "pics/"
    // both give "pics/", so the name can be appended directly.
    r->FolderPath = (fs::path(args[0]) / "").string();
    r->FullPath = r->FolderPath + name;
    items.push_back(std::move(r));
  }

  // Guards served, seen and sourceOf, which the loader's callback changes.
  std::mutex m;
  std::condition_variable cv;
  std::size_t served = 0;
  std::array<std::uint64_t, 4> sources{};
  std::uint64_t replaced = 0;
  // Where each photo's picture came from: the count that grew while it was made (a stale
  // preview made again counts for its last making).
  std::map<const PhotoItem*, ThumbnailSource> sourceOf;
  std::array<std::uint64_t, 4> seen{};
  // The callback needs the loader it is being passed to, so it captures this pointer by reference;
  // it must be set before Start.
  TLocalFunc* running = nullptr;
  auto since = [start = std::chrono::steady_clock::now()] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  double shownMs = 0;
  {
    TLocalFunc loader(
        ExplorerMode, ToolSizeTable(),
        [&](int, std::int32_t, PhotoItem* r) {
          std::lock_guard<std::mutex> hold(m);
          // Compares the running totals with the last snapshot. If they go from {0, 2, 5, 1} to
          // {0, 2, 6, 1}, index 2 grew and is cast to the source. If no total moved, the photo's
          // entry stays as it was.
          const std::array<std::uint64_t, 4> now = running->SourceCounts();
          for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i] != seen[i]) sourceOf[r] = static_cast<ThumbnailSource>(i);
          seen = now;
          ++served;
          cv.notify_one();
        },
        ToolThumbnailMaker());
    running = &loader;
    // Newest request first: request the last name first so the folder is served in order.
    for (auto it = items.rbegin(); it != items.rend(); ++it) loader.RequestThumbnail(it->get());
    loader.Start();
    {
      std::unique_lock<std::mutex> hold(m);
      // The predicate covers a notification sent before the wait began, and an empty folder passes
      // at once because 0 >= 0.
      cv.wait(hold, [&] { return served >= items.size(); });
    }
    shownMs = since();
    // Then the checks of the previews, and as the window does, the stale ones made again.
    for (;;) {
      // Remade thumbnails also raise served, but from here on WaitIdle is what waits for them. The
      // loop ends after a round that replaced nothing.
      loader.WaitIdle();
      const std::vector<PhotoItem*> back = loader.Checks().ResetReplaced();
      if (back.empty()) break;
      for (PhotoItem* r : back) loader.RequestThumbnail(r);
    }
    // The totals must be copied out here, before the loader is destroyed at the end of the block.
    sources = loader.SourceCounts();
    replaced = loader.Checks().ReplacedCount();
  }
  // Covers the preview checks, the remakes and the loader's shutdown, whereas shownMs stops once
  // every photo has been served for the first time.
  const double ms = since();
  std::size_t failures = 0;
  for (const auto& r : items) failures += r->IsThumbReady() ? 0 : 1;
  // Scaling by 10 around the rounding keeps one decimal: 1234.56 ms becomes 1234.6. Forty photos
  // in 1600 ms give 25 per second.
  nlohmann::json j = {
      {"count", items.size()},
      {"failures", failures},
      {"milliseconds", std::round(ms * 10) / 10},
      {"shownMilliseconds", std::round(shownMs * 10) / 10},
      {"replaced", replaced},
      {"photosPerSecond", ms > 0 ? std::round(items.size() * 1000.0 / ms * 10) / 10 : 0.0},
      {"sources",
       {{"cache", sources[static_cast<std::size_t>(ThumbnailSource::kCache)]},
        {"preview", sources[static_cast<std::size_t>(ThumbnailSource::kPreview)]},
        {"decode", sources[static_cast<std::size_t>(ThumbnailSource::kDecode)]}}}};
  // Each photo with the size its record keeps and where its thumbnail came from.
  nlohmann::json photos = nlohmann::json::array();
  for (const auto& r : items) {
    const bool made = r->IsThumbReady();
    // A photo may have an entry from an earlier making and still not be ready now, so the source
    // is used only when made is true.
    const auto found = sourceOf.find(r.get());
    photos.push_back({{"FileName", r->FileName},
                      {"Width", made ? r->Width : 0},
                      {"Height", made ? r->Height : 0},
                      {"source", ThumbnailSourceName(made && found != sourceOf.end()
                                                         ? found->second
                                                         : ThumbnailSource::kNone)}});
  }
  j["photos"] = std::move(photos);
  // File names need not be valid UTF-8, and the default dump would throw on them; bad bytes are
  // replaced instead.
  std::cout << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return 0;  // failures are part of the report, not of the command
}

int RunReduce(const Args& args) {
  if (args.size() != 2) {
    std::cerr << "usage: brimvale-tool reduce FILE PERCENT\n";
    return 64;
  }
  std::size_t used = 0;
  int percent = 0;
  try {
    percent = std::stoi(args[1], &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // Rejects trailing text: "50%" parses as 50 with used 2, but the argument has 3 characters. Text
  // without a number and values beyond int throw, leaving used at 0.
  if (used == 0 || used != args[1].size()) {
    std::cerr << "brimvale-tool reduce: PERCENT must be a whole number, not '" << args[1] << "'\n";
    return 64;
  }
  std::string copy, error;
  if (!PrepareResizedCopy(args[0], percent, {}, copy, &error)) {
    std::cerr << "brimvale-tool reduce: " << error << "\n";
    return 1;
  }
  std::cout << copy << "\n";
  return 0;
}

const Registrar thumbnailCommand(
    "thumbnail", "thumbnail FILE OUT.bmp   write the thumbnail BMP; JSON of its measures",
    RunThumbnail);
const Registrar thumbnailsCommand(
    "thumbnails", "thumbnails DIR           make every thumbnail of a folder as the loader does",
    RunThumbnails);
const Registrar reduceCommand(
    "reduce", "reduce FILE PERCENT      write the reduced copy (_R) and print its path", RunReduce);

}  // namespace
}  // namespace brimvale::tool
