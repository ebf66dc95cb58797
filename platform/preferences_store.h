// The preference store's shared parts, for its two source files only: the open database
// with its statements and the writes kept for the next save (preferences.cpp opens, saves
// and closes; preferences_values.cpp reads and writes values).
#pragma once

#include <sqlite3.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform::prefstore {

// Busy time-outs. Another copy of the game holds the write lock for one durable save of a
// picture, 10-20 ms here and a few times that on slow phone storage: Save() waits for it,
// and holds a frame (the home button's) for at most this long when the lock is held for
// longer. A frame-loop retry only needs to catch the lock free, so a short wait once a
// second costs nothing noticeable; at exit nothing is left to keep smooth.
constexpr int kSaveWaitMs = 150;
constexpr int kRetryWaitMs = 20;
constexpr int kExitWaitMs = 3000;

// A write kept until the next save.
struct PendingWrite {
  enum class Kind { Int, Text, Deleted } kind;
  sqlite3_int64 number = 0;
  std::string text;
};

enum class TextEncoding { Utf8, Utf16le, Utf16be };

// One open database with its prepared statements.
struct Store {
  sqlite3* db = nullptr;
  std::string file;  // empty for the in-memory fallback
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* locate = nullptr;  // the row and type of a value, without reading it
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  TextEncoding encoding = TextEncoding::Utf8;
  std::map<std::string, PendingWrite> pending;  // the writes since the last save, by key
  // A save found the store locked and kept `pending`: the frame loop tries again at
  // retryAt (set by its first call after the failure).
  bool deferred = false;
  std::optional<double> retryAt;

  Store() = default;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store() {
    for (sqlite3_stmt* s : {select, has, locate, upsert, remove, begin, commit, rollback})
      sqlite3_finalize(s);
    sqlite3_close_v2(db);
  }
  bool InTransaction() const { return sqlite3_get_autocommit(db) == 0; }
  std::string Error() const { return sqlite3_errmsg(db); }
};

struct State {
  std::mutex mutex;
  std::unique_ptr<Store> store;
  bool opened = false;  // Open() ran (the store may still be null if even memory failed)
};

inline State& TheState() {
  static State state;
  return state;
}

// Steps a statement once and resets it, so that no statement keeps a read open.
inline int StepOnce(sqlite3_stmt* s) {
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return rc;
}

inline void BindKey(sqlite3_stmt* s, const std::string& key) {
  sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The write kept for `key`, or null.
inline const PendingWrite* FindPending(const Store& store, const std::string& key) {
  auto it = store.pending.find(key);
  return it == store.pending.end() ? nullptr : &it->second;
}

// The open store, opening the one in the data folder on first use; null only when not even
// an in-memory database could be made. The caller holds the state's mutex.
Store* Current(State& state);

}  // namespace platform::prefstore
