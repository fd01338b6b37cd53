#pragma once
// The cart's recovery file: while a session runs, every change of the cart reaches
// "cart-recovery.bin" in the working folder within a second, whole or not at all, written by a
// thread of its own. A clean close saves the cart as always and removes it; a start that
// finds it knows the last session did not end cleanly and restores the cart from it.
// Its records are those of the cart file.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "client/order/photo_lists.h"

namespace brimvale {

constexpr const char* kCartRecoveryFileName = "cart-recovery.bin";

std::string CartRecoveryPath(const std::string& workFolder);

// LoadCart, unless the recovery file holds a cart: then that cart is restored instead (its
// photos that are gone dropped, as LoadCart drops them). True when it came from there. An
// empty recovery file means the cart was empty when the session ended: the cart file then
// holds what a clean close would have left.
bool LoadCartOrRecovered(PhotoLists& lists, const std::string& workFolder);

// The cart's bytes as the window thread may take them while the thumbnail worker runs: the
// measured fields of a record are read only while its thumbnail is ready (the worker writes
// them otherwise); a record being measured again keeps those last seen.
class CartSnapshot {
 public:
  // Window thread, while no worker writes records (at start, after LoadCart).
  void Remember(const PhotoList& cart);
  std::string Encode(const PhotoList& cart);
  void Forget() { measured_.clear(); }

 private:
  struct Measured {
    std::int32_t Width = 0, Height = 0;
    double ScalePercent = 0;
    std::int64_t ThumbBytes = 0;
    SizeArray Quality{};
  };
  static Measured Take(const PhotoItem& r);
  std::unordered_map<const PhotoItem*, Measured> measured_;
};

// Writes the newest bytes posted to the recovery file on its own thread.
class CartRecoveryWriter {
 public:
  explicit CartRecoveryWriter(std::string path);
  ~CartRecoveryWriter();  // writes what is pending, then ends
  CartRecoveryWriter(const CartRecoveryWriter&) = delete;
  CartRecoveryWriter& operator=(const CartRecoveryWriter&) = delete;

  // Any thread; an older post not yet written is dropped.
  void Post(std::string bytes);
  // Waits until everything posted so far has been written (or failed).
  void Flush();
  // The last write's failure; empty when it worked.
  std::string LastError() const;
  std::uint64_t Writes() const;

 private:
  void Work();

  const std::string path_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::optional<std::string> pending_;
  bool writing_ = false;
  bool stop_ = false;
  std::string lastError_;
  std::uint64_t writes_ = 0;
  std::thread worker_;
};

// The window thread's side: the cart compared with what was posted last, at every tick.
class CartRecovery {
 public:
  explicit CartRecovery(const std::string& workFolder);

  // At start, once the cart is restored: it is what the files already say.
  void Start(const PhotoList& cart);
  bool Started() const { return started_; }
  // A tick: posts the cart when it changed since the last post. True when it posted.
  bool Check(const PhotoList& cart);
  // A clean close after the cart was saved: writes what is pending, then removes the file
  // when `saved`, else leaves it holding the cart as it is now.
  void Finish(const PhotoList& cart, bool saved);
  // The cart was ordered (and emptied): nothing of it is left to recover. Waits for a write
  // under way, then removes the file; later ticks compare with the empty cart, so none brings
  // it back.
  void Discard();
  CartRecoveryWriter& Writer() { return writer_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  CartSnapshot snapshot_;
  std::string last_;
  bool started_ = false;
  CartRecoveryWriter writer_;
};

}  // namespace brimvale
