#pragma once
// Virtual models over a photo list: they hold only an item count, and row k always shows
// element k of the list. The views reset the count themselves (0, then the list's count),
// as the lists change underneath them.
#include <QAbstractListModel>
#include <QAbstractTableModel>

#include "client/library/photo_status.h"
#include "client/order/photo_lists.h"

namespace brimvale {

constexpr int kPhotoItemRole = Qt::UserRole + 1;  // the PhotoItem* of a row
inline constexpr const char* kPhotoDragMime = "application/x-brimvale-photo-positions";

// What both models are over: the first count records of a list, and their drag as positions.
class PhotoRows {
 public:
  PhotoRows(const PhotoList* list, bool dragSource) : list_(list), dragSource_(dragSource) {}

  void SetCount(int count) { count_ = count; }
  int Count() const;  // the count, never past the list's end
  PhotoItem* At(int row) const;
  Qt::ItemFlags Flags(const QModelIndex& index) const;
  static QStringList MimeTypes() { return {kPhotoDragMime}; }
  static QMimeData* MimeData(const QModelIndexList& indexes);

 private:
  const PhotoList* list_;
  bool dragSource_;
  int count_ = 0;
};

// Icon views: one row per record, painted by ThumbnailCellDelegate.
class PhotoListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  PhotoListModel(const PhotoList* list, bool dragSource, QObject* parent = nullptr);

  void SetCount(int count);
  // Repaint every row (a thumbnail arrived, or the records changed in place).
  void RefreshAll();
  PhotoItem* ItemAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override { return PhotoRows::MimeTypes(); }
  QMimeData* mimeData(const QModelIndexList& indexes) const override {
    return PhotoRows::MimeData(indexes);
  }
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

 private:
  PhotoRows rows_;
};

// Report views: name, size, resolution and date; rows are produced when asked for.
class PhotoTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  PhotoTableModel(PhotoList* list, PhotoSizeProbe probe, bool dragSource,
                  QObject* parent = nullptr);

  void SetCount(int count);
  void RefreshAll();
  PhotoItem* ItemAt(int row) const;
  // Reorders the list in place: persistent indexes (the selection) follow their records.
  void SortWith(const std::function<void()>& sortList);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override { return PhotoRows::MimeTypes(); }
  QMimeData* mimeData(const QModelIndexList& indexes) const override {
    return PhotoRows::MimeData(indexes);
  }
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

 signals:
  // A row's file could not be opened to read its pixel size (reported once per record).
  void fileOpenFailed(const QString& message);

 private:
  PhotoRows rows_;
  PhotoSizeProbe probe_;
};

}  // namespace brimvale
