// The preference store on SQLite's C API.
//
// Why SQLite in WAL mode with synchronous=FULL: a commit appends the new pages to the
// write-ahead log and syncs it before it reports success, and a reader ignores a log tail
// that was cut off, so a process killed at any moment leaves the last committed picture
// whole (PLATFORM-NOTES.md, "SQLite as the preference store": 0 torn values in 300 kills).
//
// Writes are batched: the first write after a Save() opens a transaction and Save()
// commits it. Reads on the same connection see the uncommitted writes.
//
// Opening never fails from the caller's side. A file SQLite reads as damaged is renamed to
// "preferences.db.broken-<unix time>" (its -wal and -shm beside it, renamed the same way)
// and a fresh file takes its place; when the folder or file cannot be written at all, the
// game runs on an in-memory database and says so in the log. The old file is never deleted.
#include "platform/preferences.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>

#include "platform/base64.h"
#include "platform/files.h"
#include "platform/log.h"

namespace platform {
namespace {

constexpr const char* kFileName = "preferences.db";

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
  // A write of the open batch failed: Save() drops the batch instead of committing part of
  // it (a picture without its counter, say).
  bool batchFailed = false;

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

State& TheState() {
  static State state;
  return state;
}

// Steps a statement once and resets it, so that no statement keeps a read open.
int StepOnce(sqlite3_stmt* s) {
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return rc;
}

struct OpenResult {
  std::unique_ptr<Store> store;
  int code = SQLITE_OK;
  std::string message;
};

// SQLite's reason, cut to one short log line (quick_check can answer with many lines).
OpenResult Fail(std::unique_ptr<Store> store, int code, const std::string& message) {
  std::string reason = message.empty() && store && store->db ? store->Error() : message;
  for (char& c : reason)
    if (c == '\n' || c == '\r') c = ' ';
  if (reason.size() > 160) reason = reason.substr(0, 160) + "...";
  return {nullptr, code, reason};
}

// The single text answer of a pragma such as journal_mode or quick_check.
int PragmaText(sqlite3* db, const char* sql, std::string& answer) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(s, 0);
      answer = text ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      answer.clear();
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(s);
  return rc;
}

OpenResult TryOpen(const std::string& file, int pageSize) {
  bool inMemory = file.empty();
  auto store = std::make_unique<Store>();
  store->file = file;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(inMemory ? ":memory:" : file.c_str(), &store->db, flags, nullptr);
  if (rc != SQLITE_OK) return Fail(std::move(store), rc, "");
  sqlite3* db = store->db;
  sqlite3_extended_result_codes(db, 1);
  // Closing a connection normally checkpoints the -wal into the file and deletes it; for a
  // store that fails the checks below that would rewrite or delete what must be kept.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, 200);  // another copy of the game briefly holding the lock

  // Nothing may write to the file before it has passed the checks: a broken store is
  // moved aside byte for byte. page_size takes effect when the first table is created.
  std::string sql = "PRAGMA page_size=" + std::to_string(pageSize);
  if ((rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
    return Fail(std::move(store), rc, "");
  std::string answer;
  if ((rc = PragmaText(db, "PRAGMA quick_check(1)", answer)) != SQLITE_OK)
    return Fail(std::move(store), rc, "");
  if (answer != "ok") return Fail(std::move(store), SQLITE_CORRUPT, "quick_check: " + answer);
  rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY, value)", nullptr,
                    nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(std::move(store), rc, "");

  struct {
    sqlite3_stmt** target;
    const char* sql;
  } statements[] = {
      {&store->select, "SELECT value FROM preferences WHERE key=?1"},
      {&store->has, "SELECT 1 FROM preferences WHERE key=?1"},
      // typeof() reads only the record header, not a large value's overflow pages.
      {&store->locate, "SELECT rowid, typeof(value) = 'text' FROM preferences WHERE key=?1"},
      {&store->upsert,
       "INSERT INTO preferences(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET "
       "value=excluded.value"},
      {&store->remove, "DELETE FROM preferences WHERE key=?1"},
      {&store->begin, "BEGIN"},
      {&store->commit, "COMMIT"},
      {&store->rollback, "ROLLBACK"},
  };
  for (auto& st : statements) {
    // A table of that name with other columns (or a view) fails here: a broken store.
    if ((rc = sqlite3_prepare_v3(db, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.target, nullptr)) != SQLITE_OK)
      return Fail(std::move(store), rc, "");
  }

  if (!inMemory) {
    if ((rc = PragmaText(db, "PRAGMA journal_mode=WAL", answer)) != SQLITE_OK)
      return Fail(std::move(store), rc, "");
    // A connection that cannot create the -wal and -shm files stays in its old mode.
    if (answer != "wal") return Fail(std::move(store), SQLITE_READONLY, "journal mode stays " + answer);
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
      return Fail(std::move(store), rc, "");
    // SQLite checkpoints every 1000 pages by default: a 64 MB -wal file with 64 KiB pages.
    // A checkpoint every 16 MB keeps most of the speed (3 MB saves of new content beside
    // 30 pictures: 11.4 ms with the default, 12.5 ms at 16 MB with a 20 MB file, 15 ms at
    // 8 MB and below).
    if ((rc = PragmaText(db, "PRAGMA page_size", answer)) != SQLITE_OK) return Fail(std::move(store), rc, "");
    int pages = std::max(16, (16 << 20) / std::max(512, std::atoi(answer.c_str())));
    sqlite3_wal_autocheckpoint(db, pages);
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return {std::move(store), SQLITE_OK, ""};
}

// Failures that say nothing about the file's content: it may be fine and must stay where
// it is (moving it would hide the player's pictures behind an empty store).
bool IsAccessProblem(int code) {
  switch (code & 0xFF) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
      return true;
    default:
      return false;
  }
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Renames file, file-wal and file-shm to <file>.broken-<time>[-n]; the broken copy keeps
// SQLite's companion names so that it can still be opened as a whole for recovery.
// Returns the new name, or empty when the main file could not be renamed.
std::string MoveAside(const std::string& file, std::string& error) {
  std::string base = file + ".broken-" + std::to_string(std::time(nullptr));
  std::string target = base;
  for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++n)
    target = base + "-" + std::to_string(n);
  if (::rename(file.c_str(), target.c_str()) != 0) {
    error = std::error_code(errno, std::generic_category()).message();
    return "";
  }
  for (const char* companion : {"-wal", "-shm"}) {
    std::string from = file + companion;
    if (Exists(from) && ::rename(from.c_str(), (target + companion).c_str()) != 0)
      Log::Error("cannot move " + from +
                 " aside: " + std::error_code(errno, std::generic_category()).message());
  }
  return target;
}

std::unique_ptr<Store> OpenInMemory(const std::string& why) {
  Log::Error("preferences kept in memory only, nothing will be saved: " + why);
  OpenResult result = TryOpen("", Preferences::kDefaultPageSize);
  if (!result.store) Log::Error("cannot open an in-memory preference store: " + result.message);
  return std::move(result.store);
}

std::unique_ptr<Store> OpenStore(const std::string& dir, int pageSize) {
  if (!Files::MakeDirs(dir)) return OpenInMemory("cannot create folder " + dir);
  std::string file = (std::filesystem::path(dir) / kFileName).string();
  OpenResult first = TryOpen(file, pageSize);
  if (first.store) return std::move(first.store);
  if (IsAccessProblem(first.code) || !Exists(file))
    return OpenInMemory("cannot open " + file + ": " + first.message);

  std::string error;
  std::string aside = MoveAside(file, error);
  if (aside.empty())
    return OpenInMemory("broken store " + file + " (" + first.message + ") cannot be moved aside: " + error);
  Log::Error("preference store " + file + " is broken (" + first.message + "); moved to " + aside +
             ", starting an empty store");
  OpenResult fresh = TryOpen(file, pageSize);
  if (fresh.store) return std::move(fresh.store);
  return OpenInMemory("cannot create " + file + ": " + fresh.message);
}

// The open store, opening the one in the data folder on first use; null only when not even
// an in-memory database could be made.
Store* Current(State& state) {
  if (!state.opened) {
    state.opened = true;
    state.store = OpenStore(Files::DataDir(), Preferences::kDefaultPageSize);
  }
  return state.store.get();
}

void BeginIfNeeded(Store& store) {
  if (store.InTransaction()) return;
  // Without the transaction the write still happens, committed on its own.
  if (int rc = StepOnce(store.begin); rc != SQLITE_DONE)
    Log::Error("cannot start a preference transaction: " + store.Error());
}

void Write(Store& store, sqlite3_stmt* statement, const std::string& key) {
  int rc = StepOnce(statement);
  if (rc == SQLITE_DONE) return;
  Log::Error("cannot store preference " + key + ", the next save is dropped: " + store.Error());
  store.batchFailed = true;
}

void Rollback(Store& store) {
  // SQLite rolls back by itself after some errors (disk full); after the others the
  // transaction is still open and would swallow every later write.
  if (store.InTransaction()) StepOnce(store.rollback);
  store.batchFailed = false;
}

void BindKey(sqlite3_stmt* s, const std::string& key) {
  sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Runs the select for `key` and hands the value to `read` while the row is current.
template <typename T, typename Read>
std::optional<T> ReadValue(const std::string& key, Read read) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  Store* store = Current(state);
  if (!store) return std::nullopt;
  BindKey(store->select, key);
  int rc = sqlite3_step(store->select);
  std::optional<T> result;
  if (rc == SQLITE_ROW) {
    result = read(store->select);
  } else if (rc != SQLITE_DONE) {
    Log::Error("cannot read preference " + key + ": " + store->Error());
  }
  sqlite3_reset(store->select);
  sqlite3_clear_bindings(store->select);
  return result;
}

}  // namespace

void Preferences::Open(const std::string& dir) { Open(dir, kDefaultPageSize); }

void Preferences::Open(const std::string& dir, int newStorePageSize) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  state.store.reset();  // rolls back what the old store had not saved
  state.opened = true;
  state.store = OpenStore(dir, newStorePageSize);
}

