#include "client/frame/ui/open_listener.h"

#include <sys/stat.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

#include "client/frame/open_handover.h"

namespace brimvale {
namespace {

constexpr int kMessageWaitMs = 5000;  // a peer that sends nothing more is dropped

}  // namespace

OpenListener::OpenListener(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &OpenListener::Accept);
}

OpenListener::~OpenListener() {
  server_->close();  // removes the socket file
}

bool OpenListener::Listen(const QString& path) {
  if (path.isEmpty()) return false;
  path_ = path;
  // Only the holder of the single-instance lock listens: a socket file there is a dead one's.
  QLocalServer::removeServer(path);
  if (!server_->listen(path)) return false;
  ::chmod(QFile::encodeName(path).constData(), 0600);
  return true;
}

void OpenListener::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Another user's process could otherwise make this client open whatever it names.
    if (!PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
      socket->abort();
      continue;
    }
    QTimer::singleShot(kMessageWaitMs, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    Read(socket);
  }
}

void OpenListener::Read(QLocalSocket* socket) {
  QByteArray received = socket->property("received").toByteArray() + socket->readAll();
  socket->setProperty("received", received);
  bool bad = false;
  auto paths = DecodeOpenMessage(std::string_view(received.constData(), received.size()), bad);
  if (bad) {
    socket->abort();
    return;
  }
  if (!paths) return;
  socket->write("ok\n");
  socket->flush();
  socket->disconnectFromServer();
  QStringList list;
  for (const std::string& p : *paths) list << QFile::decodeName(QByteArray::fromStdString(p));
  emit pathsHandedOver(list);
}

}  // namespace brimvale
