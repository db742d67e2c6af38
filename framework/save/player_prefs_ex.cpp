/*
 * Stores typed values and arrays on top of the int, float and string entries of PlayerPrefs. For
 * numeric arrays, SetArray flattens the elements into 32-bit words with Words, and pref_arrays
 * encodes them with a type into one string; GetArray decodes that string and rebuilds the elements
 * with Kind<T>::From. Single vectors, quaternions and colours are stored as float arrays, and a
 * 64-bit integer as two ints. A caller's default is used when the key is missing; an array that is
 * present but cannot be decoded is logged instead.
 */
#include "framework/save/player_prefs_ex.h"

#include <bit>

#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"
#include "framework/save/pref_arrays.h"

using engine::PlayerPrefs;
using pref_arrays::ArrayType;
using pref_arrays::DecodeError;

namespace {

// Copies the bit pattern instead of converting the number, so fractions survive: 1.0f becomes
// 0x3F800000, and AsFloat gives exactly 1.0f back.
uint32_t Word(float f) { return std::bit_cast<uint32_t>(f); }
// Negative values wrap to the same bit pattern: -1 becomes 0xFFFFFFFF, and the cast in
// Kind<int>::From returns -1.
uint32_t Word(int i) { return static_cast<uint32_t>(i); }
float AsFloat(uint32_t w) { return std::bit_cast<float>(w); }

// Components of one element, in their stored order.
void Words(std::vector<uint32_t>& w, float v) { w.push_back(Word(v)); }
void Words(std::vector<uint32_t>& w, int v) { w.push_back(Word(v)); }
// The order of the components here must match Kind<T>::From for the same type; changing one side
// alone would mix up values already stored.
void Words(std::vector<uint32_t>& w, engine::Vec2 v) { w.insert(w.end(), {Word(v.x), Word(v.y)}); }
void Words(std::vector<uint32_t>& w, engine::Vec3 v) { w.insert(w.end(), {Word(v.x), Word(v.y), Word(v.z)}); }
void Words(std::vector<uint32_t>& w, engine::Quat v) { w.insert(w.end(), {Word(v.x), Word(v.y), Word(v.z), Word(v.w)}); }
void Words(std::vector<uint32_t>& w, engine::Color v) { w.insert(w.end(), {Word(v.r), Word(v.g), Word(v.b), Word(v.a)}); }

// Ties an element type to its stored array type, its number of words and the way back from words.
// There is no general definition, so an unsupported type fails to compile. n must equal the number
// of words that Words adds for one element, since GetArray steps through the data by it.
template <class T>
struct Kind;
template <>
struct Kind<float> {
  static constexpr ArrayType type = ArrayType::Float;
  static constexpr int n = 1;
  static float From(const uint32_t* w) { return AsFloat(w[0]); }
};
template <>
struct Kind<int> {
  static constexpr ArrayType type = ArrayType::Int32;
  static constexpr int n = 1;
  static int From(const uint32_t* w) { return static_cast<int>(w[0]); }
};
template <>
struct Kind<engine::Vec2> {
  static constexpr ArrayType type = ArrayType::Vector2;
  static constexpr int n = 2;
  static engine::Vec2 From(const uint32_t* w) { return {AsFloat(w[0]), AsFloat(w[1])}; }
};
template <>
struct Kind<engine::Vec3> {
  static constexpr ArrayType type = ArrayType::Vector3;
  static constexpr int n = 3;
  static engine::Vec3 From(const uint32_t* w) { return {AsFloat(w[0]), AsFloat(w[1]), AsFloat(w[2])}; }
};
template <>
struct Kind<engine::Quat> {
  static constexpr ArrayType type = ArrayType::Quaternion;
  static constexpr int n = 4;
  static engine::Quat From(const uint32_t* w) { return {AsFloat(w[0]), AsFloat(w[1]), AsFloat(w[2]), AsFloat(w[3])}; }
};
template <>
struct Kind<engine::Color> {
  // Quat also takes four words, so the stored type is what tells the two kinds of array apart.
  static constexpr ArrayType type = ArrayType::Color;
  static constexpr int n = 4;
  static engine::Color From(const uint32_t* w) { return {AsFloat(w[0]), AsFloat(w[1]), AsFloat(w[2]), AsFloat(w[3])}; }
};

// Writes nothing for an error other than these two.
void LogDecodeError(DecodeError e, const std::string& key, const char* typeName) {
  if (e == DecodeError::Corrupt) engine::Log::Error("Corrupt preference file for " + key);
  if (e == DecodeError::WrongType) engine::Log::Error(key + " is not a " + typeName + " array");
}

template <class T>
bool SetArray(const std::string& key, const std::vector<T>& values, ArrayType type = Kind<T>::type) {
  // Holds the elements back to back: two Vec3 values become six words, x y z x y z.
  std::vector<uint32_t> words;
  words.reserve(values.size() * Kind<T>::n);
  for (const T& v : values) Words(words, v);
  return PlayerPrefs::SetString(key, pref_arrays::EncodeWords(type, words));
}

template <class T>
std::vector<T> GetArray(const std::string& key, ArrayType type = Kind<T>::type) {
  std::vector<T> out;
  // A missing key is a normal case and gives an empty array without a log entry.
  if (!PlayerPrefs::HasKey(key)) return out;
  std::vector<uint32_t> words;
  DecodeError e = pref_arrays::DecodeWords(PlayerPrefs::GetString(key), type, Kind<T>::n, words);
  if (e != DecodeError::None) {
    LogDecodeError(e, key, pref_arrays::ArrayTypeName(static_cast<int>(type)));
    return out;
  }
  out.reserve(words.size() / Kind<T>::n);
  // The bound leaves out an incomplete last element: 7 words with n = 3 give elements at 0 and 3,
  // and the start at 6 is refused because 9 exceeds 7.
  for (size_t i = 0; i + Kind<T>::n <= words.size(); i += Kind<T>::n) out.push_back(Kind<T>::From(&words[i]));
  return out;
}

template <class T, class Get>
std::vector<T> OrDefault(const std::string& key, const T& value, int size, Get get) {
  // The presence of the key decides, not its content: a stored array that is empty or cannot be
  // decoded comes back as get returns it, without the default.
  if (PlayerPrefs::HasKey(key)) return get(key);
  // A size of 3 gives three copies of value. Zero or less gives an empty array; without the test,
  // a negative size would turn into a huge unsigned one.
  return std::vector<T>(static_cast<size_t>(size > 0 ? size : 0), value);
}

// The single-value vector kinds are float arrays with one element per component.
std::vector<float> Floats(const std::string& key, size_t needed) {
  std::vector<float> f = GetArray<float>(key);
  // Too few components count as none, so callers need to test only for empty before indexing.
  // Extra components are kept and ignored by them.
  if (f.size() < needed) f.clear();
  return f;
}

}  // namespace

