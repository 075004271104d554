// Mounts a FUSE filesystem whose server never answers, in a private mount
// namespace, and reports how the drive services cope with it.  Exit code 77:
// this machine cannot make such a mount.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cp.h"

namespace {
long long MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

int main(int argc, char** argv) {
  if (unshare(CLONE_NEWNS) != 0) return 77;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
  char dir[] = "/tmp/cphung-XXXXXX";
  if (mkdtemp(dir) == nullptr) return 77;
  const int fd = open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    rmdir(dir);
    return 77;
  }
  const std::string opts = "fd=" + std::to_string(fd) + ",rootmode=40000,user_id=0,group_id=0";
  // Typed as sshfs: a remote filesystem, so it gets a drive letter.
  if (mount("hung", dir, "fuse.sshfs", MS_NOSUID | MS_NODEV, opts.c_str()) != 0) {
    rmdir(dir);
    return 77;
  }

  auto t0 = std::chrono::steady_clock::now();
  ULONG disk = 0, map = 0;
  DosQueryCurrentDisk(&disk, &map);
  const long long mapMs = MsSince(t0);
  ULONG hung = 0;
  for (ULONG d = 3; d <= 26; ++d) {
    char root[4096];
    if (CpQueryDriveRoot(d, root, sizeof root) == NO_ERROR && std::string(root) == dir) hung = d;
  }

  // "paths": what the path services make of the hung drive and of a path
  // through its mount point on C:.
  if (argc > 1 && std::string(argv[1]) == "paths") {
    const std::string letter = std::string(1, char('A' + (hung ? hung : 4) - 1)) + ":\\";
    const std::string viaC = "C:" + [&] {
      std::string p = dir;
      for (char& c : p)
        if (c == '/') c = '\\';
      return p;
    }();
    t0 = std::chrono::steady_clock::now();
    const APIRET setRc = DosSetCurrentDir(letter.c_str());
    const long long setMs = MsSince(t0);
    FILESTATUS st{};
    t0 = std::chrono::steady_clock::now();
    const APIRET infoRc = DosQueryPathInfo((letter + "SWAPPER.DAT").c_str(), FIL_STANDARD, &st, sizeof st);
    const long long infoMs = MsSince(t0);
    t0 = std::chrono::steady_clock::now();
    const APIRET viaRc = DosSetCurrentDir(viaC.c_str());
    const long long viaMs = MsSince(t0);
    t0 = std::chrono::steady_clock::now();
    DosSetCurrentDir(viaC.c_str());
    char found[128];
    DosSearchPath(SEARCH_CUR_DIRECTORY, viaC.c_str(), "SWAPPER.DAT", reinterpret_cast<PBYTE>(found), sizeof found);
    const long long againMs = MsSince(t0);
    const bool rootOk = DosSetCurrentDir("C:\\") == NO_ERROR;
    std::printf("set_rc=%u set_ms=%lld info_rc=%u info_ms=%lld via_rc=%u via_ms=%lld again_ms=%lld root_ok=%d\n", setRc,
                setMs, infoRc, infoMs, viaRc, viaMs, againMs, rootOk ? 1 : 0);
    std::fflush(stdout);
    close(fd);
    umount2(dir, MNT_DETACH);
    rmdir(dir);
    return 0;
  }

  FSALLOCATE fa{};
  t0 = std::chrono::steady_clock::now();
  const APIRET rc = hung ? DosQueryFSInfo(hung, FSIL_ALLOC, &fa, sizeof fa) : NO_ERROR;
  const long long firstMs = MsSince(t0);
  t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 5 && hung; ++i) DosQueryFSInfo(hung, FSIL_ALLOC, &fa, sizeof fa);
  const long long laterMs = MsSince(t0);
  FSALLOCATE root{};
  const bool rootOk = DosQueryFSInfo(3, FSIL_ALLOC, &root, sizeof root) == NO_ERROR && root.cUnit > 0;
  std::printf("kept=%d map_ms=%lld first_ms=%lld rc=%u later_ms=%lld root_ok=%d\n", hung ? 1 : 0, mapMs, firstMs, rc,
              laterMs, rootOk ? 1 : 0);
  std::fflush(stdout);

  // Closing the device aborts the connection: the stuck probe comes back.
  close(fd);
  umount2(dir, MNT_DETACH);
  rmdir(dir);
  return 0;
}
