/*
 * Sets the engine's environment variables, then OpenGL context sharing; both must precede
 * constructing QApplication.
 */
#include "client/service/ui/web_engine_setup.h"

#include <QCoreApplication>

#include "client/service/web_engine_start.h"

namespace brimvale {

void PrepareWebViews() {
  PrepareWebEngineStart();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace brimvale
