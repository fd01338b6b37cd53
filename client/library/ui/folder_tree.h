#pragma once
// stvLocal: the folder tree, its top nodes the places. It opens on the pictures folder (else
// home) and tells of a new folder once the selection has settled.
#include <QTreeView>
#include <string>
#include <vector>

#include "client/library/places.h"

class QTimer;

namespace brimvale {

class FolderTreeModel;

class FolderTree : public QTreeView {
  Q_OBJECT

 public:
  // Without places the tree has the one top node "/".
  explicit FolderTree(const std::vector<Place>& places = {}, QWidget* parent = nullptr);

  // The top nodes are now these places. A selected folder whose place left is no longer
  // selected, and that is not told as a new folder.
  void SetPlaces(const std::vector<Place>& places);

  // The selected folder's path as the file system spells it; empty when none is selected.
  std::string CurrentPathBytes() const;
  // Selects dir's node, when the tree has one, without a folderSettled for it.
  void SelectFolder(const QString& dir);

 signals:
  // The selection has rested on another folder for 50 ms.
  void folderSettled();

 private:
  FolderTreeModel* model_ = nullptr;
  QTimer* settle_ = nullptr;
};

}  // namespace brimvale
