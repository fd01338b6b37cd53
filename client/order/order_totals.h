#pragma once
// The order screen's running totals: prints, prints of low-quality photos, and the price.
namespace brimvale {

struct OrderTotals {
  int PrintCount = 0;
  int LowQualityCount = 0;
  long long OrderPay = 0;

  void Reset() { *this = OrderTotals{}; }
};

}  // namespace brimvale
