#include "client/library/ui/folder_tree.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

#include "client/library/ui/folder_tree_model.h"

namespace brimvale {

FolderTree::FolderTree(const std::vector<Place>& places, QWidget* parent) : QTreeView(parent) {
  setObjectName("stvLocal");
  setAccessibleName(QStringLiteral("폴더"));
  model_ = new FolderTreeModel(this);
  if (!places.empty()) model_->SetPlaces(places);
  setModel(model_);
  setHeaderHidden(true);
  setIndentation(19);
  setUniformRowHeights(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setMinimumWidth(150);
  // Folders made or removed since a node was last open show when it is opened again.
  connect(this, &QTreeView::expanded, model_, &FolderTreeModel::Refresh);

  // The pictures place, else home.
  QString start;
  for (PlaceKind kind : {PlaceKind::Home, PlaceKind::Pictures})
    for (const Place& p : places)
      if (p.kind == kind) start = QFile::decodeName(QByteArray::fromStdString(p.path));
  if (places.empty()) {
    start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (start.isEmpty() || !QDir(start).exists()) start = QDir::homePath();
  }
  const QModelIndex startIndex =
      model_->IndexForPath(QFile::encodeName(QDir(start).canonicalPath()).toStdString());
  if (startIndex.isValid()) {
    setCurrentIndex(startIndex);
    if (startIndex.parent().isValid()) expand(startIndex.parent());
    QTimer::singleShot(0, this,
                       [this] { scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter); });
  }

  // The start folder above is listed by the start-up step, not by this notice.
  settle_ = new QTimer(this);
  settle_->setSingleShot(true);
  settle_->setObjectName(QStringLiteral("tmSettle"));  // tests wait for it to run out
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

void FolderTree::SetPlaces(const std::vector<Place>& places) {
  QModelIndex top = currentIndex();
  while (top.parent().isValid()) top = top.parent();
  const std::string topPath = model_->PathBytes(top);
  const bool currentGoes =
      top.isValid() &&
      std::none_of(places.begin(), places.end(), [&](const Place& p) { return p.path == topPath; });
  model_->SetPlaces(places);
  // The view moved the selection to a neighbour of the node that left: no folder is
  // selected now, and none is told of.
  if (currentGoes) {
    selectionModel()->clear();
    settle_->stop();
  }
}

}  // namespace brimvale
