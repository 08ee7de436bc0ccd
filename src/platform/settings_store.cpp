// The settings file, format version 1: plain text, one record per line, each line ending in '\n'.
//
//   korvane-settings 1
//   a%20b=-5
//   coin=120
//   end
//
// The header names the format and its version. Each entry is <key>=<value>, sorted by key bytes.
// A key byte outside '!'..'~', and every '%' and '=', is written as %XX (two upper-case hex
// digits), so keys with spaces, tabs, newlines, '=' or bytes that are not UTF-8 come back exactly,
// and the first '=' of a line always ends the key. A value is a decimal 32-bit signed integer
// with an optional '-'. The closing "end" line tells a whole file from one cut short. A line
// may also end in "\r\n" (the file was saved by a Windows editor); no key holds a raw '\r'.
//
// Any other content makes the file damaged: its readable entries are used, the file itself is
// kept aside as <path>.damaged-<UTC time>[-n] and the store is written anew.
//
// Sections: the format · file operations · MemorySettingsStore · FileSettingsStore

#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/log.h"

namespace korvane {
namespace {

static_assert(sizeof(int) == 4, "stored values are 32-bit");

constexpr std::string_view kHeader = "korvane-settings 1";
constexpr std::string_view kEnd = "end";

// ---- The format ----

bool PlainKeyByte(unsigned char c) {
  return c > ' ' && c < 0x7F && c != '%' && c != '=';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EncodeSettingsKey(std::string_view key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : key) {
    if (PlainKeyByte(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool DecodeSettingsKey(std::string_view text, std::string& key) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      if (i + 2 >= text.size()) return false;
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return false;
      key += static_cast<char>(high * 16 + low);
      i += 2;
    } else if (PlainKeyByte(static_cast<unsigned char>(text[i]))) {
      key += text[i];
    } else {
      return false;
    }
  }
  return true;
}

std::string SettingsFileText(const std::vector<std::pair<std::string, int>>& entries) {
  std::string text(kHeader);
  text += '\n';
  for (const auto& [key, value] : entries) {
    text += EncodeSettingsKey(key);
    text += '=';
    text += std::to_string(value);
    text += '\n';
  }
  text += kEnd;
  text += '\n';
  return text;
}

// A repeated key keeps its first value; a line cut short is not trusted, as its number may be too.
std::string ParseSettingsFile(std::string_view text, SettingsEntries& entries) {
  if (text.empty()) return "the file is empty";
  std::string fault;
  const auto note = [&fault](std::size_t line, std::string_view what) {
    if (fault.empty()) fault = "line " + std::to_string(line) + ": " + std::string(what);
  };
  bool ended = false;
  for (std::size_t number = 1; !text.empty(); ++number) {
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) {
      note(number, "cut short");
      break;
    }
    std::string_view line = text.substr(0, newline);
    if (line.ends_with('\r')) line.remove_suffix(1);
    text.remove_prefix(newline + 1);
    if (ended) note(number, "text after the end line");
    if (number == 1 && line == kHeader) continue;
    if (number == 1) note(number, "no korvane-settings 1 header");
    if (line == kEnd) {
      ended = true;
      continue;
    }
    const std::size_t equals = line.find('=');
    std::string key;
    if (equals == std::string_view::npos || !DecodeSettingsKey(line.substr(0, equals), key)) {
      note(number, "not a key=value entry");
      continue;
    }
    const std::string_view digits = line.substr(equals + 1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
      note(number, "not a 32-bit whole number");
    } else if (!entries.emplace(std::move(key), value).second) {
      note(number, "key repeated");
    }
  }
  if (!ended && fault.empty()) fault = "no end line";
  return fault;
}

namespace {

// ---- File operations ----

std::string Failure(const std::string& step) {
  return step + ": " + std::strerror(errno);
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// What stands where a regular file was expected, for a message.
std::string KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Opens a file to read without waiting on a FIFO's writer or a device; a folder fails as
// EISDIR. Returns the descriptor, or -1 with `error` set.
int OpenRegular(const std::string& path, std::string& error, bool& missing) {
  missing = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    missing = errno == ENOENT || errno == ENOTDIR;
    error = std::strerror(errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    error = std::strerror(EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    error = KindOf(info.st_mode) + ", not a file";
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

// Reads at most `most` bytes; "" or what failed.
std::string ReadOpened(int fd, std::size_t most, std::string& text) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      if (text.size() > most)
        return "larger than " + std::to_string(most) + " bytes, which no saved progress is";
    } else if (n == 0) {
      return {};
    } else if (errno != EINTR) {
      return std::strerror(errno);
    }
  }
}

bool WriteWhole(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A rename or a new entry lasts through a power cut only once its folder is flushed too.
std::string FlushFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failure("open folder " + folder.string());
  // Some file systems cannot flush a folder (EINVAL); there is nothing more to do on those.
  std::string error = ::fsync(fd) != 0 && errno != EINVAL
                          ? Failure("flush folder " + folder.string())
                          : std::string();
  ::close(fd);
  return error;
}

// Creates the folder and its missing parents, flushing each parent so the new folder lasts.
std::string MakeFolders(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0755) == 0) return FlushFolder(FolderOf(folder));
  if (errno == EEXIST) return {};
  const std::filesystem::path parent = FolderOf(folder);
  if (errno != ENOENT || parent == folder) return Failure("create folder " + folder.string());
  if (std::string error = MakeFolders(parent); !error.empty()) return error;
  if (::mkdir(folder.c_str(), 0755) != 0) return Failure("create folder " + folder.string());
  return FlushFolder(parent);
}

// The temporary files of saves: named after the process, so two never share one.
std::string TempPrefix(const std::string& path) {
  return path + ".tmp";
}

// Replaces the file whole: a temporary file in the same folder is flushed and renamed over it,
// so a crash at any moment leaves the old file or the new one. With `held`, the new file comes
// back locked on a descriptor of its own (the store's lock on its file); -1 after a failure.
std::string ReplaceFile(const std::string& path, std::string_view text, int* held = nullptr) {
  const std::filesystem::path folder = FolderOf(path);
  if (std::string error = MakeFolders(folder); !error.empty()) return error;
  const std::string temp = TempPrefix(path) + "-" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Failure("create " + temp);
  std::string error;
  if (!WriteWhole(fd, text)) error = Failure("write " + temp);
  if (error.empty() && ::fsync(fd) != 0) error = Failure("flush " + temp);
  // The lock is taken before the rename: no moment shows the new store unlocked.
  const int lock = error.empty() && held != nullptr ? ::dup(fd) : -1;
  if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0) error = Failure("lock " + temp);
  if (::close(fd) != 0 && error.empty()) error = Failure("close " + temp);
  if (error.empty() && ::rename(temp.c_str(), path.c_str()) != 0) error = Failure("rename " + temp);
  if (!error.empty()) {
    if (lock >= 0) ::close(lock);
    ::unlink(temp.c_str());
    return error;
  }
  if (held != nullptr) *held = lock;
  return FlushFolder(folder);
}

// Temporary files left by a process killed while saving; only called under the store's lock,
// when no other process can be writing one.
void RemoveLeftTemps(const std::string& path) {
  const std::string prefix = std::filesystem::path(TempPrefix(path)).filename().string();
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(FolderOf(path), ec)) {
    if (item.path().filename().string().starts_with(prefix)) std::filesystem::remove(item, ec);
  }
}

