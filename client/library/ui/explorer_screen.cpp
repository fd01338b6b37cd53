/*
 * Builds the explorer from a folder tree, a folder list and a selection box, and connects their
 * signals to operations on the shared PhotoLists. The operations change the lists through free
 * functions, then have the views forget, recount or repaint their rows. Showing a folder goes
 * through ShowFolderForPath, whether it starts from the tree, a given path or a removed volume.
 * Changes of places also drive the camera card offer, which offeredCard_ holds until it is taken
 * or its volume goes.
 */
#include "client/library/ui/explorer_screen.h"

#include <QFile>
#include <QHBoxLayout>
#include <QListView>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "client/library/folder_scan.h"
#include "client/library/photo_sort.h"
#include "client/library/photo_status.h"
#include "client/library/ui/folder_list_pane.h"
#include "client/library/ui/folder_tree.h"
#include "client/library/ui/photo_list_views.h"
#include "client/library/ui/place_watch.h"
#include "client/library/ui/select_box_pane.h"
#include "client/library/ui/thumbnail_cell_delegate.h"
#include "client/library/volume_photos.h"
#include "client/order/select_box.h"
#include "common/ui/queued_delivery.h"

namespace brimvale {

namespace {

// The # selectors match object names, so changing a setObjectName call without changing this sheet
// loses that widget's colours.
const char* const kStyle = R"(
QWidget#pnExplore { background: rgb(82,82,82); }
QTreeView#stvLocal { background: rgb(99,97,100); color: silver; border: 1px solid rgb(67,67,67);
  selection-background-color: rgb(34,139,207); selection-color: white; }
QListView, QTableView { background: rgb(48,48,48); color: silver; border: 1px solid rgb(67,67,67);
  selection-background-color: rgb(62,62,66); }
QHeaderView { background: rgb(67,67,67); }
QTableCornerButton::section { background: rgb(67,67,67); border: 0; }
QHeaderView::section { background: rgb(67,67,67); color: silver; border: 0;
  border-right: 1px solid rgb(48,48,48); padding: 2px 6px; }
QWidget#pnTop, QWidget#pnLocalBottom { background: rgb(48,48,48); }
QLabel { color: silver; }
QLabel#lbSelectTitle { color: rgb(226,188,10); font-weight: bold; }
QPushButton { color: silver; background: rgb(67,67,67); border: 1px solid rgb(90,90,94);
  border-radius: 3px; padding: 2px 8px; min-height: 20px; }
QPushButton:hover { background: rgb(80,80,86); color: white; }
QPushButton:pressed { background: rgb(34,139,207); color: white; }
QScrollBar:vertical { background: rgb(48,48,48); width: 12px; margin: 0; }
QScrollBar:horizontal { background: rgb(48,48,48); height: 12px; margin: 0; }
QScrollBar::handle:vertical { background: rgb(110,108,112); min-height: 24px; border-radius: 4px; margin: 2px; }
QScrollBar::handle:horizontal { background: rgb(110,108,112); min-width: 24px; border-radius: 4px; margin: 2px; }
QScrollBar::handle:hover { background: rgb(140,138,142); }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QPushButton:focus { border: 1px solid rgb(255,210,120); color: white; }
QListView:focus, QTableView:focus, QTreeView#stvLocal:focus { border: 1px solid rgb(255,210,120); }
QMenu { background: rgb(48,48,48); color: silver; border: 1px solid rgb(67,67,67); }
QMenu::item:selected { background: rgb(34,139,207); color: white; }
)";

}  // namespace

