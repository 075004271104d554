// The desktop's per-user settings folder, for a program started from a menu
// or at log-in, where the working directory it is given means nothing.
#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp.h"

namespace {

std::string HomeDir() {
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') return h;
  // No usable HOME (started by a service, say): the account's own.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buf(size > 0 ? std::size_t(size) : 16384, '\0');
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && pw.pw_dir && pw.pw_dir[0] == '/')
    return pw.pw_dir;
  return "";
}

// The base folder by the XDG rules: a relative XDG_CONFIG_HOME is to be ignored.
std::string ConfigBase() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') return x;
  const std::string home = HomeDir();
  return home.empty() ? "" : home + "/.config";
}

// mkdir -p, each folder it makes readable by the user alone.
int MakeFolders(const std::string& path) {
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    const std::string part = path.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

void Put(PSZ buf, ULONG cb, const std::string& text) {
  if (!buf || cb == 0) return;
  const std::size_t n = std::min<std::size_t>(text.size(), cb - 1);
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
}

}  // namespace

APIRET CpEnterConfigHome(PCSZ pszName, PSZ pBuf, ULONG cbBuf) {
  const std::string base = ConfigBase();
  if (base.empty()) {
    Put(pBuf, cbBuf, "no home folder: neither XDG_CONFIG_HOME nor HOME is set to an absolute path");
    return ERROR_PATH_NOT_FOUND;
  }
  std::string dir = base;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (pszName && *pszName) dir += std::string("/") + pszName;
  int err = MakeFolders(dir);
  if (err == 0 && chdir(dir.c_str()) != 0) err = errno;
  if (err != 0) {
    Put(pBuf, cbBuf, "cannot use the settings folder " + dir + ": " + std::strerror(err));
    return err == EACCES || err == EPERM || err == EROFS ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
  }
  CpResetCurrentDirs();
  Put(pBuf, cbBuf, dir);
  return NO_ERROR;
}
