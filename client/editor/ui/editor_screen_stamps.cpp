// The editor screen's date and caption pages: fonts, colours, the stamps, the signature and
// the two folder batches.
#include <QColorDialog>
#include <QFileDialog>
#include <QProgressDialog>
#include <QTimer>

#include "client/editor/photo_file.h"
#include "client/editor/stamp_batch.h"
#include "client/editor/ui/editor_screen.h"
#include "client/editor/ui/editor_view.h"
#include "client/editor/ui/tool_pages.h"

namespace brimvale {
namespace {

// Gives an empty string when the dialog is cancelled or returns no file, and the caller then
// leaves the path field as it was.
QString ChooseSignatureWithDialog(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("브림베일 사진인화 - 서명파일선택"));
  dialog.setNameFilter(
      QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp);;GIF Image (*.gif);;JPEG Image File (*.jpg);;"
                     "JPEG Image File (*.jpeg);;Bitmaps (*.bmp)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setSizeGripEnabled(true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

// The font comes in by value, so only the name differs in the result; size, bold and italic carry
// over from the font passed in.
FontSpec WithName(FontSpec font, const QString& name) {
  font.name = name.toStdString();
  return font;
}

}  // namespace

// Each style control first writes its choice into captionFont_, captionColour_, dateFont_ or
// dateColour_ or leaves it in its combo box, and an Apply method then reads it from there. The
// combo boxes are wired to currentTextChanged, so a change made by code after this call applies
// the style just as a user's choice does.
void EditorScreen::WireStampPages() {
  CaptionPage* c = caption_;
  DatePage* d = date_;
  connect(c->cbFonts, &QComboBox::currentTextChanged, this, [this] { ApplyCaptionStyle(); });
  connect(c->cbFontSize, &QComboBox::currentTextChanged, this, [this] { ApplyCaptionStyle(); });
  connect(c->bold, &QPushButton::clicked, this, [this] {
    captionFont_.bold = true;  // never taken back within the run
    ApplyCaptionStyle();
  });
  connect(c->italic, &QPushButton::clicked, this, [this] {
    captionFont_.italic = true;
    ApplyCaptionStyle();
  });
  connect(c->palette, &ColourPalette::colourPicked, this, [this](QColor colour) {
    captionColour_ = ToRgb(colour);
    ApplyCaptionStyle();
  });
  connect(c->lbOtherCaptionColours, &LinkLabel::clicked, this, [this] {
    const QColor colour = QColorDialog::getColor(ToQColor(captionColour_), this);
    // A cancelled colour dialog returns an invalid colour; leaving here keeps the colour in force.
    if (!colour.isValid()) return;
    captionColour_ = ToRgb(colour);
    caption_->palette->SetCurrent(colour);
    ApplyCaptionStyle();
  });
  connect(c->insertCaption, &QPushButton::clicked, this, &EditorScreen::InsertCaption);
  connect(c->removeSelected, &QPushButton::clicked, this, [this] {
    session_.SetCurrentLayer(0);
    session_.RemoveSelectedObjects();
  });
  connect(c->btnSelPhoto, &QPushButton::clicked, this, [this] {
    // A chooser supplied through ctx_ takes the place of the dialog. The path only goes into the
    // text field; the picture is read later, by AttachSignature.
    const QString path =
        ctx_.chooseSignatureFile ? ctx_.chooseSignatureFile() : ChooseSignatureWithDialog(this);
    if (!path.isEmpty()) caption_->edtSelPhoto->setText(path);
  });
  connect(c->attachSignature, &QPushButton::clicked, this, &EditorScreen::AttachSignature);
  connect(c->captionAll, &QPushButton::clicked, this, &EditorScreen::CaptionAll);

  connect(d->cbFonts2, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    dateFont_.name = name.toStdString();
    if (!session_.SelectedObjects().empty())
      session_.RestyleObject(session_.SelectedObjects().front(), dateFont_, dateColour_);
  });
  connect(d->cbFontSize2, &QComboBox::currentTextChanged, this, [this] { ApplyDateStyle(true); });
  connect(d->palette, &ColourPalette::colourPicked, this, [this](QColor colour) {
    dateColour_ = ToRgb(colour);
    ApplyDateStyle(true);
  });
  connect(d->lbOtherDateColours, &LinkLabel::clicked, this, [this] {
    const QColor colour = QColorDialog::getColor(ToQColor(dateColour_), this);
    if (!colour.isValid()) return;
    dateColour_ = ToRgb(colour);
    date_->palette->SetCurrent(colour);
    ApplyDateStyle(true);
  });
  connect(d->rbSelect, &QRadioButton::clicked, d->calDate, &QWidget::show);
  connect(d->insertDate, &QPushButton::clicked, this, &EditorScreen::InsertDate);
  connect(d->askAll, &QPushButton::clicked, this, [this] {
    pnAsk_->show();
    pnAsk_->raise();
  });
  connect(pnAsk_->close, &QPushButton::clicked, pnAsk_, &QWidget::hide);
  // The folder panel has no calendar of its own here: its option opens the one on the date page.
  connect(pnAsk_->RbRadioButton4, &QRadioButton::clicked, d->calDate, &QWidget::show);
  connect(pnAsk_->apply, &QPushButton::clicked, this, &EditorScreen::DateAll);
}

