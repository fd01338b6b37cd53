#pragma once
// The kernel's mount table as /proc/self/mountinfo gives it: one line per mount, its names
// with the kernel's octal escapes (\040 for a space) undone. The root field tells a bind
// mount (it shows a folder inside its file system) from a mounted volume (root "/").
#include <string>
#include <string_view>
#include <vector>

namespace brimvale {

struct MountEntry {
  std::string device;      // "major:minor"
  std::string root;        // the folder of its file system that is mounted; "/" for all of it
  std::string mountPoint;  // file-system bytes
  std::string fsType;
  std::string source;  // "/dev/mmcblk0p1", "tmpfs", ...
};

// Lines that do not have the mountinfo shape are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// The whole file read at once (a proc file tells its size only by being read); empty when
// it cannot be read.
std::string ReadMountTable(const std::string& path);

}  // namespace brimvale
