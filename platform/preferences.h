// The persistent key-value store: integer and string entries by key, backed by SQLite
// (one file "preferences.db" in the data directory, table preferences(key TEXT PRIMARY
// KEY, value)). Integers are stored as SQLite integers, strings as text.
//
// Writes are kept in memory, and reads answer them, until Save() writes them all in one
// transaction, durable at once (WAL journal, synchronous=FULL). A save that finds the store
// locked by another connection keeps them and they are written at the next chance (the next
// Save(), RetryDeferredSave from the frame loop, SaveAtExit). A store that cannot be opened
// is moved aside (the file renamed with a ".broken-<time>" suffix, never deleted) and the
// game runs on an empty store; an entry read as the other type answers as absent. Text is
// UTF-8 to callers whatever the database's own text encoding (UTF-8 or UTF-16).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/preference_keys.h"

namespace platform {

class Preferences {
 public:
  // Opens (or reopens) the store in `dir`. Called by the app at start-up; the first access
  // without it opens the store in Files::DataDir(). Only a file SQLite reads as damaged is
  // moved aside; one that cannot be written (read-only folder, another process holding a
  // lock) is left untouched and the game runs on the in-memory fallback. Main thread.
  static void Open(const std::string& dir);
  // The same, giving a newly created file this page size (an existing file keeps its own).
  // 64 KiB pages make a 3 MB save about twice as fast as SQLite's 4 KiB default
  // (bench/storage_bench.cpp, BM_PreferencesSave).
  static constexpr int kDefaultPageSize = 65536;
  static void Open(const std::string& dir, int newStorePageSize);
  static void Close();  // saves nothing; unsaved writes are dropped

  static bool HasKey(const std::string& key);
  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetString(const std::string& key, std::string value);  // moved in when it can be
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static std::optional<int> FindInt(const std::string& key);
  static std::optional<std::string> FindString(const std::string& key);
  // Decodes the base64 string under `key` (a stored picture) straight into memory that
  // `destination` hands out for the decoded size (nullptr refuses it), reading the text piece
  // by piece: neither the text nor a copy of it is ever held whole. `destination` must not
  // touch the store. Invalid: the text is not canonical base64 (what was handed out is then
  // partly written), whether or not `destination` took its size; Refused: it is base64 of a
  // size `destination` refused. An unsaved write of `key` is what is read.
  enum class Base64Read { Absent, Refused, Invalid, Done };
  static Base64Read ReadBase64(const std::string& key, const std::function<uint8_t*(size_t)>& destination);
  static void DeleteKey(const std::string& key);
  // Writes everything written since the last save. A store another connection holds locked
  // is waited for briefly (150 ms) and then the writes are kept for the next chance; any
  // other failure drops them (all of them: a picture never goes without its counter).
  static void Save();
  // The same with a long wait (3 s), for the end of the process: the last chance.
  static void SaveAtExit();
  // Called by the frame loop every frame with the unscaled clock: when a save found the
  // store locked, tries again (with a 20 ms wait) every kRetrySeconds. Never opens a store.
  static constexpr double kRetrySeconds = 1.0;
  static void RetryDeferredSave(double now);

  static bool persistent();   // false when running on the in-memory fallback
  static std::string path();  // the database file in use; empty on the in-memory fallback

  // The typed keys of platform/preference_keys.h.
  static int GetInt(IntKey key, int defaultValue = 0) { return GetInt(key.name, defaultValue); }
  static void SetInt(IntKey key, int value) { SetInt(key.name, value); }
  static std::optional<int> FindInt(IntKey key) { return FindInt(key.name); }
  static std::string GetString(StringKey key, const std::string& defaultValue = "") {
    return GetString(key.name, defaultValue);
  }
  static void SetString(StringKey key, std::string value) { SetString(key.name, std::move(value)); }
  static std::optional<std::string> FindString(StringKey key) { return FindString(key.name); }
};

}  // namespace platform
