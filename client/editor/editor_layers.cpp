// The editor's layers: the photo and the optional signature layer over it.
#include <utility>

#include "client/editor/editor_session.h"

namespace brimvale {

void EditorSession::AttachSignature(Image picture) {
  if (!signature_) signature_.emplace();
  signature_->image = std::move(picture);
  current_ = 1;
  EditorModified = true;
  Changed();
}

void EditorSession::MoveSignature(int left, int top) {
  if (!signature_) return;
  signature_->left = left;
  signature_->top = top;
  Changed();
}

void EditorSession::RemoveSignature() {
  signature_.reset();
  current_ = 0;
  Changed();
}

std::vector<Image*> EditorSession::Layers() {
  return {&photo_, signature_ ? &signature_->image : nullptr};
}

}  // namespace brimvale