// The file a symbolic link leads to, through a chain of links, so that a save replaces the
// target and keeps the link. A loop of links is left as it is: reading it fails, so it is
// never written over.
std::string LinkTarget(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    if (ec) return path;
    path = target.is_absolute() ? target.string() : (FolderOf(path) / target).string();
  }
  return path;
}

struct Aside {
  std::string path;
  std::string error;  // "" when the file is kept under `path`
};

// Links the file under a fresh name; a link never replaces an existing file, so an earlier
// damaged copy is never overwritten. The next save's folder flush makes the link last.
Aside KeepAside(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = path + ".damaged-" + stamp;
  for (int n = 1;; ++n) {
    std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    if (::link(path.c_str(), candidate.c_str()) == 0) return {std::move(candidate), {}};
    if (errno != EEXIST) return {std::move(candidate), Failure("link")};
  }
}

}  // namespace

// ---- MemorySettingsStore ----

namespace {
template <class Entries>
auto FindKey(Entries& values, std::string_view key) {
  return std::lower_bound(values.begin(), values.end(), key,
                          [](const auto& e, std::string_view k) { return e.first < k; });
}
}  // namespace

int MemorySettingsStore::GetInt(std::string_view key) const {
  const auto found = FindKey(values_, key);
  return found != values_.end() && found->first == key ? found->second : 0;
}