bool PlayerPrefsEx::SetInt(const std::string& key, int value) { return PlayerPrefs::SetInt(key, value); }
bool PlayerPrefsEx::SetFloat(const std::string& key, float value) { return PlayerPrefs::SetFloat(key, value); }
bool PlayerPrefsEx::SetString(const std::string& key, const std::string& value) {
  return PlayerPrefs::SetString(key, value);
}
int PlayerPrefsEx::GetInt(const std::string& key, int defaultValue) { return PlayerPrefs::GetInt(key, defaultValue); }
float PlayerPrefsEx::GetFloat(const std::string& key, float defaultValue) {
  return PlayerPrefs::GetFloat(key, defaultValue);
}
std::string PlayerPrefsEx::GetString(const std::string& key, const std::string& defaultValue) {
  return PlayerPrefs::GetString(key, defaultValue);
}

bool PlayerPrefsEx::SetBool(const std::string& name, bool value) { return PlayerPrefs::SetInt(name, value ? 1 : 0); }
// Exactly 1 reads as true; another number stored under the name, such as 2, reads as false.
bool PlayerPrefsEx::GetBool(const std::string& name) { return PlayerPrefs::GetInt(name, 0) == 1; }
bool PlayerPrefsEx::GetBool(const std::string& name, bool defaultValue) {
  // The default takes the same 1 or 0 form as a stored value, so a single comparison serves both.
  return PlayerPrefs::GetInt(name, defaultValue ? 1 : 0) == 1;
}

// Splits the value into two ints under derived keys: 4294967298 is stored as low 2 and high 1, and
// -1 as -1 in both. If the low half cannot be stored, the high half is not tried.
bool PlayerPrefsEx::SetLong(const std::string& key, int64_t value) {
  int32_t low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu));
  int32_t high = static_cast<int32_t>(value >> 32);
  // Nothing is written under key itself, so HasKey(key) does not tell whether a long is stored.
  return PlayerPrefs::SetInt(key + "_lowBits", low) && PlayerPrefs::SetInt(key + "_highBits", high);
}

int64_t PlayerPrefsEx::GetLong(const std::string& key) { return GetLong(key, 0); }

int64_t PlayerPrefsEx::GetLong(const std::string& key, int64_t defaultValue) {
  // The default is split just as SetLong splits a value, so two missing halves join up to the
  // default again. Each half falls back on its own.
  int32_t lowDefault = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(defaultValue) & 0xFFFFFFFFu));
  int32_t highDefault = static_cast<int32_t>(defaultValue >> 32);
  // The low half must be unsigned, or its top bit would spread into the high half when joined: low
  // -1 with high 0 has to give 4294967295, not -1.
  uint32_t low = static_cast<uint32_t>(PlayerPrefs::GetInt(key + "_lowBits", lowDefault));
  int64_t high = PlayerPrefs::GetInt(key + "_highBits", highDefault);
  // The shift is done on an unsigned value, which carries the sign bit of the high half into bit
  // 63, so negative values come back intact.
  return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

