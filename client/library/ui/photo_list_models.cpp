/*
 * Feeds the icon and report views from a photo list that neither model owns. Both pass row lookup,
 * flags and drag data to a PhotoRows, which checks a row against the set count and the list's
 * present size before touching a record. SetCount resets the model, RefreshAll only asks for a
 * repaint, and SortWith moves rows while keeping the selection on its records. Report cells are
 * computed from the record on each request, not stored.
 */
#include "client/library/ui/photo_list_models.h"

#include <QMimeData>
#include <QSet>
#include <algorithm>
#include <unordered_map>

namespace brimvale {

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// ---- the rows both share

int PhotoRows::Count() const {
  // The list can shrink before the count is set again; with a count of 10 and 7 records left, rows
  // 7 to 9 are no longer reachable. A negative count gives 0.
  return std::max(0, std::min(count_, static_cast<int>(list_->size())));
}

PhotoItem* PhotoRows::At(int row) const {
  if (row < 0 || row >= Count()) return nullptr;
  return (*list_)[static_cast<std::size_t>(row)];
}

Qt::ItemFlags PhotoRows::Flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // No drop flag is given, so rows do not take drops themselves.
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (dragSource_) f |= Qt::ItemIsDragEnabled;
  return f;
}

QMimeData* PhotoRows::MimeData(const QModelIndexList& indexes) {
  // A report row brings one index per column, so the set reduces them to one position per row.
  // Rows 3 and 5 become "3" and "5", each ended by a newline, in no fixed order.
  QSet<int> rows;
  for (const QModelIndex& i : indexes) rows.insert(i.row());
  QByteArray bytes;
  for (int r : rows) bytes += QByteArray::number(r) + '\n';
  auto* mime = new QMimeData;
  mime->setData(kPhotoDragMime, bytes);
  return mime;
}

// ---- icon views

PhotoListModel::PhotoListModel(const PhotoList* list, bool dragSource, QObject* parent)
    : QAbstractListModel(parent), rows_(list, dragSource) {}

void PhotoListModel::SetCount(int count) {
  beginResetModel();
  rows_.SetCount(count);
  endResetModel();
}

void PhotoListModel::RefreshAll() {
  const int n = rowCount();
  // Without rows there is no valid last index to send.
  if (n > 0) emit dataChanged(index(0), index(n - 1));
}

PhotoItem* PhotoListModel::ItemAt(int row) const { return rows_.At(row); }

int PhotoListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_.Count();
}

QVariant PhotoListModel::data(const QModelIndex& index, int role) const {
  // An invalid index has row -1, for which ItemAt returns null.
  PhotoItem* r = ItemAt(index.row());
  if (r == nullptr) return {};
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return Text(r->FileName);
  // Stored as void*, so a reader must take it out as void* before casting to PhotoItem*.
  if (role == kPhotoItemRole) return QVariant::fromValue(static_cast<void*>(r));
  return {};
}

Qt::ItemFlags PhotoListModel::flags(const QModelIndex& index) const { return rows_.Flags(index); }

// ---- report views

PhotoTableModel::PhotoTableModel(PhotoList* list, PhotoSizeProbe probe, bool dragSource,
                                 QObject* parent)
    : QAbstractTableModel(parent), rows_(list, dragSource), probe_(std::move(probe)) {}

void PhotoTableModel::SetCount(int count) {
  beginResetModel();
  rows_.SetCount(count);
  endResetModel();
}

void PhotoTableModel::RefreshAll() {
  const int n = rowCount();
  if (n > 0) emit dataChanged(index(0, 0), index(n - 1, columnCount() - 1));
}

PhotoItem* PhotoTableModel::ItemAt(int row) const { return rows_.At(row); }

// The records behind the persistent indexes are noted before sortList runs, because afterwards the
// same row numbers name other records. A selected record moving from row 0 to row 4 has its index
// rewritten to row 4 in the same column. sortList must reorder this model's own list.
void PhotoTableModel::SortWith(const std::function<void()>& sortList) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<PhotoItem*> records;
  records.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& i : before) records.push_back(ItemAt(i.row()));
  sortList();
  std::unordered_map<const PhotoItem*, int> rowOf;
  const int n = rowCount();
  // emplace keeps the first row if the same record stands in the list twice.
  for (int row = 0; row < n; ++row) rowOf.emplace(ItemAt(row), row);
  QModelIndexList after;
  after.reserve(before.size());
  for (int k = 0; k < before.size(); ++k) {
    auto it = rowOf.find(records[static_cast<std::size_t>(k)]);
    // A record that sortList took out gets an invalid index, which ends its selection.
    after.push_back(it == rowOf.end() ? QModelIndex() : index(it->second, before[k].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int PhotoTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_.Count();
}

int PhotoTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 4;
}

QVariant PhotoTableModel::data(const QModelIndex& index, int role) const {
  // Alignment depends on the column alone, so it is answered before any record is looked up.
  if (role == Qt::TextAlignmentRole) {
    return index.column() == 1 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole && role != kPhotoItemRole) return {};
  PhotoItem* r = ItemAt(index.row());
  if (r == nullptr) return {};
  if (role == kPhotoItemRole) return QVariant::fromValue(static_cast<void*>(r));
  // Runs for each cell asked for, so painting one row can fill the same report row four times.
  const ReportRow row = FillReportRow(*r, probe_);
  if (row.OpenFailed) {
    const std::string message =
        row.OpenError.empty() ? "cannot open " + r->FullPath : row.OpenError;
    // data() is const and is called while a view paints, so a slot showing a message should be
    // connected queued.
    emit const_cast<PhotoTableModel*>(this)->fileOpenFailed(Text(message));
  }
  switch (index.column()) {
    case 0:
      return Text(row.FileName);
    case 1:
      return Text(row.SizeText);
    case 2:
      return Text(row.ResolutionText);
    case 3:
      return Text(row.TimeText);
    default:
      return {};
  }
}

QVariant PhotoTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::TextAlignmentRole && section == 1)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  static const char* const kCaptions[] = {"파일명", "파일크기", "해상도", "수정한 날짜"};
  return section >= 0 && section < 4 ? QString::fromUtf8(kCaptions[section]) : QVariant();
}

Qt::ItemFlags PhotoTableModel::flags(const QModelIndex& index) const { return rows_.Flags(index); }

}  // namespace brimvale
