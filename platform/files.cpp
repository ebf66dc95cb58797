// Folders and plain files. The folder rules follow the XDG Base Directory layout that
// desktop Linux uses: a variable names the base folder when it is set to an absolute path,
// otherwise a fixed folder under $HOME.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct Folder {
  std::string path;
  bool made = false;  // MakeDirs already tried for this path
};

Folder& DataFolder() {
  static Folder folder;
  return folder;
}
Folder& CacheFolder() {
  static Folder folder;
  return folder;
}
std::string& AssetFolder() {
  static std::string folder;
  return folder;
}

// $<variable>/coloring-book, else $HOME/<homeRelative>/coloring-book, else ./<lastResort>.
std::string XdgFolder(const char* variable, const char* homeRelative, const char* lastResort) {
  // The XDG rules ignore relative values: they would move with the working directory.
  if (const char* base = std::getenv(variable); base && base[0] == '/')
    return std::string(base) + "/coloring-book";
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
    return std::string(home) + "/" + homeRelative + "/coloring-book";
  return std::string("./") + lastResort;
}

const std::string& Made(Folder& folder) {
  if (!folder.made) {
    folder.made = true;
    Files::MakeDirs(folder.path);
  }
  return folder.path;
}

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A rename is durable only once the directory entry itself reaches the disk.
void SyncDirectoryOf(const std::string& path) {
  std::string dir = fs::path(path).parent_path().string();
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

const std::string& Files::DataDir() {
  Folder& folder = DataFolder();
  if (folder.path.empty()) folder.path = XdgFolder("XDG_DATA_HOME", ".local/share", "coloring-book-data");
  return Made(folder);
}

void Files::SetDataDir(const std::string& dir) { DataFolder() = Folder{dir, false}; }

const std::string& Files::TemporaryCachePath() {
  Folder& folder = CacheFolder();
  if (folder.path.empty()) folder.path = XdgFolder("XDG_CACHE_HOME", ".cache", "coloring-book-cache");
  return Made(folder);
}

void Files::SetTemporaryCachePath(const std::string& dir) { CacheFolder() = Folder{dir, false}; }

const std::string& Files::AssetDir() { return AssetFolder(); }
void Files::SetAssetDir(const std::string& dir) { AssetFolder() = dir; }

bool Files::MakeDirs(const std::string& dir) {
  if (dir.empty()) return false;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (fs::is_directory(dir)) return true;
  Log::Error("cannot create folder " + dir + ": " + (ec ? ec.message() : "not a folder"));
  return false;
}

bool Files::WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
  // The temporary file sits in the same folder so that rename() replaces the old file in
  // one step: a reader (or a restart after a crash) sees the old bytes or the new, never
  // a mix. The counter keeps two writes of one process apart.
  static std::atomic<unsigned> counter{0};
  std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("cannot write " + path + ": " + ErrnoText(errno));
    return false;
  }
  bool ok = WriteAll(fd, data, size) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Log::Error("cannot write " + path + ": " + ErrnoText(err));
    return false;
  }
  SyncDirectoryOf(path);
  return true;
}

std::optional<std::vector<uint8_t>> Files::ReadBytes(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Log::Info("cannot read " + path + ": " + ErrnoText(errno));
    return std::nullopt;
  }
  // Read straight into the result; the size from fstat is a hint (the file may grow, and
  // some files report 0), so the buffer still grows when it fills up.
  struct stat st {};
  size_t hint = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0;
  std::vector<uint8_t> bytes(hint + 1);
  size_t used = 0;
  while (true) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      Log::Error("cannot read " + path + ": " + ErrnoText(errno));
      ::close(fd);
      return std::nullopt;
    }
    used += static_cast<size_t>(n);
  }
  bytes.resize(used);
  ::close(fd);
  return bytes;
}

}  // namespace platform