// Stored with the float array type, not the vector one, so the entry can be read with
// GetFloatArray but is not an entry for GetVector2Array. The next three setters work the same way.
bool PlayerPrefsEx::SetVector2(const std::string& key, Vec2 v) { return SetArray<float>(key, {v.x, v.y}); }
bool PlayerPrefsEx::SetVector3(const std::string& key, Vec3 v) { return SetArray<float>(key, {v.x, v.y, v.z}); }
bool PlayerPrefsEx::SetQuaternion(const std::string& key, Quat v) {
  return SetArray<float>(key, {v.x, v.y, v.z, v.w});
}
bool PlayerPrefsEx::SetColor(const std::string& key, Color v) { return SetArray<float>(key, {v.r, v.g, v.b, v.a}); }

PlayerPrefsEx::Vec2 PlayerPrefsEx::GetVector2(const std::string& key) {
  auto f = Floats(key, 2);
  // An entry that is missing, undecodable or too short gives a default-built value; Floats has
  // already reduced these cases to an empty list.
  return f.empty() ? Vec2{} : Vec2{f[0], f[1]};
}
PlayerPrefsEx::Vec2 PlayerPrefsEx::GetVector2(const std::string& key, Vec2 d) {
  // d stands in for a missing key alone; an entry that exists but is unusable gives the result of
  // the one-argument overload. The other single-value getters follow this rule too.
  return HasKey(key) ? GetVector2(key) : d;
}
PlayerPrefsEx::Vec3 PlayerPrefsEx::GetVector3(const std::string& key) {
  auto f = Floats(key, 3);
  return f.empty() ? Vec3{} : Vec3{f[0], f[1], f[2]};
}
PlayerPrefsEx::Vec3 PlayerPrefsEx::GetVector3(const std::string& key, Vec3 d) {
  return HasKey(key) ? GetVector3(key) : d;
}
PlayerPrefsEx::Quat PlayerPrefsEx::GetQuaternion(const std::string& key) {
  auto f = Floats(key, 4);
  return f.empty() ? Quat{} : Quat{f[0], f[1], f[2], f[3]};
}
PlayerPrefsEx::Quat PlayerPrefsEx::GetQuaternion(const std::string& key, Quat d) {
  return HasKey(key) ? GetQuaternion(key) : d;
}
PlayerPrefsEx::Color PlayerPrefsEx::GetColor(const std::string& key) {
  auto f = Floats(key, 4);
  // The fallback is spelled out as zero in all four components, alpha included, so it does not
  // depend on how Color builds its default.
  return f.empty() ? Color(0, 0, 0, 0) : Color{f[0], f[1], f[2], f[3]};
}
PlayerPrefsEx::Color PlayerPrefsEx::GetColor(const std::string& key, Color d) {
  return HasKey(key) ? GetColor(key) : d;
}

// The element type selects the stored array type through Kind, here and in the setters that follow
// up to the colour arrays.
bool PlayerPrefsEx::SetIntArray(const std::string& key, const std::vector<int>& v) { return SetArray(key, v); }
bool PlayerPrefsEx::SetFloatArray(const std::string& key, const std::vector<float>& v) { return SetArray(key, v); }
bool PlayerPrefsEx::SetVector2Array(const std::string& key, const std::vector<Vec2>& v) { return SetArray(key, v); }
bool PlayerPrefsEx::SetVector3Array(const std::string& key, const std::vector<Vec3>& v) { return SetArray(key, v); }
bool PlayerPrefsEx::SetQuaternionArray(const std::string& key, const std::vector<Quat>& v) {
  return SetArray(key, v);
}
bool PlayerPrefsEx::SetColorArray(const std::string& key, const std::vector<Color>& v) { return SetArray(key, v); }
bool PlayerPrefsEx::SetBoolArray(const std::string& key, const std::vector<bool>& v) {
  // Bools have an encoding of their own and do not pass through the 32-bit words of SetArray.
  return PlayerPrefs::SetString(key, pref_arrays::EncodeBools(v));
}
bool PlayerPrefsEx::SetStringArray(const std::string& key, const std::vector<std::string>& v) {
  std::string stored;
  // One string that is too long refuses the whole array. The return comes before SetString, so
  // whatever was stored under the key stays.
  if (!pref_arrays::EncodeStrings(v, stored)) {
    engine::Log::Error("Strings cannot be longer than 255 characters when setting " + key);
    return false;
  }
  return PlayerPrefs::SetString(key, stored);
}

