/*
 * Builds the photo editing screen and carries events between its widgets, the EditorSession that
 * holds the picture and the EditorWorkflow that opens, steps through and saves photos. Button
 * clicks call the session or the workflow, and these answer through the std::function hooks set in
 * the constructor, which refresh the view, the strip and the status line or emit signals to the
 * window outside. OpenFolderAt starts the work and LeaveEditor ends it. fitZoom_ and shownSize_
 * record the last fit; the zoom handlers compare against them to decide when to refit and when the
 * navigator is needed.
 */
#include "client/editor/ui/editor_screen.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "client/editor/editor_status.h"
#include "client/editor/ui/editor_strip.h"
#include "client/editor/ui/editor_view.h"
#include "client/editor/ui/navigator_view.h"
#include "client/editor/ui/qt_editor_support.h"
#include "client/editor/ui/tool_pages.h"
#include "common/ui/queued_delivery.h"

namespace brimvale {

// Members are initialised in the order the header declares them, so ctx_ must stay ahead of
// session_, which reads the moved-in ctx_ and not the emptied parameter. The asker is dereferenced
// here and must not be null.
EditorScreen::EditorScreen(EditorContext ctx, QWidget* parent)
    : QWidget(parent),
      ctx_(std::move(ctx)),
      session_(ctx_.codec, ctx_.paintText),
      decoder_(QueuedDeliveryTo(this)) {
  setObjectName(QStringLiteral("pnEdit"));
  workflow_ = std::make_unique<EditorWorkflow>(session_, *ctx_.asker);
  workflow_->IsNt6 = ctx_.isNt6;

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The panel's handlers use workflow_, which already exists here, and its pages must exist before
  // the Wire functions and ShowPage below touch them.
  layout->addWidget(BuildToolPanel());
  auto* right = new QVBoxLayout;
  right->setSpacing(0);
  view_ = new EditorView(session_, this);
  strip_ = new EditorStrip(this);
  right->addWidget(view_, 1);
  right->addWidget(strip_);
  layout->addLayout(right, 1);

  navigator_ = new NavigatorWindow(this);
  navigator_->hide();
  pnAsk_ = new AskPanel(this);
  pnAsk_->hide();

  // The hooks are in place before any photo is opened, so the first OnOpened isn't missed. They
  // capture this, which ties them to the screen's lifetime.
  session_.onChanged = [this] { OnSessionChanged(); };
  workflow_->onOpened = [this] { OnOpened(); };
  workflow_->onLeavePhoto = [this] { HideNavigator(); };
  workflow_->remakeThumbnail = [this](PhotoItem& r) {
    // The hook is optional; calling an empty std::function would throw.
    if (ctx_.remakeThumbnail) ctx_.remakeThumbnail(r);
  };
  workflow_->onListChanged = [this] {
    if (PhotoItem* r = workflow_->Current()) emit photoSaved(r);
  };
  workflow_->onFileAdded = [this](const std::string& path) {
    emit fileAdded(QString::fromStdString(path));
  };
  workflow_->onError = [this](const std::string& error) {
    ctx_.asker->Ask(kEditorCaption, error, MessageIcon::Warning, MessageButtons::Ok);
  };

  connect(strip_, &EditorStrip::cellClicked, this,
          [this](int d, bool has) { workflow_->StepToPhoto(d, has); });
  connect(strip_->btnPre, &QPushButton::clicked, this, [this] { workflow_->StepPrevious(); });
  connect(strip_->btnNextEdit, &QPushButton::clicked, this, [this] { workflow_->StepNext(); });
  connect(view_, &EditorView::zoomedIn, this, &EditorScreen::OnZoomIn);
  connect(view_, &EditorView::zoomedOut, this, &EditorScreen::OnZoomOut);
  connect(view_, &EditorView::deletePressed, this, [this] { session_.RemoveSelectedObjects(); });
  connect(view_, &EditorView::imageSelectionChanged, this, &EditorScreen::UpdateRedEyePreview);
  WireAdjustPage();
  WireStampPages();
  WireDecoding();
  WireKeys();
  ShowPage(0);
}

// The members are destroyed after this body runs. With the hook cleared, a change in the session
// during that time can't call back into a screen that is half gone.
EditorScreen::~EditorScreen() { session_.onChanged = nullptr; }

QWidget* EditorScreen::BuildToolPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pnEditTools"));
  panel->setAttribute(Qt::WA_StyledBackground);
  panel->setFixedWidth(252);
  panel->setStyleSheet(
      EditorPanelStyle() +
      QStringLiteral(
          " #pnEditTools QCheckBox, #pnEditTools QRadioButton { color: rgb(230,230,230); }"));
  auto* v = new QVBoxLayout(panel);
  v->setContentsMargins(0, 0, 0, 8);
  v->setSpacing(0);
  auto* tabs = new QHBoxLayout;
  tabs->setSpacing(0);
  // Makes one tab button tied to a page index. The index must match the order in which the pages
  // are added to pcEdit_ below.
  const auto pageButton = [&](const QString& text, const QString& name, int page) {
    auto* b = new QPushButton(text, panel);
    b->setObjectName(name);
    b->setProperty("page", true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoDefault(true);
    connect(b, &QPushButton::clicked, this, [this, page] { ShowPage(page); });
    tabs->addWidget(b);
    return b;
  };
  // The object names don't follow the page order: btnEdit3 opens page 1 and btnEdit2 opens page 2.
  btnAdjustPage_ = pageButton(QStringLiteral("사진보정"), QStringLiteral("btnEdit1"), 0);
  btnDatePage_ = pageButton(QStringLiteral("날짜넣기"), QStringLiteral("btnEdit3"), 1);
  btnCaptionPage_ = pageButton(QStringLiteral("글씨·서명"), QStringLiteral("btnEdit2"), 2);
  v->addLayout(tabs);
  pcEdit_ = new QStackedWidget(panel);
  pcEdit_->setObjectName(QStringLiteral("pcEdit"));
  adjust_ = new AdjustPage(pcEdit_);
  date_ = new DatePage(pcEdit_);
  caption_ = new CaptionPage(pcEdit_);
  pcEdit_->addWidget(adjust_);
  pcEdit_->addWidget(date_);
  pcEdit_->addWidget(caption_);
  v->addWidget(pcEdit_, 1);

  auto* bottom = new QGridLayout;
  bottom->setContentsMargins(10, 0, 10, 0);
  bottom->setSpacing(6);
  auto* reset = MakeStepButton(QStringLiteral("초기화"), QStringLiteral("ImageButton19"), panel);
  auto* undo = MakeStepButton(QStringLiteral("되돌리기"), QStringLiteral("ImageButton20"), panel);
  auto* save = MakeStepButton(QStringLiteral("저장하기"), QStringLiteral("btnSave"), panel);
  save->setStyleSheet(
      QStringLiteral("QPushButton { background: rgb(34,139,207); font-weight: bold; }"
                     "QPushButton:hover { background: rgb(54,159,227); }"));
  cbSyn_ = new QCheckBox(QStringLiteral("원본파일보존"), panel);
  cbSyn_->setObjectName(QStringLiteral("cbSyn"));
  // Ticked before toggled is connected, so building the panel doesn't bring up the message about
  // the ORIGIN folder.
  cbSyn_->setChecked(true);
  bottom->addWidget(reset, 0, 0);
  bottom->addWidget(undo, 0, 1);
  bottom->addWidget(cbSyn_, 1, 0);
  bottom->addWidget(save, 1, 1);
  v->addLayout(bottom);
  QWidget::setTabOrder(undo, cbSyn_);  // row by row, as they are laid out
  QWidget::setTabOrder(cbSyn_, save);
  btnUndo_ = undo;
  btnSave_ = save;

  connect(reset, &QPushButton::clicked, this, [this] { workflow_->ResetPhoto(); });
  connect(undo, &QPushButton::clicked, this, [this] { workflow_->UndoStep(); });
  connect(save, &QPushButton::clicked, this, [this] { workflow_->SaveEdits(true); });
  // The message appears only when the box is ticked again; clearing it just tells the workflow.
  connect(cbSyn_, &QCheckBox::toggled, this, [this](bool on) {
    workflow_->KeepOriginal = on;
    if (on)
      ctx_.asker->Ask("사진편집",
                      "원본파일은 선택된 사진이 저장된 폴더 아래 \"ORIGIN\"폴더에 "
                      "저장됩니다.(편집시 자동생성)",
                      MessageIcon::Information, MessageButtons::Ok);
  });
  return panel;
}

// Takes 0 for adjusting, 1 for dates and 2 for captions. The shown page's button is disabled,
// which both marks it as chosen in the style sheet and stops a second click. The two stamp pages
// apply their style each time they are shown.
void EditorScreen::ShowPage(int page) {
  pcEdit_->setCurrentIndex(page);
  btnAdjustPage_->setEnabled(page != 0);
  btnDatePage_->setEnabled(page != 1);
  btnCaptionPage_->setEnabled(page != 2);
  if (page == 2) ApplyCaptionStyle();
  if (page == 1) ApplyDateStyle(false);
}

void EditorScreen::WireAdjustPage() {
  AdjustPage* a = adjust_;
  // Connects a button to a session step and then redraws the red-eye preview, since the step may
  // have changed the pixels under the selection. The step is captured by value because the
  // parameter is gone by the time of the click.
  const auto on = [this](QPushButton* b, std::function<void()> step) {
    connect(b, &QPushButton::clicked, this, [this, step] {
      step();
      UpdateRedEyePreview();
    });
  };
  // The sign carries the direction: left passes 90 and right -90.
  on(a->rotateLeft, [this] { session_.Rotate(90); });
  on(a->rotateRight, [this] { session_.Rotate(-90); });
  on(a->rotate180, [this] { session_.Rotate(-180); });
  on(a->flipH, [this] { session_.FlipH(); });
  on(a->flipV, [this] { session_.FlipV(); });
  on(a->colourReset, [this] { session_.ColourReset(); });
  on(a->grey, [this] { session_.ApplyColourPreset(ColourPreset::kGrey); });
  on(a->green, [this] { session_.ApplyColourPreset(ColourPreset::kGreen); });
  on(a->blue, [this] { session_.ApplyColourPreset(ColourPreset::kBlue); });
  on(a->sepia, [this] { session_.ApplyColourPreset(ColourPreset::kSepia); });
  on(a->brighter, [this] { session_.Brighter(); });
  on(a->darker, [this] { session_.Darker(); });
  on(a->sharper, [this] { session_.Sharper(); });
  on(a->softer, [this] { session_.Softer(); });
  on(a->warmer, [this] { session_.Warmer(); });
  on(a->cooler, [this] { session_.Cooler(); });
  on(a->btnRedeye, [this] { session_.RedEye(); });
  // Ticking the box lets the mouse select an area of the picture; clearing it drops the selection
  // and the preview made from it.
  connect(a->rbRedEye, &QCheckBox::toggled, this, [this](bool checked) {
    if (checked) {
      session_.SetCurrentLayer(0);
      view_->SetMouseMode(EditorView::MouseMode::Selection);
    } else {
      view_->ClearImageSelection();
      adjust_->invRedeye->clear();
    }
  });
}

// Shows the selected area enlarged or reduced to fit the preview label with its proportions kept.
// It does nothing unless the box is ticked and the adjust page is showing; with no selection the
// label is emptied.
void EditorScreen::UpdateRedEyePreview() {
  if (!adjust_->rbRedEye->isChecked() || pcEdit_->currentIndex() != 0) return;
  const QImage area = view_->SelectionPicture();
  if (area.isNull()) {
    adjust_->invRedeye->clear();
    return;
  }
  adjust_->invRedeye->setPixmap(QPixmap::fromImage(
      area.scaled(adjust_->invRedeye->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// The list is set before EnterEditor because k is an index into it.
void EditorScreen::OpenFolderAt(const PhotoList* photos, int k) {
  ShowPage(0);
  workflow_->SetPhotos(photos);
  workflow_->EnterEditor(k);
}

// Only a failed save keeps the user here. Every other outcome, including one where nothing was
// written, hides the navigator and emits leftEditor.
bool EditorScreen::LeaveEditor() {
  if (workflow_->SaveEdits(true) == SaveOutcome::kFailed) return false;
  HideNavigator();
  emit leftEditor();
  return true;
}

// The middle cell is drawn from the picture in the session, so it shows edits that aren't saved
// yet.
void EditorScreen::RefreshStrip() {
  strip_->ShowAround(workflow_->Photos(), workflow_->EditorIndex, MiddleCellPicture());
}

// At ratio 1 a 4000 x 3000 photo goes to 400 x 300 and then to 100 x 75; at ratio 2 the steps are
// 800 x 600 and 200 x 150. With no photo the result is a null image.
QImage EditorScreen::MiddleCellPicture() const {
  const Image& photo = session_.Photo();
  if (photo.Empty()) return {};
  // A quick reduction first keeps this cheap on large photos; the cell's pixels are counted
  // at the screen's pixel ratio, so a scaled screen shows it sharp.
  const qreal ratio = std::max<qreal>(1.0, devicePixelRatioF());
  // WrapImage takes a non-const Image, hence the cast; the wrapped picture is only read. The
  // scaling leaves the result with pixels of its own, so it doesn't depend on the photo
  // afterwards.
  const QImage whole = WrapImage(const_cast<Image&>(photo));
  return whole.scaled(QSize(400, 300) * ratio, Qt::KeepAspectRatio, Qt::FastTransformation)
      .scaled(QSize(100, 75) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Resets the screen for a newly opened photo. The red-eye tool goes off first, then the view takes
// in the new picture, and only then is it fitted. The zoom and size of that fit are stored as the
// reference for later zooming and for OnSessionChanged.
void EditorScreen::OnOpened() {
  RefreshStrip();
  // The fit needs the view's size after the screen switch: the layouts settle first.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  adjust_->rbRedEye->setChecked(false);
  // Cleared here as well because toggled fires only when the box really changes.
  adjust_->invRedeye->clear();
  view_->SetMouseMode(EditorView::MouseMode::None);
  view_->Refresh();
  view_->Fit();
  fitZoom_ = view_->Zoom();
  shownSize_ = QSize(session_.Photo().width, session_.Photo().height);
  TellStatus();
}

// Refits only when the width or height differs. Turning 4000 x 3000 by 90 degrees gives 3000 x
// 4000 and a new fit; a colour step, a flip or a half turn keeps the zoom as it is.
void EditorScreen::OnSessionChanged() {
  view_->Refresh();
  if (QSize(session_.Photo().width, session_.Photo().height) != shownSize_) RefitForNewSize();
}

void EditorScreen::RefitForNewSize() {
  shownSize_ = QSize(session_.Photo().width, session_.Photo().height);
  // The zoom counts as the user's own when it differs from the last fit by more than rounding
  // error. Both values have to be read before Fit replaces them.
  const bool userZoom = std::abs(view_->Zoom() - fitZoom_) > fitZoom_ * 1e-9;
  const double chosen = view_->Zoom();
  view_->Fit();
  fitZoom_ = view_->Zoom();
  // With a fit of 0.25 and a chosen zoom of 1.0, the turned picture may fit at 0.19 but is shown
  // at 1.0 again, centred. If the chosen zoom is no larger than the new fit, the whole picture is
  // visible and the navigator has no use.
  if (userZoom) {
    view_->SetZoom(chosen);
    view_->CentreOn(QPointF(shownSize_.width() / 2.0, shownSize_.height() / 2.0));
    if (view_->Zoom() <= fitZoom_ * (1 + 1e-9)) HideNavigator();
  }
  TellStatus();
}

// Uses the session's size and not the file's, so the line follows turns made since opening.
// Without a current photo or a loaded picture the old text stays.
void EditorScreen::TellStatus() {
  const PhotoItem* r = workflow_->Current();
  if (!r || session_.Photo().Empty()) return;
  emit statusTextChanged(QString::fromStdString(
      EditorStatusText(*r, session_.Photo().width, session_.Photo().height)));
}

// Brings a just added text object into view, since its corner may lie outside the visible part
// when zoomed in. A handle the session doesn't know is ignored.
void EditorScreen::ShowNewObject(int handle) {
  if (const TextObject* o = session_.FindObject(handle))
    view_->ShowPhotoArea(QRectF(o->box.left, o->box.top, o->box.width, o->box.height));
}

// The navigator appears once the zoom passes the fit, as only then is part of the photo out of
// sight. The factor 1 + 1e-9 keeps rounding from counting as a zoom. It is linked and placed
// before it is shown, so it doesn't appear empty or jump.
void EditorScreen::OnZoomIn(double zoom) {
  if (zoom > fitZoom_ * (1 + 1e-9) && !navigator_->isVisible()) {
    navigator_->View()->Link(view_);
    PlaceNavigator();
    navigator_->show();
  }
  // Focus returns to the view so that its keys go on working after the navigator window opens.
  view_->setFocus();
}

void EditorScreen::OnZoomOut(double zoom) {
  if (zoom <= fitZoom_ * (1 + 1e-9)) HideNavigator();  // in and out again lands on the fit
  view_->setFocus();
}

// Unlinked from the view as well as hidden; OnZoomIn links it again before the next showing.
// Calling this while it is already hidden does no harm.
void EditorScreen::HideNavigator() {
  navigator_->View()->Link(nullptr);
  navigator_->hide();
}

void EditorScreen::PlaceNavigator() {
  // Bottom-right corner of the editor view, clear of the strip.
  const QPoint corner = view_->mapToGlobal(QPoint(view_->width(), view_->height()));
  // Global coordinates, because the navigator is placed on the screen and not inside the view.
  // With the view's corner at (1400, 900) and a 200 x 150 navigator, it goes to (1195, 745).
  navigator_->move(corner.x() - navigator_->width() - 5, corner.y() - navigator_->height() - 5);
}

void EditorScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // 260 leaves 8 pixels beside the 252-wide tool panel. The panel ends 140 above the bottom: at
  // height 700 a 200-high panel sits at 360. On a very low window it stops at the top edge.
  pnAsk_->move(260, std::max(0, height() - pnAsk_->height() - 140));
  if (navigator_->isVisible()) PlaceNavigator();
}

// Covers moves of this widget within its parent. Moving the whole window sends no event here,
// which is why PlaceNavigator is public.
void EditorScreen::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (navigator_->isVisible()) PlaceNavigator();
}

}  // namespace brimvale
