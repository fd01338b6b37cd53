// The editor's text objects: added by the stamp rules, moved and restyled in the view, removed.
#include <algorithm>

#include "client/editor/editor_session.h"

namespace brimvale {

// Keeps the text objects laid over the photo and looks them up by handle. Handles come from a
// counter that only goes up, so a larger handle means a later object. A new object gets its font
// size and box from the photo's pixel size, which replaces the size in the font passed in.
// UpdateObject, SetSelectedObjects and RemoveObject ask for no repaint; a caller that needs one
// must see to it.
int EditorSession::AddTextObject(const std::string& text, FontSpec font, Rgb colour,
                                 int sizeChoice) {
  TextObject o;
  o.handle = nextHandle_++;
  o.text = text;
  font.size = StampFontSize(photo_.width, sizeChoice);
  o.font = font;
  o.colour = colour;
  o.box = PlaceTextBox(photo_.width, photo_.height, text, font.size);
  objects_.push_back(o);
  Changed();
  return o.handle;
}

// The pointer goes into the vector, so it holds only until an object is added or removed.
TextObject* EditorSession::FindObject(int handle) {
  for (auto& o : objects_)
    if (o.handle == handle) return &o;
  return nullptr;
}

// Copies only the box and font size; an unknown handle is ignored.
void EditorSession::UpdateObject(const TextObject& edited) {
  if (TextObject* o = FindObject(edited.handle)) {
    o->box = edited.box;
    o->font.size = edited.font.size;
  }
}

void EditorSession::RestyleObject(int handle, const FontSpec& font, Rgb colour) {
  if (TextObject* o = FindObject(handle)) {
    o->font = font;
    o->colour = colour;
    Changed();
  }
}

// Replaces the whole selection: objects missing from the list are deselected.
void EditorSession::SetSelectedObjects(const std::vector<int>& handles) {
  for (auto& o : objects_)
    o.selected = std::find(handles.begin(), handles.end(), o.handle) != handles.end();
}

std::vector<int> EditorSession::SelectedObjects() const {
  std::vector<int> h;
  for (const auto& o : objects_)
    if (o.selected) h.push_back(o.handle);
  std::sort(h.begin(), h.end());
  return h;
}

void EditorSession::RemoveSelectedObjects() {
  const std::vector<int> sel = SelectedObjects();
  for (auto it = sel.rbegin(); it != sel.rend(); ++it) RemoveObject(*it);
  Changed();
}

void EditorSession::RemoveObject(int handle) {
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [handle](const TextObject& o) { return o.handle == handle; }),
                 objects_.end());
}

void EditorSession::RemoveAllObjects() {
  objects_.clear();
  Changed();
}

}  // namespace brimvale
