#pragma once
// The running client's end of the photo hand-over: a local server on the socket of
// open_handover.h, user-only, taking one message of paths per connection.
#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace brimvale {

class OpenListener : public QObject {
  Q_OBJECT

 public:
  explicit OpenListener(QObject* parent = nullptr);
  ~OpenListener() override;
  // Listens on `path` (a stale socket of a client that died is replaced). False when it cannot.
  bool Listen(const QString& path);

 signals:
  // Paths a second start handed over (absolute, the file system's bytes decoded).
  void pathsHandedOver(const QStringList& paths);

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  QLocalServer* server_ = nullptr;
  QString path_;
};

}  // namespace brimvale