// ctx.lists must be set, as it is dereferenced while the panes are built, and it must live as long
// as this screen, whose later operations use it again. The delegate is made before the two panes
// that share it, and places_ before the tree that starts from its places.
ExplorerScreen::ExplorerScreen(ExplorerContext ctx, QWidget* parent)
    : QWidget(parent), ctx_(std::move(ctx)), sort_(std::make_unique<SortState>()) {
  setObjectName("pnExplore");
  // A plain QWidget subclass paints a style sheet background only with this attribute.
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(kStyle);
  cellDelegate_ = new ThumbnailCellDelegate(ctx_.requestThumbnail, this, ctx_.thumbnailShown);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName("spExplore");
  split->setChildrenCollapsible(false);
  split->setHandleWidth(4);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(split);

  // Made before placesChanged is connected, because PlacesChanged starts its lookup on it.
  cardLookup_ = std::make_unique<RequestRunner>(QueuedDeliveryTo(this));
  places_ = new PlaceWatch(ctx_.places ? *ctx_.places : DesktopPlaceSetup(), this);
  stvLocal = new FolderTree(places_->Places(), split);
  connect(places_, &PlaceWatch::placesChanged, this, &ExplorerScreen::PlacesChanged);
  connect(stvLocal, &FolderTree::folderSettled, this, &ExplorerScreen::ShowFolder);

  auto* pnExMain = new QWidget(split);
  pnExMain->setObjectName("pnExMain");
  split->addWidget(stvLocal);
  split->addWidget(pnExMain);
  // A wider window gives its extra width to the photo side, while the tree keeps its starting
  // share of 230 out of 1000.
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  split->setSizes({230, 770});

  PhotoLists& lists = *ctx_.lists;
  folderList_ = new FolderListPane(&lists.FolderPhotos, cellDelegate_, pnExMain);
  PhotoListViews* folderViews = folderList_->Views();
  const std::vector<const QObject*> dragSources{folderViews->Icons(), folderViews->Report()};
  selectBox_ = new SelectBoxPane(&lists.SelectBox, cellDelegate_, dragSources, pnExMain);
  auto* right = new QVBoxLayout(pnExMain);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  right->addWidget(folderList_, 1);
  right->addWidget(selectBox_, 1);

  connect(folderViews, &PhotoListViews::doubleClicked, this, &ExplorerScreen::ActivateFolderItem);
  connect(folderViews, &PhotoListViews::returnPressed, this, &ExplorerScreen::ActivateFolderItem);
  // The handler dereferences the photo unchecked, so the signal must carry a record.
  connect(folderViews, &PhotoListViews::selectionMoved, this, [this](PhotoItem* photo) {
    emit statusTextChanged(QString::fromStdString(PhotoStatusText(*photo)));
  });
  connect(folderViews, &PhotoListViews::reportHeaderClicked, this, &ExplorerScreen::SortFolderList);
  connect(folderList_, &FolderListPane::addRequested, this, &ExplorerScreen::AddToSelectBox);
  PhotoListViews* selectViews = selectBox_->Views();
  connect(selectViews, &PhotoListViews::reportHeaderClicked, this, &ExplorerScreen::SortSelectBox);
  connect(selectBox_, &SelectBoxPane::addRequested, this, &ExplorerScreen::AddToSelectBox);
  connect(selectBox_, &SelectBoxPane::removeRequested, this, &ExplorerScreen::RemoveFromSelectBox);
  connect(selectBox_, &SelectBoxPane::emptyRequested, this, &ExplorerScreen::EmptySelectBox);
  connect(selectViews, &PhotoListViews::deletePressed, this, &ExplorerScreen::RemoveFromSelectBox);
  connect(selectBox_, &SelectBoxPane::orderRequested, this, &ExplorerScreen::orderRequested);
  for (PhotoListViews* views : {folderViews, selectViews})
    connect(views, &PhotoListViews::fileOpenFailed, this, &ExplorerScreen::ShowFileError);

  // F5 lists the folder again while this screen shows, wherever the focus is in the window;
  // the modifiers do not matter.
  auto* reload = new QShortcut(this);
  // A key sequence matches its modifiers exactly: plain F5 does not fire with Shift, Ctrl or Alt
  // held, so each of those is listed too.
  reload->setKeys({QKeySequence(Qt::Key_F5), QKeySequence(Qt::SHIFT | Qt::Key_F5),
                   QKeySequence(Qt::CTRL | Qt::Key_F5), QKeySequence(Qt::ALT | Qt::Key_F5)});
  reload->setContext(Qt::WindowShortcut);
  connect(reload, &QShortcut::activated, this, &ExplorerScreen::ShowFolder);
}

// Defined here because the header only declares SortState, and unique_ptr needs the complete type
// to delete it.
ExplorerScreen::~ExplorerScreen() = default;

// ---- folders

void ExplorerScreen::ShowFolder() {
  const std::string path = stvLocal->CurrentPathBytes();
  if (path.empty()) return;  // no node selected: nothing to show
  ShowFolderForPath(path);
}

// Shows the folder directly instead of waiting for the tree's folderSettled signal.
void ExplorerScreen::ShowFolderPath(const QString& dir) {
  stvLocal->SelectFolder(dir);
  ShowFolderForPath(QFile::encodeName(dir).toStdString());
}

