/*
 * Draws random texts from one fixed alphabet and optionally changes their letter case. The four
 * named helpers call Chars with a character class and no pause, and all but OnlyNum pass the
 * result through CaseConvert. Each draw builds a new generator from the clock, so no state is
 * shared between calls.
 */
#include "framework/save/random_chars.h"

#include <chrono>
#include <cctype>
#include <ctime>
#include <random>
#include <thread>

namespace {
// The order matters, as Chars picks classes by index range: digits 0 to 9, letters 10 to 35, signs
// 36 to 40.
constexpr const char* kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-+~!@";

// The complement of the low 32 bits of the local time in 100-ns ticks.
uint32_t TimeSeed() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The offset from UTC is in seconds, and one second is 10,000,000 ticks of 100 ns.
  auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100 +
               static_cast<long long>(local.tm_gmtoff) * 10000000LL;
  return ~static_cast<uint32_t>(static_cast<uint64_t>(ticks) & 0xFFFFFFFFu);
}
}  // namespace

std::string RandomChars::Chars(int Length, bool Sleep, CharType charType) {
  if (Sleep) std::this_thread::sleep_for(std::chrono::milliseconds(3));
  std::mt19937 gen(TimeSeed());
  int lo = 0, hi = -1;  // inclusive range; an unknown type draws from an empty one
  switch (charType) {
    case CharType::Num: lo = 0, hi = 9; break;
    case CharType::Char: lo = 10, hi = 35; break;
    case CharType::NumChar: lo = 0, hi = 35; break;
    case CharType::NumCharSign: lo = 0, hi = 40; break;
    default: break;
  }
  std::string out;
  // The distribution requires lo <= hi, so an unknown type must leave here with an empty text.
  if (hi < lo) return out;
  std::uniform_int_distribution<int> pick(lo, hi);
  for (int i = 0; i < Length; ++i) out.push_back(kAlphabet[pick(gen)]);
  return out;
}

std::string RandomChars::CaseConvert(const std::string& chars, UppLowType type) {
  std::string out = chars;
  switch (type) {
    case UppLowType::upper:
      for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return out;
    case UppLowType::lower:
      for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return out;
    case UppLowType::random: {
      std::mt19937 gen(TimeSeed());
      std::bernoulli_distribution coin(0.5);
      for (char& c : out) {
        // toupper and tolower are undefined for negative values other than EOF, hence the unsigned
        // step. In the default locale digits and signs come back unchanged.
        auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(coin(gen) ? std::toupper(u) : std::tolower(u));
      }
      return out;
    }
    default:
      return {};
  }
}

std::string RandomChars::OnlyNum(int Length) { return Chars(Length, false, CharType::Num); }
std::string RandomChars::OnlyChar(int Length, UppLowType type) { return CaseConvert(Chars(Length, false, CharType::Char), type); }
std::string RandomChars::NumChar(int Length, UppLowType type) {
  return CaseConvert(Chars(Length, false, CharType::NumChar), type);
}
std::string RandomChars::NumCharWithSign(int Length, UppLowType type) {
  return CaseConvert(Chars(Length, false, CharType::NumCharSign), type);
}
