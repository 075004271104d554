// Drives: letters mapped onto the mounted filesystems, and their allocation
// figures from statvfs, asked on a long-lived helper thread so a hung mount
// cannot hang the caller.
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <functional>
#include <set>

#include "platform/cp/internal.h"

namespace cp {
namespace {

// ---- the timed probe --------------------------------------------------------

std::atomic<PFNCPSTATVFS> g_statvfsHook{nullptr};

struct Probe {
  std::string path;
  std::chrono::steady_clock::time_point started;
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  int rc = -1;
  struct statvfs st {};
};

// Probes still running, by path.  Never destroyed: a probe stuck in the
// kernel may outlive static destruction.
struct ProbeRegistry {
  std::mutex m;
  std::map<std::string, std::shared_ptr<Probe>> running;
};
ProbeRegistry& Registry() {
  static auto* reg = new ProbeRegistry;
  return *reg;
}

int AskStatvfs(const std::string& path, struct statvfs* st) {
  const PFNCPSTATVFS hook = g_statvfsHook.load();
  return hook ? hook(path.c_str(), st) : statvfs(path.c_str(), st);
}

// Asks the filesystem; nowIdle() runs before the answer is told.
void RunProbe(const std::shared_ptr<Probe>& probe, const std::function<void()>& nowIdle) {
  struct statvfs st {};
  const int rc = AskStatvfs(probe->path, &st);
  nowIdle();
  {
    std::lock_guard<std::mutex> lock(probe->m);
    probe->rc = rc;
    probe->st = st;
    probe->done = true;
  }
  probe->cv.notify_all();
  ProbeRegistry& reg = Registry();
  std::lock_guard<std::mutex> lock(reg.m);
  auto it = reg.running.find(probe->path);
  if (it != reg.running.end() && it->second == probe) reg.running.erase(it);
}

std::shared_ptr<Probe> StartProbe(const std::string& path) {
  ProbeRegistry& reg = Registry();
  std::lock_guard<std::mutex> lock(reg.m);
  if (auto it = reg.running.find(path); it != reg.running.end()) {
    std::shared_ptr<Probe> running = it->second;
    bool done;
    {
      std::lock_guard<std::mutex> plock(running->m);
      done = running->done;
    }
    // One still within its time is shared; one past it has hung, and
    // waiting on it again would only make the caller wait for nothing.
    if (!done) return std::chrono::steady_clock::now() - running->started < kProbeTimeout ? running : nullptr;
    reg.running.erase(it);
  }
  auto probe = std::make_shared<Probe>();
  probe->path = path;
  probe->started = std::chrono::steady_clock::now();
  // Registered first: a prober that finishes at once finds it to remove.
  reg.running.emplace(path, probe);
  if (!RunOnHelper([probe](const std::function<void()>& nowIdle) { RunProbe(probe, nowIdle); })) {
    reg.running.erase(path);
    return nullptr;
  }
  return probe;
}

ProbeResult WaitProbe(const std::shared_ptr<Probe>& probe, struct statvfs* out,
                      std::chrono::steady_clock::time_point deadline) {
  if (!probe) return ProbeResult::TimedOut;
  std::unique_lock<std::mutex> lock(probe->m);
  if (!probe->cv.wait_until(lock, deadline, [&] { return probe->done; })) return ProbeResult::TimedOut;
  if (probe->rc != 0) return ProbeResult::Failed;
  *out = probe->st;
  return ProbeResult::Ok;
}

// ---- mountinfo ----------------------------------------------------------------

std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' && s[i + 2] <= '7' &&
        s[i + 3] >= '0' && s[i + 3] <= '7') {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Filesystems that hold no user files of their own (kernel interfaces,
// memory, images, desktop helpers).
bool IsPseudo(const std::string& type) {
  static const std::set<std::string> kPseudo = {
      "proc",     "sysfs",    "devtmpfs", "devpts",  "tmpfs",       "ramfs",      "cgroup",  "cgroup2",    "overlay",
      "squashfs", "fuse",     "autofs",   "mqueue",  "hugetlbfs",   "debugfs",    "tracefs", "securityfs", "pstore",
      "bpf",      "efivarfs", "configfs", "fusectl", "binfmt_misc", "rpc_pipefs", "nsfs",    "selinuxfs",  "nfsd",
      "devfs",    "usbfs",    "sockfs",   "pipefs",  "cpuset",      "rootfs",     "none"};
  if (kPseudo.count(type)) return true;
  // FUSE helpers (gvfs, portals, lxcfs ...) are not drives; sshfs is a
  // real remote filesystem.
  return type.rfind("fuse.", 0) == 0 && type != "fuse.sshfs";
}

// Filesystems on a local block device or in memory: their figures are kept
// by the kernel, so statvfs answers without waiting on a server or a
// daemon.  An overlay answers for its upper layer, which may be anywhere.
bool AnswersFromMemory(const std::string& type) {
  static const std::set<std::string> kLocal = {"ext2",     "ext3",     "ext4",    "xfs",      "btrfs",  "f2fs",
                                               "jfs",      "reiserfs", "vfat",    "msdos",    "exfat",  "ntfs3",
                                               "hfs",      "hfsplus",  "iso9660", "udf",      "nilfs2", "bcachefs",
                                               "squashfs", "tmpfs",    "ramfs",   "devtmpfs", "rootfs"};
  return kLocal.count(type) != 0;
}

DriveMap BuildDriveMap(const std::string& text) {
  const std::vector<MountEntry> all = ParseMountInfo(text);
  // A later mount on the same point hides the earlier one.
  std::map<std::string, std::size_t> lastAt;
  for (std::size_t i = 0; i < all.size(); ++i) lastAt[all[i].mountPoint] = i;

  std::string rootDevice;
  if (auto it = lastAt.find("/"); it != lastAt.end()) rootDevice = all[it->second].device;

  // Of several mounts of one device keep the shortest path.
  std::map<std::string, std::string> byDevice;
  for (const auto& [point, index] : lastAt) {
    const MountEntry& e = all[index];
    if (point == "/" || IsPseudo(e.fsType) || e.device == rootDevice) continue;
    auto [it, inserted] = byDevice.emplace(e.device, point);
    if (!inserted && (point.size() < it->second.size() || (point.size() == it->second.size() && point < it->second)))
      it->second = point;
  }
  std::vector<std::string> candidates;
  for (const auto& [device, point] : byDevice) candidates.push_back(point);
  std::sort(candidates.begin(), candidates.end());

  // Filesystems with no blocks are interfaces, not storage.  All probes run
  // at once under one deadline; one that does not answer keeps its letter
  // and reports "not ready" when asked.
  const auto deadline = std::chrono::steady_clock::now() + kProbeTimeout;
  std::vector<std::shared_ptr<Probe>> probes;
  for (const auto& c : candidates) probes.push_back(StartProbe(c));

  // A path is reached through the mounts on each of its ancestors: one of
  // them that can hang makes the path's own lookup hang.
  const auto atOnce = [&](const std::string& point) {
    bool found = false;
    for (const auto& [m, index] : lastAt) {
      const bool on = m == point || m == "/" ||
                      (point.size() > m.size() && point.compare(0, m.size(), m) == 0 && point[m.size()] == '/');
      if (!on) continue;
      if (!AnswersFromMemory(all[index].fsType)) return false;
      found = found || m == point;
    }
    return found;
  };

  DriveMap map;
  map.roots.push_back("/");
  map.answersAtOnce.push_back(atOnce("/"));
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    struct statvfs st {};
    const ProbeResult r = WaitProbe(probes[i], &st, deadline);
    if (r == ProbeResult::Failed || (r == ProbeResult::Ok && st.f_blocks == 0)) continue;
    if (map.roots.size() < 24) {  // C: to Z:
      map.roots.push_back(candidates[i]);
      map.answersAtOnce.push_back(atOnce(candidates[i]));
    }
  }
  return map;
}

// ---- the cached map -------------------------------------------------------------

// The kernel's mount table says when it changed: poll() on an open
// mountinfo reports POLLPRI after a mount or unmount.  So the map is built
// once and again only then; a query costs one poll, no read.  A mount table
// that is a plain file (a test's fixture) cannot say so and is compared
// afresh at most every few seconds.
struct MapCache {
  std::mutex m;
  bool valid = false;
  std::string text;
  DriveMap map;
  int fd = -1;       // the open mount table, when it is the kernel's
  std::string path;  // of fd
  std::chrono::steady_clock::time_point readAt{};
  std::uint64_t generation = 0;
};
MapCache& Cache() {
  static auto* cache = new MapCache;
  return *cache;
}

constexpr std::chrono::seconds kFileRefresh{2};

// Whole text of the open table from its start; empty on failure.
std::string ReadFromStart(int fd) {
  std::string text;
  if (lseek(fd, 0, SEEK_SET) != 0) return text;
  char buf[8192];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || text.size() > (4u << 20)) break;
    text.append(buf, std::size_t(n));
  }
  return text;
}