void Preferences::Close() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  state.store.reset();
  state.opened = false;
}

bool Preferences::HasKey(const std::string& key) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  Store* store = Current(state);
  if (!store) return false;
  BindKey(store->has, key);
  int rc = StepOnce(store->has);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Log::Error("cannot read preference " + key + ": " + store->Error());
  return rc == SQLITE_ROW;
}

namespace {
// One write of the open batch: `statement` with the key bound, and whatever `bindValue` binds.
template <class Bind>
void WriteEntry(sqlite3_stmt* Store::*statement, const std::string& key, Bind&& bindValue) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  Store* store = Current(state);
  if (!store) return;
  BeginIfNeeded(*store);
  sqlite3_stmt* st = store->*statement;
  BindKey(st, key);
  bindValue(st);
  Write(*store, st, key);
}
}  // namespace

void Preferences::SetInt(const std::string& key, int value) {
  WriteEntry(&Store::upsert, key, [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 2, value); });
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  WriteEntry(&Store::upsert, key, [&](sqlite3_stmt* st) {
    // SQLITE_STATIC: the value stays alive until the step has copied it into the page.
    sqlite3_bind_text64(st, 2, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
  });
}

void Preferences::DeleteKey(const std::string& key) {
  WriteEntry(&Store::remove, key, [](sqlite3_stmt*) {});
}

