// The preference store on SQLite's C API.
//
// Why SQLite in WAL mode with synchronous=FULL: a commit appends the new pages to the
// write-ahead log and syncs it before it reports success, and a reader ignores a log tail
// that was cut off, so a process killed at any moment leaves the last committed picture
// whole (PLATFORM-NOTES.md, "SQLite as the preference store": 0 torn values in 300 kills).
//
// Writes are batched in memory, the last write of each key only, and Save() writes them in
// one transaction; reads answer them until then. The write lock is held only inside Save(),
// so another copy of the game (or a tool) can write between our saves.
//
// A store another connection holds locked: Save() waits a short busy time-out (kSaveWaitMs),
// then keeps its writes. The frame loop tries again every kRetrySeconds with an even
// shorter wait, the next Save() tries too, and the save at exit waits up to kExitWaitMs.
// Only a failure that is not a lock (a full disk, a read-only file) drops the batch: saving
// part of it could leave a picture without the counter written with it.
//
// Text encoding: a store file can be UTF-16 (PRAGMA encoding is fixed by whoever created
// it), and SQLite keeps its text values in that encoding. Values are bound and read as
// UTF-8 through SQLite's conversions; the piecewise picture reader reads the raw UTF-16
// and takes the low byte of each character.
//
// Opening never fails from the caller's side. A file SQLite reads as damaged is renamed to
// "preferences.db.broken-<unix time>" (its -wal and -shm beside it, renamed the same way)
// and a fresh file takes its place; when the folder or file cannot be written at all, the
// game runs on an in-memory database and says so in the log. The old file is never deleted.
#include "platform/preferences.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/preferences_store.h"

namespace platform {
using namespace prefstore;

namespace {

constexpr const char* kFileName = "preferences.db";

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
  sqlite3_busy_timeout(db, kSaveWaitMs);  // another copy of the game briefly holding the lock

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
  if ((rc = PragmaText(db, "PRAGMA encoding", answer)) != SQLITE_OK) return Fail(std::move(store), rc, "");
  store->encoding = answer == "UTF-16le"   ? TextEncoding::Utf16le
                    : answer == "UTF-16be" ? TextEncoding::Utf16be
                                           : TextEncoding::Utf8;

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
      // IMMEDIATE: the write lock is taken (or waited for) at the start, not half-way.
      {&store->begin, "BEGIN IMMEDIATE"},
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

}  // namespace

Store* prefstore::Current(State& state) {
  if (!state.opened) {
    state.opened = true;
    state.store = OpenStore(Files::DataDir(), Preferences::kDefaultPageSize);
  }
  return state.store.get();
}

namespace {

// Closes the open store, dropping what it had not saved; writes that a locked store kept
// back are named in the log (unsaved writes are otherwise dropped quietly, as Close says).
void DropStore(State& state) {
  if (state.store && state.store->deferred && !state.store->pending.empty())
    Log::Error("preferences lost: the store stayed locked, " + std::to_string(state.store->pending.size()) +
               " kept writes were never written");
  state.store.reset();
}

bool IsLock(int code) { return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED; }

// Writes `store.pending` in one transaction, waiting up to `waitMs` for the write lock.
// SQLITE_OK empties `pending`; otherwise the transaction is rolled back, `pending` is left
// as it was, and the first failure's code and `message` are returned.
int WritePending(Store& store, int waitMs, std::string& message) {
  if (store.pending.empty()) return SQLITE_OK;
  sqlite3_busy_timeout(store.db, waitMs);
  int rc = StepOnce(store.begin);
  if (rc != SQLITE_DONE) message = store.Error();
  for (auto it = store.pending.begin(); rc == SQLITE_DONE && it != store.pending.end(); ++it) {
    const PendingWrite& write = it->second;
    sqlite3_stmt* st = write.kind == PendingWrite::Kind::Deleted ? store.remove : store.upsert;
    BindKey(st, it->first);
    if (write.kind == PendingWrite::Kind::Int) {
      sqlite3_bind_int64(st, 2, write.number);
    } else if (write.kind == PendingWrite::Kind::Text) {
      // SQLITE_STATIC: the text stays alive until the step has copied it into the pages.
      sqlite3_bind_text64(st, 2, write.text.data(), write.text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    if ((rc = StepOnce(st)) != SQLITE_DONE) message = "preference " + it->first + ": " + store.Error();
  }
  if (rc == SQLITE_DONE && (rc = StepOnce(store.commit)) != SQLITE_DONE) message = store.Error();
  if (rc == SQLITE_DONE) {
    store.pending.clear();
    rc = SQLITE_OK;
  } else if (store.InTransaction()) {
    // SQLite rolls back by itself after some errors (disk full); after the others the
    // transaction is still open and would swallow every later write.
    StepOnce(store.rollback);
  }
  sqlite3_busy_timeout(store.db, kSaveWaitMs);
  return rc;
}

// One save: written, kept for later because the store is locked, or dropped.
void SaveWithin(Store& store, int waitMs) {
  std::string message;
  const int rc = WritePending(store, waitMs, message);
  if (rc == SQLITE_OK) {
    if (store.deferred) Log::Info("preferences kept while the store was locked are written now");
    store.deferred = false;
    store.retryAt.reset();
  } else if (IsLock(rc)) {
    if (!store.deferred)
      Log::Error("preference store is busy (" + message + "): " + std::to_string(store.pending.size()) +
                 " unsaved writes kept, to be written at the next chance");
    store.deferred = true;
  } else {
    Log::Error("cannot save preferences, the unsaved changes are dropped: " + message);
    store.pending.clear();
    store.deferred = false;
    store.retryAt.reset();
  }
}

}  // namespace

void Preferences::Open(const std::string& dir) { Open(dir, kDefaultPageSize); }

void Preferences::Open(const std::string& dir, int newStorePageSize) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  DropStore(state);  // what the old store had not saved is dropped
  state.opened = true;
  state.store = OpenStore(dir, newStorePageSize);
}

void Preferences::Close() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  DropStore(state);
  state.opened = false;
}

void Preferences::Save() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  if (Store* store = Current(state)) SaveWithin(*store, kSaveWaitMs);
}

void Preferences::SaveAtExit() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  if (Store* store = Current(state)) SaveWithin(*store, kExitWaitMs);
}

void Preferences::RetryDeferredSave(double now) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  Store* store = state.store.get();  // never opens a store: there is nothing to retry then
  if (!store || !store->deferred) return;
  if (!store->retryAt) {
    store->retryAt = now + kRetrySeconds;
    return;
  }
  if (now < *store->retryAt) return;
  SaveWithin(*store, kRetryWaitMs);
  if (store->deferred) store->retryAt = now + kRetrySeconds;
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