// Reads the caption controls into captionFont_, then restyles the first selected object, if there
// is one. With nothing selected, the style just waits for the next caption. The size is worked out
// from the open photo's width, so it must be read again once another photo is open; InsertCaption
// and CaptionAll therefore call this first.
void EditorScreen::ApplyCaptionStyle() {
  captionFont_ = WithName(captionFont_, caption_->cbFonts->currentText());
  captionFont_.size =
      StampFontSize(session_.Photo().width, caption_->cbFontSize->currentText().toInt());
  const std::vector<int> selected = session_.SelectedObjects();
  if (!selected.empty()) session_.RestyleObject(selected.front(), captionFont_, captionColour_);
}

// With false, only dateFont_ is brought up to date and no object changes, which is what the insert
// and the batch need. With true, the date object is restyled as well, provided something is
// selected. It is recognised by its text being equal to DateText, not by its handle.
void EditorScreen::ApplyDateStyle(bool onlyDateObject) {
  dateFont_ = WithName(dateFont_, date_->cbFonts2->currentText());
  dateFont_.size = StampFontSize(session_.Photo().width, date_->cbFontSize2->currentText().toInt());
  if (!onlyDateObject || session_.SelectedObjects().empty()) return;
  for (const TextObject& o : session_.Objects())  // handle order
    if (o.text == workflow_->DateText) {
      session_.RestyleObject(o.handle, dateFont_, dateColour_);
      // Only the first match is restyled. Leaving at once also means the loop does not go on over
      // a list that the call may have changed.
      break;
    }
}

// The style is read from the controls first, so the caption looks as they show even if none was
// touched since the photo was opened. When the workflow refuses the insert, the mouse mode and the
// selection stay as they were.
void EditorScreen::InsertCaption() {
  ApplyCaptionStyle();
  if (workflow_->InsertCaption(caption_->edtText->text().toStdString(), captionFont_,
                               captionColour_, caption_->cbFontSize->currentText().toInt())) {
    // This has to come before SelectObject: the view makes its text items selectable only in
    // Objects mode, and an item that is not selectable ignores the request. The new object is
    // taken from the back of the session's list.
    view_->SetMouseMode(EditorView::MouseMode::Objects);
    ShowNewObject(session_.Objects().back().handle);
    view_->SelectObject(session_.Objects().back().handle);
  }
}

// Passes false to ApplyDateStyle so that a date already on the photo keeps its look. The
// calendar's date is handed over along with the state of rbRealDate, and the workflow gets both.
void EditorScreen::InsertDate() {
  ApplyDateStyle(false);
  const std::string picked =
      date_->calDate->selectedDate().toString(QStringLiteral("yyyy.MM.dd")).toStdString();
  if (workflow_->InsertDate(date_->rbRealDate->isChecked(), picked, dateFont_, dateColour_,
                            date_->cbFontSize2->currentText().toInt())) {
    view_->SetMouseMode(EditorView::MouseMode::Objects);
    ShowNewObject(session_.Objects().back().handle);
    view_->SelectObject(session_.Objects().back().handle);
  }
}

