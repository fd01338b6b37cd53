// Listing a folder of 10,000 photos (directory entries only), and finding records in
// AllPhotos by path once many folders have been shown. Run: build/bench/scan_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "client/library/folder_scan.h"

namespace {

namespace fs = std::filesystem;

// Scratch folders made by this run, removed when it ends.
struct ScratchFolders {
  std::map<int, fs::path> made;
  ~ScratchFolders() {
    std::error_code ec;
    for (auto& [count, dir] : made) fs::remove_all(dir, ec);
  }
};

// A scratch folder of `count` small files named like camera photos, made once per run.
const fs::path& PhotoFolder(int count) {
  static ScratchFolders scratch;
  auto& made = scratch.made;
  auto it = made.find(count);
  if (it != made.end()) return it->second;
  fs::path dir = fs::temp_directory_path() / ("brimvale-scan-bench-" + std::to_string(count));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%05d.JPG", i);
    std::ofstream(dir / name, std::ios::binary) << "\xFF\xD8";
  }
  std::ofstream(dir / "notes.txt") << "not a photo";
  return made.emplace(count, dir).first->second;
}

// First showing of a folder: every record is new.
void BM_ScanNewFolder(benchmark::State& state) {
  const std::string dir = PhotoFolder(static_cast<int>(state.range(0))).string();
  for (auto _ : state) {
    brimvale::PhotoLists lists;
    std::string current;
    brimvale::ShowFolderContents(lists, dir, current, nullptr);
    benchmark::DoNotOptimize(lists.FolderPhotos.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScanNewFolder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Showing the folder again: every record comes back from AllPhotos.
void BM_ScanShownFolderAgain(benchmark::State& state) {
  const std::string dir = PhotoFolder(static_cast<int>(state.range(0))).string();
  brimvale::PhotoLists lists;
  std::string current;
  brimvale::ShowFolderContents(lists, dir, current, nullptr);
  for (auto _ : state) {
    brimvale::ShowFolderContents(lists, dir, current, nullptr);
    benchmark::DoNotOptimize(lists.FolderPhotos.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScanShownFolderAgain)->Arg(10000)->Unit(benchmark::kMillisecond);

// Look-ups by full path in an AllPhotos of state.range(0) records from 100 folders.
void BM_FindByPathAfterManyFolders(benchmark::State& state) {
  const int total = static_cast<int>(state.range(0));
  brimvale::PhotoLists lists;
  std::vector<std::string> paths;
  for (int i = 0; i < total; ++i) {
    auto r = std::make_unique<brimvale::PhotoItem>();
    r->FolderPath = "/home/user/Pictures/2008-" + std::to_string(i % 100) + "/";
    r->FileName = "IMG_" + std::to_string(i) + ".JPG";
    r->FullPath = r->FolderPath + r->FileName;
    paths.push_back(r->FullPath);
    lists.Adopt(std::move(r));
  }
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(0, total - 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(lists.FindByPath(paths[static_cast<std::size_t>(pick(rng))]));
    benchmark::DoNotOptimize(lists.FindByPath("/home/user/Pictures/unseen/IMG_1.JPG"));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_FindByPathAfterManyFolders)->Arg(10000)->Arg(200000);

}  // namespace

BENCHMARK_MAIN();