void ExplorerScreen::ShowFolderForPath(const std::string& nodePathBytes) {
  // Returning here leaves the rows, the current folder and the status text as they were.
  if (ctx_.startupDone && !ctx_.startupDone()) return;
  PhotoLists& lists = *ctx_.lists;
  PhotoListViews* views = folderList_->Views();
  // The views forget their rows before the list is emptied under them.
  views->ForgetRows();
  // Keeps the icon view from painting while the list behind it is refilled; updates must be turned
  // on again afterwards.
  views->Icons()->setUpdatesEnabled(false);
  const std::string status =
      ShowFolderContents(lists, nodePathBytes, currentFolderBytes_, ctx_.closing);
  // currentFolder_ is the text form of currentFolderBytes_, so it is taken after the call and the
  // two change together.
  currentFolder_ = QString::fromStdString(currentFolderBytes_);
  views->Icons()->setUpdatesEnabled(true);
  views->ResetCount();
  views->Icons()->scrollToTop();
  emit statusTextChanged(QString::fromStdString(status));
}

// Without an asker the message is dropped.
void ExplorerScreen::ShowFileError(const QString& message) {
  // The application's general error display: its title as caption, the error's own text.
  if (ctx_.asker == nullptr) return;
  ctx_.asker->Ask("Brimvale Image Printing", message.toStdString(), MessageIcon::Error,
                  MessageButtons::Ok);
}

void ExplorerScreen::ActivateFolderItem() {
  const std::vector<std::size_t> rows = folderList_->Views()->SelectedRows();
  // Only the front row is activated, even when several are selected. The bound keeps the emitted
  // position valid: with 4 photos, row 4 is rejected.
  if (rows.empty() || rows.front() >= ctx_.lists->FolderPhotos.size()) return;
  emit photoActivatedAt(static_cast<int>(rows.front()));
}

// ---- places

const std::vector<Place>& ExplorerScreen::Places() const { return places_->Places(); }

// Removals are handled before arrivals, so a volume found in both groups ends with its photos
// marked as back. The tree gets the new places first, before a folder on a removed volume is
// cleared from the list.
void ExplorerScreen::PlacesChanged(const std::vector<Place>& before) {
  const VolumeChanges changes = CompareVolumes(before, places_->Places());
  stvLocal->SetPlaces(places_->Places());
  bool marks = false;
  for (const Place& gone : changes.removed) {
    // The call stands left of || so that it runs for each volume; with marks first, a true from
    // one volume would skip the marking of the next.
    marks = MarkVolumeGone(*ctx_.lists, gone.path) > 0 || marks;
    if (!currentFolderBytes_.empty() && IsWithin(currentFolderBytes_, gone.path))
      ShowVolumeGone(gone);
    if (!offeredCard_.empty() && IsWithin(offeredCard_, gone.path)) WithdrawCardOffer();
  }
  // The lookup runs after this function has moved on, so its lambda holds its own copy of these
  // paths rather than a reference.
  std::vector<std::string> came;
  for (const Place& volume : changes.added) {
    marks = MarkVolumeBack(*ctx_.lists, volume.path) > 0 || marks;
    came.push_back(volume.path);
  }
  // A phone's folders are read from the phone: off the window thread.
  if (!came.empty())
    cardLookup_->Run<std::string>(
        [came](const CancelToken&, const RequestRunner::Progress&) {
          // The first volume with a camera folder wins: if the first has none and the second has
          // one, the second's is returned. If none has one, the empty result makes OfferCard do
          // nothing.
          for (const std::string& volume : came)
            if (std::string dcim = DcimFolder(volume); !dcim.empty()) return dcim;
          return std::string();
        },
        [this](std::string dcim) { OfferCard(std::move(dcim)); });
  // One repaint and one signal cover all volumes of this change, and neither happens when no photo
  // was marked.
  if (marks) {
    selectBox_->Views()->Repaint();
    emit missingPhotosChanged();
  }
}

void ExplorerScreen::ShowVolumeGone(const Place& volume) {
  // The tree lost the folder with its volume; the list shows nothing rather than photos
  // that cannot be opened.
  ShowFolderForPath(std::string());
  // Sent after ShowFolderForPath, whose own status text would otherwise replace this message.
  emit statusTextChanged(QStringLiteral("장치가 분리되었습니다: ") +
                         QString::fromStdString(volume.label));
}

