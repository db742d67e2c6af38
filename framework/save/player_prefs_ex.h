#pragma once
// Typed entries over the engine's key-value store: booleans, 64-bit integers, vectors, colours and
// typed arrays, each kept in the store's int, float or string values in fixed layouts that later
// versions must read back unchanged (see pref_arrays.h). Nothing here is enciphered.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

class PlayerPrefsEx {
 public:
  using Vec2 = engine::Vec2;
  using Vec3 = engine::Vec3;
  using Quat = engine::Quat;
  using Color = engine::Color;

  // Setters answer false when the store could not take the value.
  static bool SetInt(const std::string& key, int value);
  static bool SetFloat(const std::string& key, float value);
  static bool SetString(const std::string& key, const std::string& value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  static bool SetBool(const std::string& name, bool value);
  static bool GetBool(const std::string& name);
  static bool GetBool(const std::string& name, bool defaultValue);

  static bool SetLong(const std::string& key, int64_t value);
  static int64_t GetLong(const std::string& key);
  static int64_t GetLong(const std::string& key, int64_t defaultValue);

  static bool SetVector2(const std::string& key, Vec2 value);
  static bool SetVector3(const std::string& key, Vec3 value);
  static bool SetQuaternion(const std::string& key, Quat value);
  static bool SetColor(const std::string& key, Color value);
  static Vec2 GetVector2(const std::string& key);
  static Vec2 GetVector2(const std::string& key, Vec2 defaultValue);
  static Vec3 GetVector3(const std::string& key);
  static Vec3 GetVector3(const std::string& key, Vec3 defaultValue);
  static Quat GetQuaternion(const std::string& key);
  static Quat GetQuaternion(const std::string& key, Quat defaultValue);
  static Color GetColor(const std::string& key);
  static Color GetColor(const std::string& key, Color defaultValue);

  static bool SetIntArray(const std::string& key, const std::vector<int>& values);
  static bool SetFloatArray(const std::string& key, const std::vector<float>& values);
  static bool SetBoolArray(const std::string& key, const std::vector<bool>& values);
  static bool SetStringArray(const std::string& key, const std::vector<std::string>& values);
  static bool SetVector2Array(const std::string& key, const std::vector<Vec2>& values);
  static bool SetVector3Array(const std::string& key, const std::vector<Vec3>& values);
  static bool SetQuaternionArray(const std::string& key, const std::vector<Quat>& values);
  static bool SetColorArray(const std::string& key, const std::vector<Color>& values);

  // Empty when the key is missing or its entry is bad (bad entries are logged and left as they are).
  static std::vector<int> GetIntArray(const std::string& key);
  static std::vector<float> GetFloatArray(const std::string& key);
  static std::vector<bool> GetBoolArray(const std::string& key);
  static std::vector<std::string> GetStringArray(const std::string& key);
  static std::vector<Vec2> GetVector2Array(const std::string& key);
  static std::vector<Vec3> GetVector3Array(const std::string& key);
  static std::vector<Quat> GetQuaternionArray(const std::string& key);
  static std::vector<Color> GetColorArray(const std::string& key);
  // For a missing key: defaultSize copies of defaultValue.
  static std::vector<int> GetIntArray(const std::string& key, int defaultValue, int defaultSize);
  static std::vector<float> GetFloatArray(const std::string& key, float defaultValue, int defaultSize);
  static std::vector<bool> GetBoolArray(const std::string& key, bool defaultValue, int defaultSize);
  static std::vector<std::string> GetStringArray(const std::string& key, const std::string& defaultValue, int defaultSize);
  static std::vector<Vec2> GetVector2Array(const std::string& key, Vec2 defaultValue, int defaultSize);
  static std::vector<Vec3> GetVector3Array(const std::string& key, Vec3 defaultValue, int defaultSize);
  static std::vector<Quat> GetQuaternionArray(const std::string& key, Quat defaultValue, int defaultSize);
  static std::vector<Color> GetColorArray(const std::string& key, Color defaultValue, int defaultSize);

  // Logs key + " is a <type> array" for a stored array; nothing for an empty entry.
  static void ShowArrayType(const std::string& key);
  static bool HasKey(const std::string& key);
  // Asks the store to write to disk.
  static void Flush();
};