void EditorScreen::AttachSignature() {
  // With no path yet, the press opens the file choice instead and ends there. The chosen path only
  // fills the field, so a second press is needed to attach the picture.
  if (caption_->edtSelPhoto->text().isEmpty()) {
    caption_->btnSelPhoto->click();
    return;
  }
  Image picture;
  std::string error;
  // A picture that cannot be read is reported, and the session keeps the signature it had.
  if (!LoadEditorImage(caption_->edtSelPhoto->text().toStdString(), picture, &error,
                       session_.Codec())) {
    ctx_.asker->Ask(kEditorCaption, error, MessageIcon::Warning, MessageButtons::Ok);
    return;
  }
  session_.AttachSignature(std::move(picture));
  // In this mode a left drag that starts on the signature moves it.
  view_->SetMouseMode(EditorView::MouseMode::MoveLayers);
}

// An open photo with unsaved edits is named by its index, for example 3; otherwise the result is
// -1, which is no position in the list.
int EditorScreen::SkipIndexForBatch() const {
  return session_.EditorModified ? workflow_->EditorIndex : -1;
}

// The hooks hold this and look up batchProgress_ when they are called. They can therefore be built
// before RunBatch creates the progress dialog.
BatchHooks EditorScreen::HooksForBatch() {
  BatchHooks hooks;
  hooks.progress = [this](int done, int) {
    if (batchProgress_) batchProgress_->setValue(done);
  };
  hooks.remakeThumbnail = [this](PhotoItem& r) {
    if (ctx_.remakeThumbnail) ctx_.remakeThumbnail(r);
    emit photoSaved(&r);
    // Records are compared by address. The open photo is only noted here, so that StepBatch can
    // reload or warn once, after the last step.
    if (&r == workflow_->Current()) batchWroteOpenPhoto_ = &r;  // dealt with at the end
  };
  hooks.codec = session_.Codec();
  hooks.keepOriginal = workflow_->KeepOriginal && !workflow_->IsNt6;
  return hooks;
}

// Takes ownership of the batch and returns before any photo is done; the work runs in StepBatch
// from zero-length timers. A batch passed in while another is running is dropped.
void EditorScreen::RunBatch(StampBatch batch) {
  if (batch_) return;  // one batch at a time
  batch_ = std::make_unique<StampBatch>(std::move(batch));
  batchWroteOpenPhoto_ = nullptr;
  if (ctx_.showBusy) ctx_.showBusy();
  // The maximum is kept at 1 or more because a range of 0 to 0 would show an endless busy bar. The
  // null button text leaves out the cancel button.
  batchProgress_ = new QProgressDialog(QStringLiteral("사진에 적용하는 중입니다..."), QString(), 0,
                                       std::max(1, workflow_->PhotoCount()), this);
  batchProgress_->setWindowTitle(QStringLiteral("글씨입력"));
  // Events are handled between steps, so the modality is what keeps input from the editor's window
  // while the dialog is up.
  batchProgress_->setWindowModality(Qt::WindowModal);
  batchProgress_->setMinimumDuration(300);
  QTimer::singleShot(0, this, &EditorScreen::StepBatch);
}

