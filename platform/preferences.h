// The persistent key-value store: integer and string entries by key, backed by SQLite
// (one file "preferences.db" in the data directory, table preferences(key TEXT PRIMARY
// KEY, value)). Integers are stored as SQLite integers, strings as text.
//
// Writes go into an open transaction; Save() commits it, making everything written so far
// durable at once (WAL journal, synchronous=FULL). A store that cannot be opened is moved
// aside (the file renamed with a ".broken-<time>" suffix, never deleted) and the game runs on
// an empty store; an entry read as the other type answers as absent.
#pragma once

#include <optional>
#include <string>

namespace platform {

class Preferences {
 public:
  // Opens (or reopens) the store in `dir`. Called by the app at start-up; the first access
  // without it opens the store in Files::DataDir().
  static void Open(const std::string& dir);
  static void Close();  // commits nothing; uncommitted writes are dropped

  static bool HasKey(const std::string& key);
  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static std::optional<int> FindInt(const std::string& key);
  static std::optional<std::string> FindString(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void Save();

  static bool persistent();  // false when running on the in-memory fallback
};

}  // namespace platform
