#pragma once
// Everything one photo's requests need before the first byte is sent: the checks of the photo
// itself, its reduced copy when it must be reduced, its thumbnail picture and its text fields.
// Made once per photo (the next photo's while the current one is sent); each attempt then
// writes the thumbnail file from the picture.
#include <optional>
#include <string>

#include "client/imaging/image.h"
#include "client/library/thumbnail.h"
#include "client/order/photo_item.h"
#include "client/order/print_size.h"
#include "client/upload/order_journal.h"
#include "client/upload/upload_fields.h"
#include "common/cancel_token.h"

namespace brimvale {

// Why a photo cannot be sent at all (a retry would not help).
enum class PhotoProblemKind {
  None,
  Missing,         // the photo's file is gone
  Unreadable,      // it is there but cannot be read
  Undecodable,     // it can be read but is no picture we can decode
  SizesPastTable,  // it has prints in sizes the table in force does not have
  WorkFolder,      // the working folder cannot take the reduced copy or the thumbnail
  Canceled,        // the run was canceled while the photo was being prepared
};

struct PhotoProblem {
  PhotoProblemKind Kind = PhotoProblemKind::None;
  std::string Detail;  // the path or folder concerned, or the sizes
};

// The box that names the photo and the cause.
std::string PhotoProblemText(const std::string& fileName, const PhotoProblem& problem);

struct UploadPrepContext {
  const SizeTable* Sizes = nullptr;
  std::string OrderNo;
  PaperFinish Finish = PaperFinish::Matte;
  const ThumbnailMaker* Thumbnails = nullptr;
};

struct PreparedPhoto {
  PhotoProblem Problem;
  // The photo's file as it was before anything of it was read: what the journal records of
  // it, and what it must still be once its answer came.
  PhotoIdentity Identity;
  UploadRequestFields Fields;  // PhotoPath: the photo's own file or its reduced copy
  Image Thumbnail;             // upright, at most the thumbnail box
  // The record's thumbnail and measured fields when they were made here: the run publishes
  // them into the record through the loader's claim (PublishThumbnail).
  std::optional<MadeThumbnail> Made;
  bool Ready() const { return Problem.Kind == PhotoProblemKind::None; }
};

// The file a request sends for r when it is not reduced: the photo's own file (FolderPath +
// FileName), FullPath only for a record that names no file of its own.
std::string SentPhotoPath(const PhotoItem& r);

// Checks the photo, makes its thumbnail picture (from ThumbStream when the loader made it,
// else from the preview the camera stored in the file, else by decoding it), reduces it into
// reducedFolder when it must be, and builds its fields. Writes nothing into r: a thumbnail it
// made goes back in Made. Never throws.
PreparedPhoto PrepareUploadPhoto(const PhotoItem& r, const UploadPrepContext& context,
                                 const std::string& reducedFolder, const CancelToken& cancel);

// The thumbnail picture from the preview stored in the photo at path, when the record is
// measured (ready) and its size is the file's, the preview has the photo's aspect (within 1 %) and
// is at least as large as the thumbnail; false otherwise.
bool UploadThumbnailFromPreview(const PhotoItem& r, const std::string& path, Image& out);

}  // namespace brimvale
