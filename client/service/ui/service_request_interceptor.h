#pragma once
// Every request a service web page makes (scripts, images, styles, fetch, WebSocket, workers,
// and what data: and about: frames inside it ask for) passes the same host rule as its
// navigations; a request the rule refuses is blocked before it is sent.
#include <QWebEngineUrlRequestInterceptor>
#include <memory>

#include "client/service/ui/service_web_rules.h"

namespace brimvale {

class ServiceRequestInterceptor : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT

 public:
  ServiceRequestInterceptor(std::shared_ptr<ServiceWebRules> rules, QObject* parent = nullptr);
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 private:
  std::shared_ptr<ServiceWebRules> rules_;
};

}  // namespace brimvale
