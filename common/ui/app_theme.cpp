/*
 * Gives the whole application the Fusion style and a dark palette. The panel, text and accent
 * colours each serve several palette roles, so changing one of them moves all the roles that use
 * it.
 */
#include "common/ui/app_theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace brimvale {

void InstallDarkTheme(QApplication& app) {
  // create returns null for a style it does not know; the current style then stays and only the
  // colours change.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
  const QColor window(82, 82, 82), panel(48, 48, 48), border(67, 67, 67);
  const QColor text(230, 230, 230), silver(192, 192, 192), accent(34, 139, 207);
  QPalette p;
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, panel);
  p.setColor(QPalette::AlternateBase, QColor(58, 58, 58));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, QColor(70, 70, 72));
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Highlight, accent);
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, panel);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, silver);
  p.setColor(QPalette::Link, accent);
  p.setColor(QPalette::Light, QColor(100, 100, 100));
  p.setColor(QPalette::Midlight, QColor(90, 90, 90));
  p.setColor(QPalette::Mid, border);
  p.setColor(QPalette::Dark, QColor(35, 35, 35));
  p.setColor(QPalette::Shadow, QColor(20, 20, 20));
  // Has to follow the calls above: setColor without a group writes the active, inactive and
  // disabled colours alike and would overwrite this grey.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
  app.setPalette(p);
}

}  // namespace brimvale
