/*
 * Serves a lazily read folder hierarchy to a tree view. Nodes hang below an unseen root whose
 * children are the places, and a QModelIndex carries the raw address of its Node. A folder is read
 * from disk by List the first time index, rowCount or IndexForPath needs its children, and after
 * that only Refresh reads it again. SetPlaces and Refresh change rows already counted, so they
 * bracket each change with begin and end calls and renumber before the end call.
 */
#include "client/library/ui/folder_tree_model.h"

#include <algorithm>

#include "client/library/folder_names.h"
#include "client/library/ui/place_icons.h"

namespace brimvale {

// Children are held by unique_ptr so that a Node keeps its address when the vector grows or
// shifts; indexes in the views point at it. The parent pointer owns nothing, and row must equal
// the position in the parent's children.
struct FolderTreeModel::Node {
  std::string path;  // file-system bytes
  QString name;
  Node* parent = nullptr;
  int row = 0;
  // True once the children have been read, even if there were none.
  bool listed = false;
  PlaceKind kind = PlaceKind::Root;
  bool place = false;  // a top node
  std::vector<std::unique_ptr<Node>> children;
};

FolderTreeModel::FolderTreeModel(QObject* parent)
    : QAbstractItemModel(parent), root_(std::make_unique<Node>()) {
  Place top;
  top.path.assign(1, '/');  // (a plain "/" trips a false warning of GCC 12)
  top.label = top.path;
  root_->children.push_back(PlaceNode(top, root_.get()));
  // The root stands for no folder, so it counts as listed and List leaves its children to
  // SetPlaces.
  root_->listed = true;
}

FolderTreeModel::~FolderTreeModel() = default;

std::unique_ptr<FolderTreeModel::Node> FolderTreeModel::PlaceNode(const Place& place,
                                                                  Node* parent) {
  auto node = std::make_unique<Node>();
  node->path = place.path;
  node->name = QString::fromStdString(place.label);
  node->kind = place.kind;
  node->place = true;
  node->parent = parent;
  return node;
}

// Needed after an insert or erase in the middle, since parent() and IndexForPath build their
// indexes from the stored row.
void FolderTreeModel::Renumber(Node* node) {
  for (std::size_t k = 0; k < node->children.size(); ++k)
    node->children[k]->row = static_cast<int>(k);
}

// Works in three passes: drop places no longer wanted, walk the new list inserting what is not at
// its position, then trim the tail. From A, B, C to A, C, D, B leaves, A and C match at 0 and 1,
// and D goes in at 2. A place is the same only if path and kind both agree; a new label alone just
// sends dataChanged.
void FolderTreeModel::SetPlaces(const std::vector<Place>& places) {
  auto& tops = root_->children;
  auto wanted = [&](const Node& n) {
    return std::any_of(places.begin(), places.end(),
                       [&](const Place& p) { return p.path == n.path && p.kind == n.kind; });
  };
  // Goes from the back so that an erase does not shift the rows still to be checked.
  for (int k = static_cast<int>(tops.size()) - 1; k >= 0; --k) {
    if (wanted(*tops[static_cast<std::size_t>(k)])) continue;
    beginRemoveRows({}, k, k);
    tops.erase(tops.begin() + k);
    Renumber(root_.get());
    endRemoveRows();
  }
  for (std::size_t k = 0; k < places.size(); ++k) {
    const Place& p = places[k];
    if (k < tops.size() && tops[k]->path == p.path && tops[k]->kind == p.kind) {
      if (tops[k]->name != QString::fromStdString(p.label)) {
        tops[k]->name = QString::fromStdString(p.label);
        const QModelIndex changed = createIndex(static_cast<int>(k), 0, tops[k].get());
        emit dataChanged(changed, changed);
      }
      continue;
    }
    const int row = static_cast<int>(std::min(k, tops.size()));
    beginInsertRows({}, row, row);
    tops.insert(tops.begin() + row, PlaceNode(p, root_.get()));
    Renumber(root_.get());
    endInsertRows();
  }
  // Places kept in another order than before leave a stale copy behind the list.
  while (tops.size() > places.size()) {
    // From A, B to B, A, a new B goes in at 0, A then matches at 1, and the old B left at 2 is
    // dropped here.
    const int last = static_cast<int>(tops.size()) - 1;
    beginRemoveRows({}, last, last);
    tops.pop_back();
    endRemoveRows();
  }
}

// Sends no row signals, so it may run only before a view has counted this node's rows. The flag is
// set first, so a folder that yields nothing is not read again on every count.
void FolderTreeModel::List(Node* node) {
  if (node->listed) return;
  node->listed = true;
  for (SubFolder& f : ListSubFolders(node->path)) {
    auto child = std::make_unique<Node>();
    child->path = JoinFolder(node->path, f.name);
    child->name = QString::fromStdString(f.display);
    child->parent = node;
    child->row = static_cast<int>(node->children.size());
    node->children.push_back(std::move(child));
  }
}

// An invalid index means the root, as Qt's models have it for the top level.
FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

// Starts at the longest place path that contains the target and goes down one name at a time. With
// places "/" and "/home/u", the path "/home/u/a/b" starts at "/home/u", skips the empty part
// before the slash, then finds "a" and "b".
QModelIndex FolderTreeModel::IndexForPath(const std::string& pathBytes) const {
  Node* node = nullptr;
  for (const auto& top : root_->children)
    if (IsWithin(pathBytes, top->path) && (node == nullptr || top->path.size() > node->path.size()))
      node = top.get();
  if (node == nullptr) return {};
  std::size_t at = node->path.size();
  while (at < pathBytes.size()) {
    std::size_t end = pathBytes.find('/', at);
    if (end == std::string::npos) end = pathBytes.size();
    const std::string part = pathBytes.substr(at, end - at);
    at = end + 1;
    if (part.empty()) continue;
    // Listing here changes no rows a view has been told of: a node is listed before its
    // rows are first counted.
    List(node);
    Node* next = nullptr;
    for (const auto& c : node->children)
      if (c->path == JoinFolder(node->path, part)) next = c.get();
    if (next == nullptr) return {};
    node = next;
  }
  return createIndex(node->row, 0, node);
}

// A node not yet listed is left alone, as its first listing will be fresh anyway. Gone folders
// must leave first: the second pass compares position by position, and from a, c to a, b, c it
// finds c at 1 and puts b in before it.
void FolderTreeModel::Refresh(const QModelIndex& index) {
  Node* node = NodeOf(index);
  if (!node->listed) return;
  const std::vector<SubFolder> now = ListSubFolders(node->path);
  auto& kids = node->children;
  for (int k = static_cast<int>(kids.size()) - 1; k >= 0; --k) {
    const std::string& path = kids[static_cast<std::size_t>(k)]->path;
    const bool kept = std::any_of(now.begin(), now.end(), [&](const SubFolder& f) {
      return JoinFolder(node->path, f.name) == path;
    });
    if (kept) continue;
    beginRemoveRows(index, k, k);
    kids.erase(kids.begin() + k);
    Renumber(node);
    endRemoveRows();
  }
  // Both lists are in display order: a new folder goes in where the listing has it.
  for (std::size_t k = 0; k < now.size(); ++k) {
    const std::string path = JoinFolder(node->path, now[k].name);
    if (k < kids.size() && kids[k]->path == path) continue;
    // The new node starts unlisted; its own subfolders are read when it is first asked for them.
    auto child = std::make_unique<Node>();
    child->path = path;
    child->name = QString::fromStdString(now[k].display);
    child->parent = node;
    const int row = static_cast<int>(std::min(k, kids.size()));
    beginInsertRows(index, row, row);
    kids.insert(kids.begin() + row, std::move(child));
    Renumber(node);
    endInsertRows();
  }
}

std::string FolderTreeModel::PathBytes(const QModelIndex& index) const {
  return index.isValid() ? NodeOf(index)->path : std::string();
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  Node* p = NodeOf(parent);
  List(p);
  if (column != 0 || row < 0 || row >= static_cast<int>(p->children.size())) return {};
  return createIndex(row, 0, p->children[static_cast<std::size_t>(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  Node* p = NodeOf(child)->parent;
  // A place's parent is the root, which views know only as the invalid index.
  if (p == nullptr || p == root_.get()) return {};
  return createIndex(p->row, 0, p);
}

// The first count of a folder reads it from disk.
int FolderTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  Node* p = NodeOf(parent);
  List(p);
  return static_cast<int>(p->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

// An unlisted folder claims children so that the tree can offer to open it without reading the
// disk; once listed, the answer is exact.
bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
  Node* p = NodeOf(parent);
  return !p->listed || !p->children.empty();
}

QVariant FolderTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
    return QStringLiteral("폴더");
  return QAbstractItemModel::headerData(section, orientation, role);
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) return NodeOf(index)->name;
  if (role == Qt::DecorationRole) {
    const Node* node = NodeOf(index);
    return node->place ? PlaceIcon(node->kind) : FolderIcon();
  }
  return {};
}

}  // namespace brimvale