std::vector<int> PlayerPrefsEx::GetIntArray(const std::string& key) { return GetArray<int>(key); }
std::vector<float> PlayerPrefsEx::GetFloatArray(const std::string& key) { return GetArray<float>(key); }
std::vector<PlayerPrefsEx::Vec2> PlayerPrefsEx::GetVector2Array(const std::string& key) { return GetArray<Vec2>(key); }
std::vector<PlayerPrefsEx::Vec3> PlayerPrefsEx::GetVector3Array(const std::string& key) { return GetArray<Vec3>(key); }
std::vector<PlayerPrefsEx::Quat> PlayerPrefsEx::GetQuaternionArray(const std::string& key) {
  return GetArray<Quat>(key);
}
std::vector<PlayerPrefsEx::Color> PlayerPrefsEx::GetColorArray(const std::string& key) {
  return GetArray<Color>(key);
}
std::vector<bool> PlayerPrefsEx::GetBoolArray(const std::string& key) {
  std::vector<bool> out;
  if (!PlayerPrefs::HasKey(key)) return out;
  // Bypasses GetArray because the data is not made of words, and so repeats its checks for a
  // missing key and for decoding errors.
  DecodeError e = pref_arrays::DecodeBools(PlayerPrefs::GetString(key), out);
  if (e == DecodeError::Corrupt) engine::Log::Error("Corrupt preference file for " + key);
  if (e == DecodeError::WrongType) engine::Log::Error(key + " is not a boolean array");
  return out;
}
std::vector<std::string> PlayerPrefsEx::GetStringArray(const std::string& key) {
  std::vector<std::string> out;
  if (!PlayerPrefs::HasKey(key)) return out;
  // Needs the format written by EncodeStrings; an array of another type is reported in the log.
  DecodeError e = pref_arrays::DecodeStrings(PlayerPrefs::GetString(key), out);
  if (e == DecodeError::Corrupt) engine::Log::Error("Corrupt preference file for " + key);
  if (e == DecodeError::WrongType) engine::Log::Error(key + " is not a string array");
  return out;
}

std::vector<int> PlayerPrefsEx::GetIntArray(const std::string& key, int d, int n) {
  // The lambda picks the one-argument overload; the bare name GetIntArray is overloaded, so the
  // template could not deduce Get from it. The other getters with a default do the same.
  return OrDefault<int>(key, d, n, [](const std::string& k) { return GetIntArray(k); });
}
std::vector<float> PlayerPrefsEx::GetFloatArray(const std::string& key, float d, int n) {
  return OrDefault<float>(key, d, n, [](const std::string& k) { return GetFloatArray(k); });
}
std::vector<bool> PlayerPrefsEx::GetBoolArray(const std::string& key, bool d, int n) {
  if (HasKey(key)) return GetBoolArray(key);
  // Follows the rule of OrDefault: d = true with n = 3 gives three true values, and a negative n
  // gives none.
  return std::vector<bool>(static_cast<size_t>(n > 0 ? n : 0), d);
}
std::vector<std::string> PlayerPrefsEx::GetStringArray(const std::string& key, const std::string& d, int n) {
  return OrDefault<std::string>(key, d, n, [](const std::string& k) { return GetStringArray(k); });
}
std::vector<PlayerPrefsEx::Vec2> PlayerPrefsEx::GetVector2Array(const std::string& key, Vec2 d, int n) {
  return OrDefault<Vec2>(key, d, n, [](const std::string& k) { return GetVector2Array(k); });
}
std::vector<PlayerPrefsEx::Vec3> PlayerPrefsEx::GetVector3Array(const std::string& key, Vec3 d, int n) {
  return OrDefault<Vec3>(key, d, n, [](const std::string& k) { return GetVector3Array(k); });
}
std::vector<PlayerPrefsEx::Quat> PlayerPrefsEx::GetQuaternionArray(const std::string& key, Quat d, int n) {
  return OrDefault<Quat>(key, d, n, [](const std::string& k) { return GetQuaternionArray(k); });
}
std::vector<PlayerPrefsEx::Color> PlayerPrefsEx::GetColorArray(const std::string& key, Color d, int n) {
  return OrDefault<Color>(key, d, n, [](const std::string& k) { return GetColorArray(k); });
}

void PlayerPrefsEx::ShowArrayType(const std::string& key) {
  int code = pref_arrays::StoredType(PlayerPrefs::GetString(key));
  // A negative code stands for no array type to name, and the call ends without a log entry.
  if (code < 0) return;
  engine::Log::Info(key + " is a " + pref_arrays::ArrayTypeName(code) + " array");
}

bool PlayerPrefsEx::HasKey(const std::string& key) { return PlayerPrefs::HasKey(key); }
void PlayerPrefsEx::Flush() { PlayerPrefs::Save(); }