std::optional<int> Preferences::FindInt(const std::string& key) {
  return ReadValue<int>(key, [](sqlite3_stmt* s) -> std::optional<int> {
    if (sqlite3_column_type(s, 0) != SQLITE_INTEGER) return std::nullopt;
    sqlite3_int64 v = sqlite3_column_int64(s, 0);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
  });
}

std::optional<std::string> Preferences::FindString(const std::string& key) {
  return ReadValue<std::string>(key, [](sqlite3_stmt* s) -> std::optional<std::string> {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
  });
}

namespace {

// The text is read in pieces of this many bytes (a multiple of 4: whole base64 quads), so a
// 3 MB picture never exists as a whole copy in memory: sqlite3_column_text would assemble one
// in a fresh allocation, and that memory's page faults cost more than the read itself.
constexpr int kPiece = 64 * 1024;

Preferences::Base64Read StreamBase64(Store& store, sqlite3_int64 row,
                                     const std::function<uint8_t*(size_t)>& destination) {
  using R = Preferences::Base64Read;
  sqlite3_blob* blob = nullptr;
  if (sqlite3_blob_open(store.db, "main", "preferences", "value", row, 0, &blob) != SQLITE_OK) {
    Log::Error("cannot read a stored picture: " + store.Error());
    sqlite3_blob_close(blob);
    return R::Absent;
  }
  const int length = sqlite3_blob_bytes(blob);
  R result = R::Done;
  std::string piece(static_cast<size_t>(std::min(length, kPiece)), '\0');
  size_t padding = 0;
  uint8_t* out = nullptr;
  if (length % 4 != 0) {
    result = R::Invalid;
  } else if (length > 0) {
    char tail[4];
    if (sqlite3_blob_read(blob, tail, 4, length - 4) != SQLITE_OK) result = R::Invalid;
    padding = tail[3] == '=' ? (tail[2] == '=' ? 2 : 1) : 0;
  }
  if (result == R::Done) {
    out = destination(static_cast<size_t>(length) / 4 * 3 - padding);
    if (!out) result = R::Refused;
  }
  for (int at = 0; result == R::Done && at < length; at += kPiece) {
    const int n = std::min(kPiece, length - at);
    const bool last = at + n == length;
    if (sqlite3_blob_read(blob, piece.data(), n, at) != SQLITE_OK) {
      result = R::Invalid;
      break;
    }
    const std::string_view text(piece.data(), static_cast<size_t>(n));
    // Padding belongs to the last quad of the whole text only.
    const size_t bytes = static_cast<size_t>(n) / 4 * 3 - (last ? padding : 0);
    if ((!last && text.back() == '=') ||
        !Base64DecodeInto(text, out + static_cast<size_t>(at) / 4 * 3, bytes))
      result = R::Invalid;
  }
  sqlite3_blob_close(blob);
  return result;
}

}  // namespace

