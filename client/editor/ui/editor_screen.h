#pragma once
// The editor screen (pnEdit): the tool pages on the left, the editor view with the strip
// below it, and the navigator window. The main window shows it instead of the explorer and
// talks to it through OpenFolderAt, LeaveEditor and the two signals.
#include <QDate>
#include <QImage>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>
#include <functional>
#include <memory>

#include "client/editor/editor_session.h"
#include "client/editor/editor_workflow.h"
#include "client/editor/gui/qt_text_painter.h"
#include "client/editor/photo_file.h"
#include "client/editor/stamp_batch.h"
#include "client/order/photo_lists.h"
#include "common/message_asker.h"
#include "common/request_runner.h"

class QCheckBox;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace brimvale {

class AdjustPage;
class AskPanel;
class CaptionPage;
class DatePage;
class EditorStrip;
class EditorView;
class NavigatorWindow;

struct EditorContext {
  MessageAsker* asker = nullptr;                    // every box of the editor
  std::function<void(PhotoItem&)> remakeThumbnail;  // MakeThumbnail with the size table
  std::function<void()> showBusy, hideBusy;         // the busy display around long work
  std::function<void()> blockInput;                 // the window takes no input (hideBusy lifts it)
  std::function<QString()> chooseSignatureFile;     // the picture-open dialog (tests replace it)
  TextPainter paintText = QtTextPainter();          // the stamps' text (burn-in and batches)
  OtherImageCodec codec;                            // photos neither JPEG nor BMP (none: refused)
  bool isNt6 = false;
};

class EditorScreen : public QWidget {
  Q_OBJECT

 public:
  explicit EditorScreen(EditorContext ctx, QWidget* parent = nullptr);
  ~EditorScreen() override;

  // EnterEditor: the folder's photo list (which must outlive the editor's use) at index k.
  void OpenFolderAt(const PhotoList* photos, int k);
  // Leaving through the return button: offers to save (and reopens) before the switch. False,
  // staying in the editor with the edits, when the save failed.
  bool LeaveEditor();

  EditorWorkflow& Workflow() { return *workflow_; }
  EditorSession& Session() { return session_; }
  EditorView* View() const { return view_; }
  NavigatorWindow* Navigator() const { return navigator_; }
  double FitZoom() const { return fitZoom_; }
  void ShowPage(int page);
  // Shows the strip's thumbnails again (after the loader remade some: MsgListsChanged).
  void RefreshStrip();
  // Keeps the navigator beside the view; the main window calls it when it moves.
  void PlaceNavigator();

  // Stamps, also for the tests.
  void InsertCaption();
  void InsertDate();
  void AttachSignature();
  void CaptionAll();
  void DateAll();

 signals:
  void photoSaved(brimvale::PhotoItem* item);   // the folder list remakes that cell
  void leftEditor();                            // the frame switches back to the explorer
  void fileAdded(const QString& path);          // an edit saved beside its photo (not a JPEG)
  void statusTextChanged(const QString& text);  // the status line: the photo as it would save

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  QWidget* BuildToolPanel();
  // The keys: save, undo, the previous and next photo, zoom, Escape out of a panel.
  void WireKeys();
  void WireAdjustPage();
  void WireStampPages();
  void WireDecoding();
  void OnDecoding(bool busy);
  void OnOpened();
  void OnSessionChanged();
  // After a step that changed the picture's size: fits it again, keeping a zoom the user chose.
  void RefitForNewSize();
  void TellStatus();
  void ShowNewObject(int handle);
  void OnZoomIn(double zoom);
  void OnZoomOut(double zoom);
  void HideNavigator();
  QImage MiddleCellPicture() const;
  void UpdateRedEyePreview();
  void ApplyCaptionStyle();
  void ApplyDateStyle(bool onlyDateObject);
  int SkipIndexForBatch() const;
  BatchHooks HooksForBatch();
  // Runs the batch one photo per turn of the event loop, with its progress showing.
  void RunBatch(StampBatch batch);
  void StepBatch();

  EditorContext ctx_;
  EditorSession session_;
  std::unique_ptr<EditorWorkflow> workflow_;
  EditorView* view_ = nullptr;
  EditorStrip* strip_ = nullptr;
  NavigatorWindow* navigator_ = nullptr;
  QStackedWidget* pcEdit_ = nullptr;
  QPushButton* btnAdjustPage_ = nullptr;
  QPushButton* btnCaptionPage_ = nullptr;
  QPushButton* btnDatePage_ = nullptr;
  QCheckBox* cbSyn_ = nullptr;
  QPushButton* btnUndo_ = nullptr;
  QPushButton* btnSave_ = nullptr;
  AdjustPage* adjust_ = nullptr;
  DatePage* date_ = nullptr;
  CaptionPage* caption_ = nullptr;
  AskPanel* pnAsk_ = nullptr;
  double fitZoom_ = 1.0;
  QSize shownSize_;  // the picture size the view was last fitted for

  FontSpec captionFont_;
  Rgb captionColour_;
  FontSpec dateFont_;
  Rgb dateColour_;

  std::unique_ptr<StampBatch> batch_;  // while a batch runs
  QPointer<QProgressDialog> batchProgress_;
  PhotoItem* batchWroteOpenPhoto_ = nullptr;  // the batch wrote the photo open in the editor

  QTimer* busyDelay_ = nullptr;  // a quick read shows no wait picture
  bool busyShown_ = false;
  // Reads photos off the window thread; last, so that it ends first.
  RequestRunner decoder_;
};

}  // namespace brimvale
