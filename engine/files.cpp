/*
 * Builds the data folder's path prefix and moves whole files between memory and disk with plain
 * POSIX calls. Both the write and the read report failure through their return value and put a
 * readable reason in `error`. On every early exit after a successful open they close the
 * descriptor, and a failed write also deletes its temporary file. Nothing is shared between calls,
 * so each call stands alone.
 */
#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/engine.h"

namespace engine {

namespace {

// Reads errno, so it must run before close or unlink, either of which can overwrite the cause.
std::string Why(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// Flushes the folder that holds `path`, so the rename itself survives a power cut.
void SyncFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  // "a.txt" gives ".", "/a.txt" gives "/", and "/data/a.txt" gives "/data".
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  // By now the rename has succeeded and readers see the new file, so a folder that can't be opened
  // does not turn the write into a failure.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string PersistentDataPath(const Engine& e) {
  std::string dir = e.options().dataDir;
  if (dir.empty()) return "";
  if (dir.back() != '/') dir.push_back('/');
  return dir;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string& error) {
  const std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Why("can't create", tmp);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A signal may interrupt the call before any byte is written; that is a retry, not an error. A
    // short write is also normal, so `done` advances by what was really taken.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      error = Why("can't write", tmp);
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(w);
  }
  if (::fsync(fd) != 0) {
    error = Why("can't flush", tmp);
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  // Some file systems report a delayed write error only at close, so the result is checked while
  // the old file is still in place.
  if (::close(fd) != 0) {
    error = Why("can't close", tmp);
    ::unlink(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = Why("can't replace", path);
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(path);
  return true;
}

ReadResult ReadWholeFile(const std::string& path, size_t maxBytes, std::string& bytes,
                         std::string& error) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is an ordinary result: `error` stays untouched and `bytes` is empty.
    if (errno == ENOENT) return ReadResult::Missing;
    error = Why("can't open", path);
    return ReadResult::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a file: " + path;
    ::close(fd);
    return ReadResult::Failed;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
    ::close(fd);
    return ReadResult::TooLarge;
  }
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      error = Why("can't read", path);
      ::close(fd);
      return ReadResult::Failed;
    }
    if (r == 0) break;
    bytes.append(buf, static_cast<size_t>(r));
    // The file can grow after fstat, so the limit is checked again on the bytes really read.
    // `bytes` may then hold partial content, which callers must ignore unless the result is Ok.
    if (bytes.size() > maxBytes) {
      error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      return ReadResult::TooLarge;
    }
  }
  ::close(fd);
  return ReadResult::Ok;
}

}  // namespace engine
