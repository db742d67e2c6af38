/*
 * Wraps a payload's Base64 in random filler and takes it out again. Encode writes both filler
 * lengths into the frame as hex, and Decode uses them to find the Base64. The filler itself is
 * never checked.
 */
#include "reporting/report/data_code_utils.h"

#include <cstdio>
#include <random>

#include "engine/crypto/base64.h"
#include "framework/save/random_chars.h"

namespace {

// Two digits and the terminator fill the buffer; 64 gives "40" and 254 gives "FE".
std::string Hex2(int v) {
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

int DataCodeHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Gives -1 when the digits run past the end or are not hex, so callers can test for a negative
// value.
int ReadHex2(std::string_view s, size_t at) {
  if (at + 2 > s.size()) return -1;
  int hi = DataCodeHexDigit(s[at]), lo = DataCodeHexDigit(s[at + 1]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// Both bounds are included. Each thread has its own generator, so no lock is needed.
int Uniform(int lo, int hi) {
  static thread_local std::mt19937 gen{std::random_device{}()};
  return std::uniform_int_distribution<int>(lo, hi)(gen);
}

}  // namespace

std::string DataCodeUtils::Encode(const std::string& contentData) {
  using RC = RandomChars;
  std::string head = RC::OnlyChar(4, RC::UppLowType::random);
  // Both lengths must stay at or below 255 to fit in two hex digits.
  int fillLength = Uniform(64, 254);
  std::string fill = RC::NumCharWithSign(fillLength, RC::UppLowType::random);
  int tailLength = Uniform(32, 127);
  std::string tail = RC::NumCharWithSign(tailLength, RC::UppLowType::random);
  return head + Hex2(fillLength) + fill + Hex2(tailLength) + StringToBase64(contentData) + tail;
}

std::string DataCodeUtils::StringToBase64(const std::string& text) { return engine::crypto::Base64Encode(text); }

std::string DataCodeUtils::DecodeBase64(const std::string& text) {
  return engine::crypto::Base64Decode(text).value_or(std::string());
}

std::optional<std::string> DataCodeUtils::Decode(std::string_view frame) {
  int fill = ReadHex2(frame, 4);
  if (fill < 0) return std::nullopt;
  // Skips the 4 letters and 2 digits: a filler length of 64 puts the tail length at 70 and the
  // Base64 at 72.
  size_t at = 6 + static_cast<size_t>(fill);
  int tail = ReadHex2(frame, at);
  if (tail < 0) return std::nullopt;
  at += 2;
  // Must come before the subtraction below, which would wrap around on a frame that is too short.
  if (frame.size() < at + static_cast<size_t>(tail)) return std::nullopt;
  std::string_view body = frame.substr(at, frame.size() - at - static_cast<size_t>(tail));
  return engine::crypto::Base64Decode(body);
}
