#pragma once
// The explorer screen: folder tree, folder list (icon and report views) and the selection
// box below it. The main window embeds it as pnExplore inside pnMain.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/order/photo_item.h"
#include "client/order/photo_lists.h"
#include "client/order/print_size.h"
#include "common/message_asker.h"

class QAbstractItemView;
class QEvent;
class QLabel;
class QListView;
class QMenu;
class QModelIndex;
class QPushButton;
class QTableView;
class QTimer;
class QTreeView;

namespace brimvale {

class FolderTreeModel;
class PhotoListModel;
class PhotoTableModel;
class ThumbnailCellDelegate;
struct SortState;

struct ExplorerContext {
  PhotoLists* lists = nullptr;
  const SizeTable* sizes = nullptr;
  MessageAsker* asker = nullptr;
  std::function<void(PhotoItem*)> requestThumbnail;  // loader's RequestThumbnail
  std::function<bool()> startupDone;                 // ShowFolder does nothing while false
  std::function<bool()> closing;                     // the scan stops once true
  std::function<bool()> editorShowing;               // adding is refused while true (optional)
};

class ExplorerScreen : public QWidget {
  Q_OBJECT

 public:
  explicit ExplorerScreen(ExplorerContext ctx, QWidget* parent = nullptr);
  ~ExplorerScreen() override;

  void ShowFolder();                        // for the selected tree node (F5, start-up)
  void ShowFolderPath(const QString& dir);  // select that folder in the tree and show it
  void RepaintVisibleLists();               // on MsgListsChanged and window resize
  void SelectAllInFocusedIconList();        // Ctrl+A (icon views only)

  // Operations behind the buttons and menus, also for the frame and the tests.
  void AddToSelectBox();
  void RemoveFromSelectBox();
  void EmptySelectBox();
  void ShowReportView();
  void ShowIconView();
  void ShowSelectReportView();
  void ShowSelectIconView();
  // SelectBox changed outside this screen (the step to the order screen empties it).
  void SelectBoxChanged();
  // Selects exactly these FolderPhotos positions in the visible folder view.
  void SelectFolderRows(const std::vector<std::size_t>& positions);

  const QString& CurrentFolder() const { return currentFolder_; }

 signals:
  void statusTextChanged(const QString& text);     // frame shows it in lbLocalStatus
  void photoActivated(brimvale::PhotoItem* item);  // double-click: editor, later issue
  void photoActivatedAt(int folderPosition);       // the same, as a FolderPhotos position

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildFolderTree();
  void BuildFolderList();
  void BuildSelectBox();
  void stvLocalChange();
  void ShowFolderForPath(const std::string& nodePathBytes);
  void ShowPhotoStatus(const QModelIndex& index);
  void SortFolderList(int column);
  void SortSelectBox(int column);
  void ActivateFolderItem(const QModelIndex& index);
  QAbstractItemView* VisibleFolderView() const;
  QAbstractItemView* VisibleSelectView() const;
  void ResetFolderViews();
  void ResetSelectViews();
  void ShowFileError(const QString& message);
  void ResetIconOrReport(QAbstractItemView* shown);
  void SwitchView(const PhotoList& list, QAbstractItemView* from, QAbstractItemView* to,
                  QPushButton* pressed, QPushButton* other);
  static void CopySelection(QAbstractItemView* from, QAbstractItemView* to);
  std::vector<std::size_t> SelectedRows(QAbstractItemView* view) const;
  bool AcceptsDrag(QEvent* event) const;

  ExplorerContext ctx_;
  QString currentFolder_;
  std::string currentFolderBytes_;
  std::unique_ptr<SortState> sort_;  // shared by the folder list and the selection box

  // Folder tree
  QTreeView* stvLocal = nullptr;
  FolderTreeModel* treeModel_ = nullptr;
  QTimer* treeSettle_ = nullptr;

  // Folder list
  QListView* lvLocal = nullptr;
  QTableView* lvLocalList = nullptr;
  PhotoListModel* localIconModel_ = nullptr;
  PhotoTableModel* localTableModel_ = nullptr;
  QPushButton* btnShowfile = nullptr;
  QPushButton* btnShowImage = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnSelectNone = nullptr;  // ImageButton1
  QLabel* lbEditHint = nullptr;          // Label8
  QMenu* pmLocal = nullptr;

  // Selection box
  QListView* lvSelect = nullptr;
  QTableView* lvSelectList = nullptr;
  PhotoListModel* selectIconModel_ = nullptr;
  PhotoTableModel* selectTableModel_ = nullptr;
  QPushButton* btnShowFileSelect = nullptr;
  QPushButton* btnShowImageSelect = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnDelete = nullptr;
  QMenu* pmSelect = nullptr;

  ThumbnailCellDelegate* cellDelegate_ = nullptr;
};

}  // namespace brimvale