// Takes the lookup's answer, which can arrive after the volume has gone again. It is therefore
// checked against the places of this moment, not those that started the lookup.
void ExplorerScreen::OfferCard(std::string dcim) {
  const std::vector<Place>& now = places_->Places();
  const bool stillThere = std::any_of(now.begin(), now.end(), [&](const Place& p) {
    return IsVolume(p.kind) && IsWithin(dcim, p.path);
  });
  if (dcim.empty() || !stillThere) return;
  // Only one offer is held: a later card replaces an earlier one, with no false signal in between.
  offeredCard_ = std::move(dcim);
  emit cardOfferChanged(true);
}

// Both callers check that an offer exists, so false is not sent without one.
void ExplorerScreen::WithdrawCardOffer() {
  offeredCard_.clear();
  emit cardOfferChanged(false);
}

void ExplorerScreen::TakeCardOffer() {
  if (offeredCard_.empty()) return;
  const QString folder =
      QFile::decodeName(QByteArray::fromStdString(CameraPhotoFolder(offeredCard_)));
  // Comes after the folder is worked out, because it clears offeredCard_.
  WithdrawCardOffer();
  ShowFolderPath(folder);
  // Opens the node that ShowFolderPath has just made current.
  stvLocal->expand(stvLocal->currentIndex());
}

// ---- views

void ExplorerScreen::ShowReportView() { folderList_->ShowReport(true); }
void ExplorerScreen::ShowIconView() { folderList_->ShowReport(false); }
void ExplorerScreen::ShowSelectReportView() { selectBox_->ShowReport(true); }
void ExplorerScreen::ShowSelectIconView() { selectBox_->ShowReport(false); }

void ExplorerScreen::FocusFolderList() { folderList_->Views()->Visible()->setFocus(); }

void ExplorerScreen::SelectFolderRows(const std::vector<std::size_t>& positions) {
  folderList_->Views()->SelectRows(positions);
}

void ExplorerScreen::RepaintVisibleLists() {
  folderList_->Views()->Repaint();
  selectBox_->Views()->Repaint();
}

void ExplorerScreen::SortFolderList(int column) {
  // The brimvale:: prefix is needed: inside the class the bare name finds this member, which takes
  // only a column.
  folderList_->Views()->SortWith([&] { brimvale::SortFolderList(*ctx_.lists, *sort_, column); });
}

void ExplorerScreen::SortSelectBox(int column) {
  selectBox_->Views()->SortWith([&] { brimvale::SortSelectBox(*ctx_.lists, *sort_, column); });
}

// ---- selection box

void ExplorerScreen::SelectBoxChanged() {
  // The box has already changed by now, so the old rows are dropped before the new count is taken.
  selectBox_->Views()->ForgetRows();
  selectBox_->Views()->ResetCount();
}

void ExplorerScreen::AddToSelectBox() {
  const bool editor = ctx_.editorShowing && ctx_.editorShowing();
  // While the editor shows, the selection is not read, but the call below still runs with the flag
  // and an empty set of rows. It dereferences ctx_.asker, so adding needs one, unlike
  // ShowFileError.
  const std::vector<std::size_t> rows =
      editor ? std::vector<std::size_t>{} : folderList_->Views()->SelectedRows();
  brimvale::AddToSelectBox(*ctx_.lists, rows, editor, *ctx_.asker);
  selectBox_->Views()->ResetCount();
  // repaint() paints before it returns, where update() would wait for the event loop.
  selectBox_->Views()->Visible()->viewport()->repaint();
  folderList_->Views()->Repaint();
}

void ExplorerScreen::RemoveFromSelectBox() {
  // A false result leaves the views as they are, with their rows and selection.
  if (brimvale::RemoveFromSelectBox(*ctx_.lists, selectBox_->Views()->SelectedRows(), *ctx_.asker))
    selectBox_->Views()->ResetCount();
}

void ExplorerScreen::EmptySelectBox() {
  if (brimvale::EmptySelectBox(*ctx_.lists, *ctx_.asker)) {
    // Forgetting the rows is enough here, as an emptied box has no new count to take.
    selectBox_->Views()->ForgetRows();
    selectBox_->Views()->Repaint();
  }
}

}  // namespace brimvale