Preferences::Base64Read Preferences::ReadBase64(const std::string& key,
                                                const std::function<uint8_t*(size_t)>& destination) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  Store* store = Current(state);
  if (!store) return Base64Read::Absent;
  BindKey(store->locate, key);
  const int rc = sqlite3_step(store->locate);
  const bool found = rc == SQLITE_ROW && sqlite3_column_int(store->locate, 1) == 1;
  const sqlite3_int64 row = found ? sqlite3_column_int64(store->locate, 0) : 0;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Log::Error("cannot read preference " + key + ": " + store->Error());
  sqlite3_reset(store->locate);
  sqlite3_clear_bindings(store->locate);
  return found ? StreamBase64(*store, row, destination) : Base64Read::Absent;
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
  return FindInt(key).value_or(defaultValue);
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
  std::optional<std::string> value = FindString(key);
  return value ? std::move(*value) : defaultValue;
}

void Preferences::Save() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  Store* store = Current(state);
  if (!store) return;
  if (store->batchFailed) {
    Log::Error("preferences not saved: a write since the last save failed, its batch is dropped");
    Rollback(*store);
    return;
  }
  if (!store->InTransaction()) return;
  if (StepOnce(store->commit) == SQLITE_DONE) return;
  Log::Error("cannot save preferences, the unsaved changes are dropped: " + store->Error());
  Rollback(*store);
}

bool Preferences::persistent() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  Store* store = Current(state);
  return store && !store->file.empty();
}

std::string Preferences::path() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  Store* store = Current(state);
  return store ? store->file : std::string();
}

}  // namespace platform
