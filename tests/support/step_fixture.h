#pragma once
// For tests of the cart and screen steps: records owned by the test, the lists they sit in,
// and an asker that answers from a script.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/order/photo_item.h"
#include "client/order/photo_lists.h"
#include "support/scripted_asker.h"

namespace brimvale::testing {

class StepFixture : public ::testing::Test {
 protected:
  PhotoItem* Photo(const std::string& name) {
    owned_.push_back(std::make_unique<PhotoItem>());
    PhotoItem* p = owned_.back().get();
    p->FileName = name;
    p->FullPath = "/photos/" + name;
    return p;
  }
  std::vector<std::unique_ptr<PhotoItem>> owned_;
  PhotoLists lists_;
  ScriptedAsker asker_;
};

}  // namespace brimvale::testing
