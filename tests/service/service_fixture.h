#pragma once
// A local service on a free port with a data folder of the test's own, and a way to reach a
// port where nothing listens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/service/get_document.h"
#include "support/dev_service_process.h"
#include "support/test_support.h"

namespace brimvale::testing {

class ServiceTest : public ::testing::Test {
 protected:
  // Starts the service with the given extra options (site files may be written before or
  // after: they are read per request).
  void StartService(const std::vector<std::string>& extraArgs = {}) {
    service_ = std::make_unique<DevServiceProcess>(data_.path(), extraArgs);
    ASSERT_TRUE(service_->ok()) << service_->error();
  }
  void SetUp() override { StartService(); }
  // A clean exit also means no sanitizer found anything in the service.
  void TearDown() override {
    if (service_ && service_->ok()) {
      EXPECT_TRUE(service_->Stop())
          << "the service did not end cleanly; see " << (data_.path() / "devservice.log");
    }
  }

  ServiceEndpoint Endpoint(int stallSeconds = 5) const {
    ServiceEndpoint e;
    e.ServiceUrl = service_->url();
    e.ConnectTimeoutSeconds = 2;
    e.StallTimeoutSeconds = stallSeconds;
    return e;
  }
  DocumentFetcher Fetcher(int stallSeconds = 5) const {
    return HttpDocumentFetcher(Endpoint(stallSeconds));
  }
  // The query that asks for a fault on one request.
  std::string Fault(const std::string& mode) const { return "?" + service_->FaultQuery(mode); }
  void Site(const std::string& urlPath, const std::string& cp949) {
    WriteSiteFile(data_.path(), urlPath, cp949);
  }
  // Arms a fault for the next request of a path through the control address.
  void ArmFault(const std::string& mode, const std::string& path) {
    HttpResponse r = GetDocument(Endpoint(), "/_devservice/fault?mode=" + mode + "&path=" + path +
                                                 "&token=" + service_->faultToken());
    ASSERT_TRUE(r.Ok()) << r.Error;
  }

  TempDir data_;
  std::unique_ptr<DevServiceProcess> service_;
};

// An endpoint on a loopback port that refuses connections.
ServiceEndpoint UnreachableEndpoint();

// UTF-8 -> CP949 for fixtures; fails the test when the text has no CP949 form.
std::string Cp949(const std::string& utf8);

}  // namespace brimvale::testing
