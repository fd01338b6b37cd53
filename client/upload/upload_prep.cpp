#include "client/upload/upload_prep.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>

#include "client/imaging/bmp_image.h"
#include "client/imaging/colour_space.h"
#include "client/imaging/image_formats.h"
#include "client/imaging/orient_image.h"
#include "client/imaging/photo_format.h"
#include "client/imaging/resample.h"
#include "client/metadata/exif.h"
#include "client/metadata/orientation.h"
#include "client/order/counted_prints.h"
#include "client/upload/image_prep.h"
#include "client/upload/lab_copy.h"

namespace brimvale {
namespace {

PhotoProblem Problem(PhotoProblemKind kind, std::string detail) {
  return {kind, std::move(detail)};
}

// Missing or Unreadable when the photo's file cannot give its first byte; None otherwise.
PhotoProblem CheckReadable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR
               ? Problem(PhotoProblemKind::Missing, path)
               : Problem(PhotoProblemKind::Unreadable, path + " (" + std::strerror(errno) + ")");
  char byte = 0;
  ssize_t n;
  do n = ::read(fd, &byte, 1);
  while (n < 0 && errno == EINTR);
  const int err = errno;
  ::close(fd);
  if (n < 0) return Problem(PhotoProblemKind::Unreadable, path + " (" + std::strerror(err) + ")");
  if (n == 0) return Problem(PhotoProblemKind::Undecodable, path);
  return {};
}

// The thumbnail picture, by the first road that gives one. A record the loader made (ready:
// its fields stay put) gives its own; otherwise the maker measures the photo into `made`.
PhotoProblem MakeThumbnailPicture(const PhotoItem& r, const std::string& path,
                                  const UploadPrepContext& context, Image& out,
                                  std::optional<MadeThumbnail>& made) {
  // The loader's picture may be made for a scaled screen: the service gets the box's size.
  if (r.IsThumbReady() && !r.ThumbStream.empty() &&
      DecodeBmp(r.ThumbStream.data(), r.ThumbStream.size(), out) && ShrinkIntoThumbBox(out))
    return {};
  if (UploadThumbnailFromPreview(r, path, out)) return {};
  const ThumbnailMaker fallback;
  const ThumbnailMaker& maker = context.Thumbnails ? *context.Thumbnails : fallback;
  MadeThumbnail fresh;
  std::string readError;
  const bool ok = maker.Make(path, *context.Sizes, fresh, nullptr, ThumbnailRoad::kAny, &readError);
  if (!readError.empty())
    return Problem(PhotoProblemKind::Unreadable, path + " (" + readError + ")");
  if (!ok || !DecodeBmp(fresh.ThumbStream.data(), fresh.ThumbStream.size(), out) ||
      !ShrinkIntoThumbBox(out))
    return Problem(PhotoProblemKind::Undecodable, path);
  made = std::move(fresh);
  return {};
}

PreparedPhoto CanceledPhoto() {
  PreparedPhoto p;
  p.Problem = Problem(PhotoProblemKind::Canceled, {});
  return p;
}

}  // namespace

std::string PhotoProblemText(const std::string& fileName, const PhotoProblem& p) {
  std::string cause;
  switch (p.Kind) {
    case PhotoProblemKind::None:
    case PhotoProblemKind::Canceled:
      return {};
    case PhotoProblemKind::Missing:
      cause = "사진 파일이 없습니다: " + p.Detail;
      break;
    case PhotoProblemKind::Unreadable:
      cause = "사진 파일을 읽을 수 없습니다: " + p.Detail;
      break;
    case PhotoProblemKind::Undecodable:
      cause = "사진을 열 수 없습니다. 파일이 손상되었거나 사진이 아닙니다: " + p.Detail;
      break;
    case PhotoProblemKind::SizesPastTable:
      cause = "주문한 인화 " + p.Detail + "장이 모두 지금의 인화 크기표에 없는 크기입니다.";
      break;
    case PhotoProblemKind::WorkFolder:
      cause = "작업 폴더에 쓸 수 없습니다: " + p.Detail;
      break;
  }
  return "(" + fileName + ")사진을 보낼 수 없습니다. " + cause;
}

