#include "client/editor/stamp_batch.h"

#include "client/editor/editor_session.h"
#include "client/editor/photo_file.h"
#include "client/editor/upright_metadata.h"

namespace brimvale {

bool StampFile(const std::string& path, const std::string& text, const StampStyle& style,
               std::string* error) {
  if (!HasTextPainter()) {
    if (error) *error = "no text painter";
    return false;
  }
  Image image;
  if (!LoadEditorImage(path, image, error)) return false;
  ConvertToRgb(image);
  TextObject o;
  o.text = text;
  o.font = style.font;
  o.font.size = StampFontSize(image.width, style.sizeChoice);
  o.colour = style.colour;
  o.box = PlaceTextBox(image.width, image.height, text, o.font.size);
  PaintTextObject(image, o);
  return SaveEditorImage(path, image, UprightSegments(ReadKeptMetadata(path), image), error);
}

namespace {

using TextFor = std::function<bool(PhotoItem&, std::string& text, std::string& error)>;

BatchResult StampAll(const PhotoList& photos, int skipIndex, const TextFor& textFor,
                     const StampStyle& style, const BatchHooks& hooks) {
  BatchResult result;
  const int total = static_cast<int>(photos.size());
  for (int k = 0; k < total; ++k) {
    if (hooks.progress) hooks.progress(k, total);
    PhotoItem& r = *photos[static_cast<std::size_t>(k)];
    std::string text, error;
    if (k == skipIndex) {
      ++result.skipped;
      continue;
    }
    if (!textFor(r, text, error)) {
      result.failed.push_back(r.FileName + ": " + error);
      continue;
    }
    if (text.empty()) {
      ++result.skipped;
      continue;
    }
    if (!StampFile(r.FolderPath + r.FileName, text, style, &error)) {
      result.failed.push_back(r.FileName + ": " + error);
      continue;
    }
    ++result.stamped;
    r.ThumbReady.store(0, std::memory_order_release);
    r.Reserved1082 = 0;
    if (hooks.remakeThumbnail) hooks.remakeThumbnail(r);
  }
  if (hooks.progress) hooks.progress(total, total);
  return result;
}

}  // namespace

BatchResult CaptionAllInFolder(const PhotoList& photos, int skipIndex, const std::string& text,
                               const StampStyle& style, const BatchHooks& hooks) {
  return StampAll(
      photos, skipIndex,
      [&text](PhotoItem&, std::string& out, std::string&) {
        out = text;
        return true;
      },
      style, hooks);
}

BatchResult DateAllInFolder(const PhotoList& photos, int skipIndex, bool perPhotoDate,
                            const std::string& sharedDate, const StampStyle& style,
                            const BatchHooks& hooks, std::string* lastDate) {
  return StampAll(
      photos, skipIndex,
      [&](PhotoItem& r, std::string& out, std::string& error) {
        if (perPhotoDate) {
          if (!PhotoDateText(r, out, &error)) return false;
        } else {
          out = sharedDate;
        }
        if (lastDate && !out.empty()) *lastDate = out;
        return true;
      },
      style, hooks);
}

}  // namespace brimvale
