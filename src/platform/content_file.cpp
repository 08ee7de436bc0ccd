/*
 * Loads a content file in bounded steps and turns it into JSON. ReadContentFile takes the bytes
 * from ReadContentBytes, scans them with NestingError and only then parses them, so the parser
 * never meets text over the size or depth limit. The faults found on the way leave as a
 * ContentError that starts with the file's path.
 */
#include "platform/content_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvane {

namespace {

// nlohmann-json prefixes its messages with "[json.exception.parse_error.101] ".
std::string WithoutPrefix(const char* what) {
  std::string_view text(what);
  // The first "] " ends the prefix, so a later one inside the message survives; text without it is
  // kept whole.
  const size_t end = text.find("] ");
  return std::string(end == std::string_view::npos ? text : text.substr(end + 2));
}

// Reads errno, so it must run before ::close or another call can change it.
std::string Reason() {
  return std::string(" (") + std::strerror(errno) + ")";
}

}  // namespace

std::string ReadContentBytes(const std::filesystem::path& file) {
  const std::string name = file.generic_string();
  // Opened without waiting, so that a FIFO with no writer is refused instead of hanging.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw ContentError(name + ": cannot be read" + Reason());
  struct stat info {};
  std::string error;
  // From here faults are gathered in `error` instead of thrown, so that these paths all reach the
  // one ::close below.
  if (::fstat(fd, &info) != 0)
    error = "cannot be read" + Reason();
  else if (!S_ISREG(info.st_mode))
    error = "is not a plain file";
  else if (static_cast<unsigned long long>(info.st_size) > kMostContentBytes)
    error = "is larger than " + std::to_string(kMostContentBytes >> 20) + " MB";
  std::string bytes;
  // Read up to one byte past the limit, in case the file grows while it is read.
  while (error.empty()) {
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = "cannot be read" + Reason();
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    // Setting `error` ends the loop, so `bytes` passes the limit by at most one buffer.
    if (bytes.size() > kMostContentBytes)
      error = "is larger than " + std::to_string(kMostContentBytes >> 20) + " MB";
  }
  ::close(fd);
  if (!error.empty()) throw ContentError(name + ": " + error);
  return bytes;
}

std::string NestingError(std::string_view text, int most) {
  int depth = 0, line = 1;
  size_t lineStart = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so \" does not end the string.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > most)
        return "nests deeper than " + std::to_string(most) + " levels at line " +
               std::to_string(line) + ", column " + std::to_string(i - lineStart + 1);
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Stopping at zero keeps stray closers from buying extra depth for later openers; mismatched
      // brackets are left to the parser.
      --depth;
    }
    if (c == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return {};
}

ContentDocument ReadContentFile(const std::filesystem::path& file) {
  ContentDocument doc;
  doc.file = file.generic_string();
  const std::string bytes = ReadContentBytes(file);
  if (std::string error = NestingError(bytes); !error.empty())
    throw ContentError(doc.file + ": " + error);
  try {
    doc.data = nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::parse_error& e) {
    throw ContentError(doc.file + ": " + WithoutPrefix(e.what()));
  }
  return doc;
}

}  // namespace korvane
