/*
 * Turns a kind of place into the icon shown for it. PlaceIcon takes a theme name and a style
 * pixmap from ChoiceFor, tries the icon theme first, falls back to the widget style, and keeps the
 * result in a table that later calls share. FolderIcon asks the widget style directly and keeps
 * nothing.
 */
#include "client/library/ui/place_icons.h"

#include <QApplication>
#include <QStyle>
#include <array>

namespace brimvale {

namespace {

struct IconChoice {
  const char* theme;
  QStyle::StandardPixmap style;
};

IconChoice ChoiceFor(PlaceKind kind) {
  switch (kind) {
    case PlaceKind::Home:
      return {"user-home", QStyle::SP_DirHomeIcon};
    case PlaceKind::Pictures:
      return {"folder-pictures", QStyle::SP_DirIcon};
    case PlaceKind::Desktop:
      return {"user-desktop", QStyle::SP_DesktopIcon};
    case PlaceKind::Card:
      return {"media-flash", QStyle::SP_DriveFDIcon};
    case PlaceKind::Drive:
      return {"drive-removable-media", QStyle::SP_DriveHDIcon};
    case PlaceKind::Disc:
      return {"drive-optical", QStyle::SP_DriveCDIcon};
    case PlaceKind::Phone:
      return {"phone", QStyle::SP_DriveNetIcon};
    case PlaceKind::Camera:
      return {"camera-photo", QStyle::SP_DriveFDIcon};
    case PlaceKind::Root:
      return {"drive-harddisk", QStyle::SP_ComputerIcon};
  }
  // Reached only by a value that none of the cases names: it gets a plain folder.
  return {"folder", QStyle::SP_DirIcon};
}

}  // namespace

QIcon PlaceIcon(PlaceKind kind) {
  // Looked up once: a theme that lacks a name is searched on disk at every asking, and the
  // tree asks at every paint.
  static std::array<QIcon, static_cast<std::size_t>(PlaceKind::Root) + 1> icons;
  // The table ends at Root, so a kind numbered above Root would index past it.
  QIcon& icon = icons[static_cast<std::size_t>(kind)];
  if (icon.isNull()) {
    const IconChoice choice = ChoiceFor(kind);
    icon = QIcon::fromTheme(QString::fromLatin1(choice.theme));
    if (icon.isNull()) icon = QApplication::style()->standardIcon(choice.style);
  }
  return icon;
}

QIcon FolderIcon() { return QApplication::style()->standardIcon(QStyle::SP_DirIcon); }

}  // namespace brimvale