void CloseTableLocked(MapCache& cache) {
  if (cache.fd >= 0) close(cache.fd);
  cache.fd = -1;
  cache.path.clear();
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> out;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    std::vector<std::string_view> f;
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && line[i] == ' ') ++i;
      const std::size_t start = i;
      while (i < line.size() && line[i] != ' ') ++i;
      if (i > start) f.push_back(line.substr(start, i - start));
    }
    // id parent major:minor root mountpoint options [optional...] - type source super
    std::size_t sep = 6;
    while (sep < f.size() && f[sep] != "-") ++sep;
    if (f.size() < 7 || sep + 1 >= f.size() || f[2].find(':') == std::string_view::npos) continue;
    MountEntry e;
    e.device = std::string(f[2]);
    e.mountPoint = Unescape(f[4]);
    e.fsType = Unescape(f[sep + 1]);
    if (e.mountPoint.empty() || e.mountPoint[0] != '/') continue;
    out.push_back(std::move(e));
  }
  return out;
}

DriveMap CurrentDriveMap() {
  MapCache& cache = Cache();
  const std::string path = ProcRoot() + "/self/mountinfo";
  const auto now = std::chrono::steady_clock::now();
  std::string text;
  {
    std::lock_guard<std::mutex> lock(cache.m);
    if (cache.fd >= 0 && cache.path != path) CloseTableLocked(cache);
    if (cache.fd < 0) {
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      struct statfs sf {};
      if (fd >= 0 && fstatfs(fd, &sf) == 0 && sf.f_type == PROC_SUPER_MAGIC) {
        cache.fd = fd;
        cache.path = path;
        cache.valid = false;  // a new table: read it below
      } else if (fd >= 0) {
        close(fd);
      }
    }
    if (cache.fd >= 0) {
      pollfd p{cache.fd, POLLPRI, 0};
      const bool changed = poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR));
      if (cache.valid && !changed) return cache.map;
      text = ReadFromStart(cache.fd);
    } else if (cache.valid && now - cache.readAt < kFileRefresh) {
      return cache.map;
    }
  }
  if (text.empty()) text = ReadSmallFile(path, 4 << 20);
  {
    std::lock_guard<std::mutex> lock(cache.m);
    if (cache.valid && cache.text == text) {
      cache.readAt = now;
      return cache.map;
    }
  }
  DriveMap map = BuildDriveMap(text);
  std::lock_guard<std::mutex> lock(cache.m);
  map.generation = ++cache.generation;
  cache.valid = true;
  cache.text = std::move(text);
  cache.map = map;
  cache.readAt = now;
  return map;
}

