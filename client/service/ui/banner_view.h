#pragma once
// The upload window's banner view: a web view under the web window's rules, trusting the
// service's host alone. It takes no input (the window's picture under it takes the clicks),
// so its page can open no browser, no download and no window; and a load that is not done
// within the deadline is stopped, however slowly the bytes come.
#include <QWebEngineView>
#include <chrono>
#include <string>

namespace brimvale {

constexpr std::chrono::seconds kBannerLoadDeadline{30};

QWebEngineView* NewBannerView(QWidget* parent, const std::string& serviceUrl,
                              std::chrono::milliseconds loadDeadline = kBannerLoadDeadline);

}  // namespace brimvale
