/*
 * Keeps one mutex-guarded string for the process and formats random bytes as UUIDs. Making an ID
 * does not store it; that takes a call to SetTransaction.
 */
#include "utils/transaction.h"

#include <sys/random.h>

#include <cstdio>
#include <mutex>

namespace kelvane::utils {
namespace {
std::mutex mu;
std::string& value() {
  static std::string v = "kelvane";
  return v;
}
}  // namespace

std::string Transaction() {
  std::lock_guard lock(mu);
  // The copy is made before the lock is released, so a later SetTransaction cannot change it.
  return value();
}

void SetTransaction(std::string id) {
  std::lock_guard lock(mu);
  value() = std::move(id);
}

std::string GetTransactionID() {
  unsigned char b[16] = {};
  size_t got = 0;
  while (got < sizeof b) {
    ssize_t n = getrandom(b + got, sizeof b - got, 0);
    if (n <= 0) break;  // no orderly path exists; the bytes read so far are used
    got += static_cast<size_t>(n);
  }
  // Version and variant bits: 0xff in b[6] becomes 0x4f, and 0xff in b[8] becomes 0xbf.
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  char out[37];
  std::snprintf(out, sizeof out,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return out;
}

}  // namespace kelvane::utils
