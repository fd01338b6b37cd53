// brimvale-tool adjust: a photo through the editor's buttons, from the command line.
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/editor/editor_session.h"
#include "client/editor/lossless_turn.h"
#include "client/editor/photo_file.h"
#include "client/editor/photo_save.h"
#include "client/editor/stamp_text.h"
#include "client/metadata/exif.h"
#include "client/metadata/jpeg_size.h"
#include "common/huge_page_heap.h"
#include "tools/qt_module/qt_drawing_loader.h"
#include "tools/tool_command.h"

namespace brimvale::tool {
namespace {

using Step = void (*)(EditorSession&);

const std::map<std::string, Step>& Steps() {
  static const std::map<std::string, Step> steps = {
      {"rotate-left", [](EditorSession& s) { s.Rotate(90); }},
      {"rotate-right", [](EditorSession& s) { s.Rotate(-90); }},
      {"rotate-180", [](EditorSession& s) { s.Rotate(-180); }},
      {"flip-h", [](EditorSession& s) { s.FlipH(); }},
      {"flip-v", [](EditorSession& s) { s.FlipV(); }},
      {"colour-reset", [](EditorSession& s) { s.ColourReset(); }},
      {"grey", [](EditorSession& s) { s.ApplyColourPreset(ColourPreset::kGrey); }},
      {"green", [](EditorSession& s) { s.ApplyColourPreset(ColourPreset::kGreen); }},
      {"blue", [](EditorSession& s) { s.ApplyColourPreset(ColourPreset::kBlue); }},
      {"sepia", [](EditorSession& s) { s.ApplyColourPreset(ColourPreset::kSepia); }},
      {"brighter", [](EditorSession& s) { s.Brighter(); }},
      {"darker", [](EditorSession& s) { s.Darker(); }},
      {"softer", [](EditorSession& s) { s.Softer(); }},
      {"sharper", [](EditorSession& s) { s.Sharper(); }},
      {"warmer", [](EditorSession& s) { s.Warmer(); }},
      {"cooler", [](EditorSession& s) { s.Cooler(); }},
      {"undo", [](EditorSession& s) { s.UndoStep(); }},
  };
  return steps;
}

constexpr const char* kCaptionPrefix = "caption:";
constexpr const char* kKeepOriginal = "--keep-original";

// The orientation of a turn or mirror step, 0 for any other.
int TurnOf(const std::string& op) {
  if (op == "rotate-left") return OrientationOfRotate(90);
  if (op == "rotate-right") return OrientationOfRotate(-90);
  if (op == "rotate-180") return OrientationOfRotate(-180);
  if (op == "flip-h") return kOrientationMirrorLeftRight;
  if (op == "flip-v") return kOrientationMirrorTopBottom;
  return 0;
}

// Only turns and mirrors: the turned photo's coefficients are written without decoding.
// False when that cannot be done exactly (the picture is then decoded and encoded).
bool TryLosslessTurn(const std::string& in, const std::string& out, const Args& ops,
                     const PhotoSaveOptions& options, int& status) {
  SaveSource source{in, std::nullopt, StampOfFile(in)};
  int turn = IsJpegFile(in) ? ReadPhotoOrientation(in) : 0;
  for (const std::string& op : ops) {
    const int step = TurnOf(op);
    if (step == 0 || turn == 0) return false;
    turn = ComposeOrientations(turn, step);
  }
  if (turn == 0) return false;
  source.turn = turn;
  std::uint16_t width = 0, height = 0;
  if (source.asOpened && ProbeJpegSize(in, width, height))
    // Each of the two sets of coefficients takes at most 6 bytes a pixel (three full-size
    // components of 2-byte values), besides the file's bytes read and written.
    ServeNextAllocationsFromHugePages(std::size_t{12} * width * height +
                                      3u * static_cast<std::size_t>(source.asOpened->size));
  std::string error;
  switch (SavePhoto(source, out, nullptr, options, &error)) {
    case SaveResult::kNeedsPicture:
      return false;
    case SaveResult::kFailed:
      std::cerr << "brimvale-tool adjust: cannot write " << out << ": " << error << "\n";
      status = 1;
      return true;
    default:
      status = 0;
      return true;
  }
}

bool IsTextOp(const std::string& op) { return op == "date" || op.rfind(kCaptionPrefix, 0) == 0; }

// The Qt module's codec, made at its first use; null without the module.
const OtherImageCodec* QtCodec() {
  static const std::optional<OtherImageCodec> codec = []() -> std::optional<OtherImageCodec> {
    const QtDrawingLoad& qt = LoadQtDrawing();
    if (!qt.drawing) return std::nullopt;
    return qt.drawing->imageCodec();
  }();
  return codec ? &*codec : nullptr;
}

// Files neither JPEG nor BMP (a GIF read, a PNG written) through the Qt module, loaded only
// when such a file is read or written: JPEG and BMP photos never load Qt.
OtherImageCodec CodecLoadedOnUse() {
  OtherImageCodec codec;
  codec.load = [](const std::string& path, Image& out) {
    const OtherImageCodec* qt = QtCodec();
    if (!qt && LoadQtDrawing().found)
      std::cerr << "brimvale-tool adjust: " << LoadQtDrawing().error << "\n";
    return qt && qt->load && qt->load(path, out);
  };
  codec.save = [](const std::string& path, const Image& image, std::string* error) {
    if (const OtherImageCodec* qt = QtCodec(); qt && qt->save) return qt->save(path, image, error);
    if (error)
      *error = LoadQtDrawing().found ? LoadQtDrawing().error
                                     : path + ": no writer for this file type (built without Qt)";
    return false;
  };
  return codec;
}

// True when a step of ops may read the undo history: an undo, a colour reset, or a counted
// step that could turn back. Without one, the run keeps no history (the pixels are the same).
bool MayStepBack(const Args& ops) {
  const std::pair<const char*, const char*> counted[] = {
      {"brighter", "darker"}, {"softer", "sharper"}, {"warmer", "cooler"}};
  auto has = [&ops](const char* name) {
    for (const std::string& op : ops)
      if (op == name) return true;
    return false;
  };
  if (has("undo") || has("colour-reset")) return true;
  for (const auto& [a, b] : counted)
    if (has(a) && has(b)) return true;
  return false;
}

int RunAdjust(const Args& given) {
  Args args;
  PhotoSaveOptions options;
  for (const std::string& a : given) {
    if (a == kKeepOriginal)
      options.keepOriginal = true;  // OUT's first original is kept in ORIGIN beside it
    else
      args.push_back(a);
  }
  if (args.size() < 2) {
    std::cerr << "usage: brimvale-tool adjust IN OUT OP... [--keep-original]\n";
    return 2;
  }
  const std::string in = args[0];
  const std::string out = args[1];
  const Args ops(args.begin() + 2, args.end());
  bool needsText = false;
  for (const std::string& op : ops) {
    if (IsTextOp(op)) {
      needsText = true;
    } else if (!Steps().count(op)) {
      std::cerr << "brimvale-tool adjust: unknown operation '" << op << "'\n";
      return 2;
    }
  }
  int status = 0;
  if (TryLosslessTurn(in, out, ops, options, status)) return status;
  TextPainter paintText;
  if (needsText) {
    const QtDrawingLoad& qt = LoadQtDrawing();
    if (!qt.drawing) {
      if (qt.found)
        std::cerr << "brimvale-tool adjust: cannot draw text: " << qt.error << "\n";
      else
        std::cerr << "brimvale-tool adjust: this build cannot draw text (built without Qt)\n";
      return 2;
    }
    paintText = qt.drawing->textPainter();
  }
  EditorSession session(CodecLoadedOnUse(), std::move(paintText));
  std::string error;
  if (!session.Open(in, &error)) {
    std::cerr << "brimvale-tool adjust: cannot open " << in << ": " << error << "\n";
    return 2;
  }
  if (!MayStepBack(ops)) session.SetHistoryLimit(0);
  const FontSpec font;  // the fonts' start values: 굴림체, size choice "20", black
  for (const std::string& op : ops) {
    if (op == "date") {
      std::string date;
      if (!ExifDateText(in, date, &error)) {
        std::cerr << "brimvale-tool adjust: " << error << "\n";
        return 1;
      }
      if (date.empty()) {
        std::cerr << "brimvale-tool adjust: " << in
                  << " has no capture date (촬영일 정보가 존재하지 않습니다.)\n";
        return 1;
      }
      session.SetCurrentLayer(0);
      session.AddTextObject(date, font, Rgb{}, kDefaultSizeChoice);
    } else if (op.rfind(kCaptionPrefix, 0) == 0) {
      session.SetCurrentLayer(0);
      session.AddTextObject(op.substr(std::string(kCaptionPrefix).size()), font, Rgb{},
                            kDefaultSizeChoice);
    } else {
      Steps().at(op)(session);
    }
  }
  SaveSource source = session.SourceForSave();
  source.turn.reset();  // tried above: the picture is encoded
  session.BurnIn();
  options.codec = session.Codec();
  if (SavePhoto(source, out, &session.Photo(), options, &error) == SaveResult::kFailed) {
    std::cerr << "brimvale-tool adjust: cannot write " << out << ": " << error << "\n";
    return 1;
  }
  return 0;
}

const Registrar kAdjust(
    "adjust",
    "adjust IN OUT OP... [--keep-original]   (rotate-left, brighter, sepia, date, caption:TEXT, "
    "undo, ...)",
    RunAdjust);

}  // namespace
}  // namespace brimvale::tool