std::string SentPhotoPath(const PhotoItem& r) {
  return r.FileName.empty() || r.FolderPath.empty() ? r.FullPath : PhotoOwnPath(r);
}

bool UploadThumbnailFromPreview(const PhotoItem& r, const std::string& path, Image& out) {
  if (!r.IsThumbReady() || r.Width <= 0 || r.Height <= 0 || r.ScalePercent <= 0) return false;
  // Decoded, trimmed of black bars, checked against the photo's shape and turned upright.
  DecoderSet decoders;
  Image preview;
  ImageInfo photo;
  if (!LoadEmbeddedPreview(decoders, path, preview, &photo)) return false;
  // The record must still describe the file (it may have been edited).
  if (photo.width != r.Width || photo.height != r.Height) return false;
  const GridSize shown = ShownSize(r.Width, r.Height, photo.orientation);
  const ThumbSize box = FitIntoBox(shown.width, shown.height);
  if (preview.width < box.width || preview.height < box.height) return false;
  if (!ScaleImageTo(preview, box.width, box.height)) return false;
  ConvertToSrgb(preview, PhotoColourProfile(path));  // the lab's thumbnail shows true colours
  out = std::move(preview);
  return true;
}

PreparedPhoto PrepareUploadPhoto(const PhotoItem& r, const UploadPrepContext& context,
                                 const std::string& reducedFolder, const CancelToken& cancel) {
  PreparedPhoto p;
  const std::string path = SentPhotoPath(r);
  // Before the first byte is read: a photo rewritten while it is read and sent must not pass
  // for the one the service received.
  p.Identity = IdentityOf(path);
  p.Problem = CheckReadable(path);
  if (!p.Ready()) return p;
  // Prints past the table are left out; a photo with nothing else has nothing to send.
  if (!HasCountedPrints(r, *context.Sizes)) {
    p.Problem = Problem(PhotoProblemKind::SizesPastTable,
                        std::to_string(PrintsPastTable(r, *context.Sizes)));
    return p;
  }
  if (cancel.Cancelled()) return CanceledPhoto();
  p.Problem = MakeThumbnailPicture(r, path, context, p.Thumbnail, p.Made);
  if (!p.Ready()) return p;
  const int width = p.Made ? p.Made->Width : r.Width;
  const int height = p.Made ? p.Made->Height : r.Height;

  std::optional<std::int32_t> percent;
  std::string photoPath = path;
  // The lab takes JPEGs in sRGB; anything else goes as a converted copy made beside where a
  // reduced copy would be.
  const bool labCopy = PhotoNeedsLabCopy(path);
  const bool reduce = NeedsReduction(r, *context.Sizes, width, height);
  if (reduce) percent = ResizePercent(width);
  if (reduce || labCopy) {
    if (cancel.Cancelled()) return CanceledPhoto();
    std::string error;
    const bool made =
        labCopy ? PrepareLabCopy(path, r.FileName, percent, reducedFolder, photoPath, &error)
                : PrepareResizedCopy(path, *percent, reducedFolder, photoPath, &error);
    if (!made) {
      // Trouble with the copy's own file names its folder; anything else is the photo's.
      p.Problem = error.find(reducedFolder) != std::string::npos
                      ? Problem(PhotoProblemKind::WorkFolder, reducedFolder + " (" + error + ")")
                      : Problem(PhotoProblemKind::Undecodable, path);
      return p;
    }
  }
  std::string error;
  if (!MakeUploadRequestFields(r, *context.Sizes, context.OrderNo, context.Finish, percent, labCopy,
                               p.Fields, &error)) {
    p.Problem = Problem(PhotoProblemKind::Unreadable, path + " (" + error + ")");
    return p;
  }
  p.Fields.PhotoPath = photoPath;
  return p;
}

}  // namespace brimvale