void MemorySettingsStore::SetInt(std::string_view key, int value) {
  const auto found = FindKey(values_, key);
  if (found != values_.end() && found->first == key) {
    found->second = value;
  } else {
    values_.emplace(found, key, value);
  }
}

void MemorySettingsStore::DeleteAll() {
  values_.clear();
}

std::vector<std::pair<std::string, int>> MemorySettingsStore::Entries() const {
  return values_;
}

// ---- FileSettingsStore ----

SettingsStoreInUse::SettingsStoreInUse(const std::string& path)
    : SettingsStoreRefused("Korvane is already running with this progress (" + path + ")") {}

FileSettingsStore::FileSettingsStore(std::string path)
    : path_(std::move(path)), file_(LinkTarget(path_)) {
  Lock();
  Load();
}

FileSettingsStore::~FileSettingsStore() {
  if (changed_) Save();
  if (fileFd_ >= 0) ::close(fileFd_);
  if (lockFd_ >= 0) ::close(lockFd_);
}

int FileSettingsStore::GetInt(std::string_view key) const {
  return values_.GetInt(key);
}

void FileSettingsStore::SetInt(std::string_view key, int value) {
  values_.SetInt(key, value);
  changed_ = newChange_ = true;
}

void FileSettingsStore::DeleteAll() {
  values_.DeleteAll();
  changed_ = newChange_ = true;
}

// After a failed save the next change tries again at once; without one, a save is tried once
// in kRetryCommits commits, so a full disk costs a failed write a second, not one a frame.
void FileSettingsStore::Commit() {
  if (!changed_) return;
  if (!newChange_ && ++idleCommits_ < kRetryCommits) return;
  Save();
}

std::vector<std::pair<std::string, int>> FileSettingsStore::Entries() const {
  return values_.Entries();
}

// The lock lives in a file of its own beside the store, as the store's file is replaced at each
// save; it is opened for reading where it cannot be written (made by another user, a read-only
// disk, a folder in its place), which locks as well. A lock file that is there and cannot be
// opened at all refuses the store: without it two games would overwrite each other. Where none
// can be made (a read-only or missing folder) nothing can be saved either, so the game runs
// without one and says so.
void FileSettingsStore::Lock() {
  problem_ = MakeFolders(FolderOf(file_));
  const std::string lockPath = file_ + ".lock";
  lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFd_ < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR))
    lockFd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  int error = lockFd_ < 0 ? errno : 0;
  while (error == 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) error = errno;
  }
  if (error == 0) return;
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
  if (error == EWOULDBLOCK) throw SettingsStoreInUse(path_);
  struct stat info {};
  if (::stat(lockPath.c_str(), &info) == 0)
    throw SettingsStoreRefused("Korvane cannot lock its progress (" + lockPath + ": " +
                               std::strerror(error) +
                               "), so a second game could overwrite it; remove that file or make "
                               "it readable and start again");
  if (problem_.empty()) problem_ = "create " + lockPath + ": " + std::strerror(error);
  Log::Write("settings: could not lock " + lockPath + " (" + std::strerror(error) +
             "); nothing can be saved there, and this run's progress is kept in memory only");
}

