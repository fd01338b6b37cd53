#pragma once
// stvLocal: the folder tree. It opens on the pictures folder (else home) and tells of a new
// folder once the selection has settled.
#include <QTreeView>
#include <string>

class QTimer;

namespace brimvale {

class FolderTreeModel;

class FolderTree : public QTreeView {
  Q_OBJECT

 public:
  explicit FolderTree(QWidget* parent = nullptr);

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