void EditorScreen::StepBatch() {
  // A timer that fires with no batch in hand does nothing.
  if (!batch_) return;
  batch_->Step();
  if (!batch_->Done()) {
    // The window repaints and answers between two photos.
    QTimer::singleShot(0, this, &EditorScreen::StepBatch);
    return;
  }
  // The result is copied out because the next line destroys the batch that holds it. With batch_
  // empty before the messages below open, a new batch can be accepted again.
  const BatchResult result = batch_->Result();
  batch_.reset();
  if (batchProgress_) {
    batchProgress_->reset();
    batchProgress_->deleteLater();
  }
  if (ctx_.hideBusy) ctx_.hideBusy();
  if (!result.failed.empty()) {
    std::string text = "다음 사진은 저장하지 못했습니다.";
    for (const std::string& f : result.failed) text += "\n" + f;
    ctx_.asker->Ask("글씨입력", text, MessageIcon::Warning, MessageButtons::Ok);
  }
  if (!result.leftOut.empty()) {
    std::string text = "다음 사진에는 적용하지 않았습니다.";
    for (const std::string& f : result.leftOut) text += "\n" + f;
    ctx_.asker->Ask("글씨입력", text, MessageIcon::Information, MessageButtons::Ok);
  }
  if (!result.savedBeside.empty()) {
    std::string text =
        "JPEG가 아닌 원본 사진은 그대로 두고, 글씨를 넣은 사진을 옆에 새 파일로 "
        "저장했습니다.";
    for (const std::string& path : result.savedBeside) {
      // Only the file name is listed: for "a/b/c.jpg" the last slash is at 3, so the text starts
      // at 4 with "c.jpg". Without a slash, npos + 1 wraps to 0 and the whole path is shown. The
      // signal below still carries the full path.
      text += "\n" + path.substr(path.rfind('/') + 1);
      emit fileAdded(QString::fromStdString(path));
    }
    ctx_.asker->Ask("글씨입력", text, MessageIcon::Information, MessageButtons::Ok);
  }
  // The open photo had no unsaved change when the batch began; edits may have come since.
  if (batchWroteOpenPhoto_ &&
      workflow_->PhotoRewritten(*batchWroteOpenPhoto_) == RewrittenPhoto::kEditsWouldReplace)
    ctx_.asker->Ask("글씨입력", kTextStampUnderEdits, MessageIcon::Warning, MessageButtons::Ok);
  batchWroteOpenPhoto_ = nullptr;
  TellStatus();  // the open photo's file may have a new size
}

// Cancel is the default button because the batch saves straight into the folder's photos.
void EditorScreen::CaptionAll() {
  if (ctx_.asker->Ask("글씨입력",
                      "폴더에 모든 이미지에 적용하시겠습니까? 전체적용은 적용시 바로 저장됩니다.",
                      MessageIcon::Question, MessageButtons::OkCancelDefaultCancel) != kResultOk)
    return;
  if (!workflow_->Photos()) return;
  ApplyCaptionStyle();
  const std::string text = caption_->edtText->text().toStdString();
  // The style carries the font sized for the open photo and also the plain number from the size
  // box.
  const StampStyle style{captionFont_, captionColour_, caption_->cbFontSize->currentText().toInt(),
                         ctx_.paintText};
  RunBatch(CaptionBatch(*workflow_->Photos(), SkipIndexForBatch(), text, style, HooksForBatch()));
}

// Every way out hides the question panel, also a refusal or an error.
void EditorScreen::DateAll() {
  if (ctx_.asker->Ask("글씨입력",
                      "이폴더에 모든 이미지에 적용하시겠습니까? 전체적용은 적용시 바로 저장됩니다.",
                      MessageIcon::Question, MessageButtons::OkCancelDefaultCancel) != kResultOk) {
    pnAsk_->hide();
    return;
  }
  PhotoItem* current = workflow_->Current();
  if (!workflow_->Photos() || !current) {
    pnAsk_->hide();
    return;
  }
  std::string shared, error;
  // The open photo's date text is needed even when each photo is to get its own; if it cannot be
  // had, nothing is stamped.
  if (!PhotoDateText(*current, shared, &error)) {
    ctx_.asker->Ask("날짜넣기", error, MessageIcon::Warning, MessageButtons::Ok);
    pnAsk_->hide();
    return;
  }
  workflow_->DateText = shared;
  ApplyDateStyle(false);
  const StampStyle style{dateFont_, dateColour_, date_->cbFontSize2->currentText().toInt(),
                         ctx_.paintText};
  const bool perPhoto = pnAsk_->rbExif->isChecked();
  // The batch is given the address of DateText, so the workflow has to outlive it.
  RunBatch(DateBatch(*workflow_->Photos(), SkipIndexForBatch(), perPhoto, shared, style,
                     HooksForBatch(), &workflow_->DateText));
  // RunBatch has only queued the first step by now, so the panel is gone before the first photo is
  // stamped.
  pnAsk_->hide();
}

}  // namespace brimvale