// The store's file is locked too, on the descriptor it is read from: another name of the same
// file (a hard link) has a lock file of its own, but not a file of its own.
void FileSettingsStore::LockFile(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
    fileFd_ = fd;
    return;
  }
  ::close(fd);
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
  throw SettingsStoreInUse(path_);
}

void FileSettingsStore::Load() {
  if (lockFd_ >= 0) {
    RemoveLeftTemps(file_);
    RemoveLeftTemps(ErasedProgressPath(path_));
  }
  std::string text;
  std::string readError;
  bool missing = false;
  if (const int fd = OpenRegular(path_, readError, missing); fd >= 0) {
    LockFile(fd);
    readError = ReadOpened(fd, kMostBytes, text);
  }
  if (missing) return;  // a first start: nothing saved yet
  if (!readError.empty()) {
    // The player can mend this (permissions, a folder in the way); until the next start the
    // file is kept as it is, as this run's progress in memory did not begin from it.
    mustNotOverwrite_ = "the file there cannot be read: " + readError;
    problem_ = mustNotOverwrite_;
    Log::Write("settings: " + path_ + " cannot be read (" + readError +
               "); it is left as it is and this run's progress is kept in memory only; make the "
               "file readable and start again");
    return;
  }
  SettingsEntries entries;
  const std::string fault = ParseSettingsFile(text, entries);
  for (const auto& [key, value] : entries) values_.SetInt(key, value);
  if (fault.empty()) return;
  const std::string kept = std::to_string(entries.size()) + " readable entries kept";
  const Aside aside = KeepAside(file_);
  if (!aside.error.empty()) {
    mustNotOverwrite_ = "the damaged file there could not be kept aside";
    problem_ = mustNotOverwrite_;
    Log::Write("settings: " + path_ + " is damaged (" + fault +
               ") and could not be kept aside as " + aside.path + " (" + aside.error + "); " +
               kept + ", changes will not be saved");
    return;
  }
  Log::Write("settings: " + path_ + " is damaged (" + fault + "); kept aside as " + aside.path +
             "; " + kept);
  Save();
}

// A failure is logged when it first happens or changes, not at every try; the change stays
// in memory and unsaved, so a later commit saves it once the disk takes it.
void FileSettingsStore::Save() {
  newChange_ = false;
  idleCommits_ = 0;
  int held = -1;
  const std::string error = !mustNotOverwrite_.empty()
                                ? mustNotOverwrite_
                                : ReplaceFile(file_, SettingsFileText(values_.Entries()), &held);
  if (held >= 0) {
    if (fileFd_ >= 0) ::close(fileFd_);
    fileFd_ = held;
  }
  if (error.empty()) {
    if (!logged_.empty()) Log::Write("settings: " + path_ + " is saved again");
    changed_ = false;
    logged_.clear();
    problem_.clear();
    return;
  }
  if (error != logged_)
    Log::Write("settings: could not save " + path_ + " (" + error +
               "); the change is kept in memory and saved as soon as it can be");
  logged_ = error;
  problem_ = error;
}

std::string ErasedProgressPath(std::string_view settingsPath) {
  return std::string(settingsPath) + ".erased";
}

std::string ReplaceFileAtomically(const std::string& path, std::string_view text) {
  return ReplaceFile(path, text);
}

std::string ReadRegularFile(const std::string& path, std::size_t most, std::string& text,
                            bool& missing) {
  std::string error;
  const int fd = OpenRegular(path, error, missing);
  if (fd < 0) return error;
  error = ReadOpened(fd, most, text);
  ::close(fd);
  return error;
}

}  // namespace korvane
