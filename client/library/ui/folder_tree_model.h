#pragma once
// The folder tree's model: folders by their file-system bytes, listed when first asked for,
// so folders whose names are not UTF-8 are shown and opened like any other.
#include <QAbstractItemModel>
#include <memory>
#include <string>
#include <vector>

namespace brimvale {

class FolderTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit FolderTreeModel(QObject* parent = nullptr);
  ~FolderTreeModel() override;

  // The node of an absolute byte path, listing the folders on the way; invalid when a part
  // of it is no folder shown here.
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

  std::unique_ptr<Node> root_;  // holds the single "/" node
};

}  // namespace brimvale