void ForgetDriveMap() {
  MapCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.m);
  cache.valid = false;
  cache.text.clear();
  CloseTableLocked(cache);
}

ProbeResult TimedStatvfs(const std::string& path, struct statvfs* out, std::chrono::steady_clock::time_point deadline) {
  return WaitProbe(StartProbe(path), out, deadline);
}

int DirectStatvfs(const std::string& path, struct statvfs* out) { return AskStatvfs(path, out); }

}  // namespace cp

void CpSetStatvfsHook(PFNCPSTATVFS fn) {
  cp::g_statvfsHook.store(fn);
  cp::ForgetDriveMap();
}

APIRET CpQueryDriveRoot(ULONG disknum, char* buf, ULONG cbBuf) {
  if (buf == nullptr) return ERROR_INVALID_PARAMETER;
  const cp::DriveMap map = cp::CurrentDriveMap();
  if (disknum < 3 || disknum - 3 >= map.roots.size()) return ERROR_INVALID_DRIVE;
  const std::string& root = map.roots[disknum - 3];
  if (root.size() + 1 > cbBuf) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(buf, root.c_str(), root.size() + 1);
  return NO_ERROR;
}

APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf) {
  if (infolevel != FSIL_ALLOC) return ERROR_INVALID_LEVEL;
  if (pBuf == nullptr) return ERROR_INVALID_PARAMETER;
  if (cbBuf < sizeof(FSALLOCATE)) return ERROR_BUFFER_OVERFLOW;
  if (disknum == 0) disknum = cp::CurrentDiskNumber();
  const cp::DriveMap map = cp::CurrentDriveMap();
  if (disknum < 3 || disknum - 3 >= map.roots.size()) return ERROR_INVALID_DRIVE;

  // Only a filesystem that may not answer costs a round trip to a helper.
  struct statvfs st {};
  const std::string& root = map.roots[disknum - 3];
  if (map.answersAtOnce[disknum - 3]) {
    if (cp::DirectStatvfs(root, &st) != 0) return ERROR_NOT_READY;
  } else {
    const auto deadline = std::chrono::steady_clock::now() + cp::kProbeTimeout;
    if (cp::TimedStatvfs(root, &st, deadline) != cp::ProbeResult::Ok) return ERROR_NOT_READY;
  }

  FSALLOCATE fa{};
  fa.idFileSystem = static_cast<ULONG>(st.f_fsid);
  const std::uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
  // Sectors of 512 bytes as the program expects; a unit that is not a whole
  // number of them is one sector of its own size, so the product stays exact.
  if (unit >= 512 && unit % 512 == 0) {
    fa.cbSector = 512;
    fa.cSectorUnit = unit / 512;
  } else {
    fa.cbSector = static_cast<USHORT>(unit <= 0xFFFF ? unit : 512);
    fa.cSectorUnit = unit <= 0xFFFF ? 1 : unit / 512;
  }
  fa.cUnit = st.f_blocks;
  fa.cUnitAvail = st.f_bavail;  // what the user can still write, not the reserve
  std::memcpy(pBuf, &fa, sizeof fa);
  return NO_ERROR;
}
