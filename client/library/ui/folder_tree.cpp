#include "client/library/ui/folder_tree.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

#include "client/library/ui/folder_tree_model.h"

namespace brimvale {

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent) {
  setObjectName("stvLocal");
  setAccessibleName(QStringLiteral("폴더"));
  model_ = new FolderTreeModel(this);
  setModel(model_);
  setHeaderHidden(true);
  setIndentation(19);
  setUniformRowHeights(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setMinimumWidth(150);
  // Folders made or removed since a node was last open show when it is opened again.
  connect(this, &QTreeView::expanded, model_, &FolderTreeModel::Refresh);

  QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (start.isEmpty() || !QDir(start).exists()) start = QDir::homePath();
  const QModelIndex startIndex =
      model_->IndexForPath(QFile::encodeName(QDir(start).canonicalPath()).toStdString());
  if (startIndex.isValid()) {
    setCurrentIndex(startIndex);
    expand(startIndex.parent());
    QTimer::singleShot(0, this,
                       [this] { scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter); });
  }

  // The start folder above is listed by the start-up step, not by this notice.
  settle_ = new QTimer(this);
  settle_->setSingleShot(true);
  settle_->setInterval(50);
  connect(settle_, &QTimer::timeout, this, &FolderTree::folderSettled);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, settle_,
          [this] { settle_->start(); });
}

std::string FolderTree::CurrentPathBytes() const {
  const QModelIndex node = currentIndex();
  return node.isValid() ? model_->PathBytes(node) : std::string();
}

void FolderTree::SelectFolder(const QString& dir) {
  const std::string path = QFile::encodeName(QDir(dir).canonicalPath()).toStdString();
  QModelIndex node = model_->IndexForPath(path);
  // A folder made since its parent was listed: the nearest folder the tree has is read again,
  // so that the tree names the folder the list shows.
  for (std::string up = path; !node.isValid() && up.size() > 1;) {
    up.resize(std::max<std::size_t>(1, up.rfind('/')));
    const QModelIndex known = model_->IndexForPath(up);
    if (!known.isValid()) continue;
    model_->Refresh(known);
    node = model_->IndexForPath(path);
    break;
  }
  if (node.isValid()) {
    setCurrentIndex(node);
    scrollTo(node);
  }
  settle_->stop();  // the caller shows it; not again when the tree settles
}

}  // namespace brimvale
