#pragma once
// Random texts over the alphabet "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-+~!@" (report framing ids).
// Cosmetic randomness seeded from the local time, never the gameplay generator.

#include <string>

class RandomChars {
 public:
  enum class CharType { Num = 0, Char = 1, NumChar = 2, NumCharSign = 3 };
  enum class UppLowType { upper = 0, lower = 1, random = 2 };

  static std::string OnlyNum(int Length);
  static std::string OnlyChar(int Length, UppLowType type);
  static std::string NumChar(int Length, UppLowType type);
  static std::string NumCharWithSign(int Length, UppLowType type);
  // Sleep pauses the calling thread 3 ms first (successive calls then get different seeds).
  static std::string Chars(int Length, bool Sleep, CharType charType);
  // A value outside the enumeration gives an empty text.
  static std::string CaseConvert(const std::string& chars, UppLowType type);
};
