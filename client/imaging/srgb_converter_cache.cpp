/*
 * Keeps the converter built for the last photo and hands it out again while the next photo's
 * profile compares equal. A photo without a profile gives null and leaves the kept converter in
 * place.
 */
#include "client/imaging/srgb_converter_cache.h"

#include <cstring>
#include <utility>

namespace brimvale {
namespace {

bool SameProfile(const ColourProfile& a, const ColourProfile& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ColourProfile::Kind::kNone:
      return true;
    case ColourProfile::Kind::kIcc:
      return a.icc == b.icc;
    case ColourProfile::Kind::kNclx:
      return a.nclx.primaries == b.nclx.primaries && a.nclx.transfer == b.nclx.transfer;
    case ColourProfile::Kind::kPrimaries:
      return std::memcmp(&a.primaries, &b.primaries, sizeof a.primaries) == 0;
  }
  return false;
}

}  // namespace

const SrgbConverter* SrgbConverterCache::For(ImageDecoder& decoder, ImageSource& source) {
  ColourProfile profile;
  if (!decoder.ReadColourProfile(source, profile) || profile.kind == ColourProfile::Kind::kNone)
    return nullptr;
  if (!converter_ || !SameProfile(profile, convertedFrom_)) {
    // Built before the move below empties profile. convertedFrom_ then describes converter_ for
    // the next comparison.
    converter_ = std::make_unique<SrgbConverter>(profile);
    convertedFrom_ = std::move(profile);
  }
  // An identity converter stays kept, so an equal profile gives null without another build.
  return converter_->IsIdentity() ? nullptr : converter_.get();
}

}  // namespace brimvale
