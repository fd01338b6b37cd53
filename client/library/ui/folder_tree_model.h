#pragma once
// The folder tree's model: the places at the top (home, pictures, volumes, "/"), below them
// folders by their file-system bytes, listed when first asked for, so folders whose names are
// not UTF-8 are shown and opened like any other.
#include <QAbstractItemModel>
#include <memory>
#include <string>
#include <vector>

#include "client/library/places.h"

namespace brimvale {

class FolderTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit FolderTreeModel(QObject* parent = nullptr);
  ~FolderTreeModel() override;

  // Makes the top nodes these places: nodes of places that stay keep their folders, new
  // ones come in where the list has them, the others leave.
  void SetPlaces(const std::vector<Place>& places);

  // The node of an absolute byte path below the place nearest to it, listing the folders on
  // the way; invalid when a part of it is no folder shown here.
  QModelIndex IndexForPath(const std::string& pathBytes) const;
  std::string PathBytes(const QModelIndex& index) const;
  // Reads a listed node's folder again: gone folders leave, new ones come in, the others
  // stay as they are (with their own children).
  void Refresh(const QModelIndex& index);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // The one column's caption, which a screen reader reads for the hidden header.
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Node;
  Node* NodeOf(const QModelIndex& index) const;
  static void List(Node* node);

  static std::unique_ptr<Node> PlaceNode(const Place& place, Node* parent);
  void Renumber(Node* node);

  std::unique_ptr<Node> root_;  // holds the place nodes
};

}  // namespace brimvale
