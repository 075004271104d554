// Helpers for the operating-system services tests: temporary trees, fixture
// files, and the output of the machine's own tools as references.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp.h"

namespace cptest {

// Output of a shell command (stdout only).
inline std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline void MakeDirs(const std::string& path) {
  std::string cur;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    cur = path.substr(0, j);
    if (!cur.empty()) mkdir(cur.c_str(), 0755);
    i = j + 1;
  }
}

// A fresh directory under /tmp, removed with everything in it at the end.
class TempDir {
public:
  TempDir() {
    char tmpl[] = "/tmp/cptest-XXXXXX";
    const char* p = mkdtemp(tmpl);
    path_ = p ? p : "";
  }
  ~TempDir() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

private:
  std::string path_;
};

// A /proc stand-in: its own meminfo, and either its own mountinfo or the
// process's real one.
class FixtureProc {
public:
  explicit FixtureProc(const std::string& meminfo, const std::string* mountinfo = nullptr) {
    if (mountinfo) {
      mkdir((dir_ / "self").c_str(), 0755);
      WriteFile(dir_ / "self/mountinfo", *mountinfo);
    } else {
      symlink("/proc/self", (dir_ / "self").c_str());
    }
    WriteFile(dir_ / "meminfo", meminfo);
    CpSetProcRoot(dir_.path().c_str());
  }
  ~FixtureProc() { CpSetProcRoot(nullptr); }
  const std::string& path() const { return dir_.path(); }

private:
  TempDir dir_;
};

// Splits on whitespace.
inline std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

}  // namespace cptest

namespace cptest {

// The program's path of an ASCII host path: the drive whose mount point
// holds it most closely, then the rest with backslashes.
inline std::string UserPath(const std::string& host) {
  std::string bestRoot;
  ULONG bestDrive = 0;
  for (ULONG d = 3; d <= 26; ++d) {
    char root[4096];
    if (CpQueryDriveRoot(d, root, sizeof root) != NO_ERROR) continue;
    const std::string r = root;
    const bool under = r == "/" || host == r || host.compare(0, r.size() + 1, r + "/") == 0;
    if (under && (bestDrive == 0 || r.size() > bestRoot.size())) {
      bestRoot = r;
      bestDrive = d;
    }
  }
  std::string rest = bestRoot == "/" ? host.substr(1) : host.substr(std::min(host.size(), bestRoot.size() + 1));
  for (char& c : rest)
    if (c == '/') c = '\\';
  return std::string(1, static_cast<char>('A' + bestDrive - 1)) + ":\\" + rest;
}

inline std::string HostCwd() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

inline ULONGLONG FileSize(const char* path, APIRET* rc = nullptr) {
  FILESTATUS fs{};
  const APIRET r = DosQueryPathInfo(path, FIL_STANDARD, &fs, sizeof fs);
  if (rc) *rc = r;
  return fs.cbFile;
}

inline std::string CurrentDir(ULONG drive = 0) {
  char buf[1024];
  ULONG len = sizeof buf;
  if (DosQueryCurrentDir(drive, reinterpret_cast<PBYTE>(buf), &len) != NO_ERROR) return "<error>";
  return buf;
}

}  // namespace cptest
