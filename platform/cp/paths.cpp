// Files and directories by drive letter: the per-drive current directories,
// case-insensitive lookup of each component on the host, and the virtual
// system directory C:\OS2\SYSTEM that holds SWAPPER.DAT.
//
// Every call that touches the host's filesystem does so on a helper thread
// and waits for it at most kPathTimeout: a network or FUSE mount that does
// not answer makes the call fail with ERROR_NOT_READY instead of hanging the
// caller (the window's thread, at start-up and in the swap-path dialog).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>

#include "platform/cp/internal.h"

namespace cp {
namespace {

constexpr std::size_t kMaxPathText = 4096;
constexpr std::chrono::milliseconds kPathTimeout{1000};

// Runs fn on a helper thread and waits at most kPathTimeout for its result;
// nullopt when it did not come.  The same request (key) still stuck from an
// earlier call fails at once, so a hung mount costs one thread per request,
// not one per call.  A result that comes too late goes to discard.
template <class R>
std::optional<R> Bounded(const std::string& key, std::function<R()> fn, std::function<void(R&)> discard = nullptr) {
  struct Job {
    std::mutex m;
    std::condition_variable cv;
    bool done = false, abandoned = false;
    std::optional<R> result;
  };
  static std::mutex stuckMutex;
  static auto* stuck = new std::set<std::string>;
  {
    std::lock_guard<std::mutex> lock(stuckMutex);
    if (stuck->count(key)) return std::nullopt;
  }
  auto job = std::make_shared<Job>();
  const bool started =
      RunOnHelper([job, fn = std::move(fn), discard = std::move(discard), key](const std::function<void()>& nowIdle) {
        R r = fn();
        nowIdle();
        std::lock_guard<std::mutex> lock(job->m);
        if (job->abandoned) {
          if (discard) discard(r);
          std::lock_guard<std::mutex> s(stuckMutex);
          stuck->erase(key);
          return;
        }
        job->result = std::move(r);
        job->done = true;
        job->cv.notify_all();
      });
  if (!started) return std::nullopt;  // no thread to spare: as good as no answer
  std::unique_lock<std::mutex> lock(job->m);
  if (job->cv.wait_for(lock, kPathTimeout, [&] { return job->done; })) return std::move(job->result);
  job->abandoned = true;
  std::lock_guard<std::mutex> s(stuckMutex);
  stuck->insert(key);
  return std::nullopt;
}
constexpr ULONG kDriveC = 3;
constexpr ULONG kLastDrive = 26;

// One component of a directory: the name the program sees (code page 437)
// and the host's own name.  Components of the virtual system directory have
// no host name.
struct Comp {
  std::string user;
  std::string host;
  bool isVirtual = false;
};

struct DriveState {
  std::string root;  // host mount point; empty when the letter has no drive
  std::vector<Comp> comps;
  // Texts DosQueryCurrentDir gave for this drive, newest first, with the
  // directories they stood for.
  std::deque<std::pair<std::string, std::vector<Comp>>> handedOut;
};

struct PathState {
  std::mutex m;
  bool initialized = false;
  std::uint64_t mountGeneration = 0;  // of the mount table Sync last saw
  ULONG current = kDriveC;
  DriveState drives[kLastDrive + 1];
};
PathState& State() {
  static auto* state = new PathState;
  return *state;
}

std::string HostPath(const std::string& root, const std::vector<Comp>& comps) {
  std::string p = root;
  for (const Comp& c : comps) {
    if (p.empty() || p.back() != '/') p += '/';
    p += c.host;
  }
  return p.empty() ? "/" : p;
}

bool AnyVirtual(const std::vector<Comp>& comps) {
  for (const Comp& c : comps)
    if (c.isVirtual) return true;
  return false;
}

std::string UserText(const std::vector<Comp>& comps) {
  std::string t;
  for (const Comp& c : comps) {
    if (!t.empty()) t += '\\';
    t += c.user;
  }
  return t;
}

// Brings the letters in line with the mount table; a letter whose
// filesystem changed starts again at its root.  Called with the lock held.
void Sync(PathState& s) {
  const DriveMap map = CurrentDriveMap();
  s.mountGeneration = map.generation;
  for (ULONG d = kDriveC; d <= kLastDrive; ++d) {
    const std::string root = d - kDriveC < map.roots.size() ? map.roots[d - kDriveC] : "";
    DriveState& ds = s.drives[d];
    if (ds.root != root) {
      ds.root = root;
      ds.comps.clear();
      ds.handedOut.clear();
    }
  }
  if (!s.initialized) {
    s.initialized = true;
    s.current = kDriveC;
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf) != nullptr && buf[0] == '/') {
      const std::string cwd = buf;
      // The drive whose mount point holds the working directory most closely.
      std::size_t best = 0;
      for (ULONG d = kDriveC; d <= kLastDrive; ++d) {
        const std::string& r = s.drives[d].root;
        if (r.empty()) continue;
        const bool under = r == "/" || cwd == r || cwd.compare(0, r.size() + 1, r + "/") == 0;
        if (under && r.size() >= best) {
          best = r.size();
          s.current = d;
        }
      }
      const std::string& root = s.drives[s.current].root;
      std::string rest = root == "/" ? cwd.substr(1) : cwd.substr(std::min(cwd.size(), root.size() + 1));
      std::vector<Comp> comps;
      std::size_t i = 0;
      while (i < rest.size()) {
        std::size_t j = rest.find('/', i);
        if (j == std::string::npos) j = rest.size();
        if (j > i) {
          Comp c;
          c.host = rest.substr(i, j - i);
          c.user = Utf8ToCp437(c.host);
          comps.push_back(std::move(c));
        }
        i = j + 1;
      }
      s.drives[s.current].comps = std::move(comps);
    }
  }
  if (s.drives[s.current].root.empty()) s.current = kDriveC;
}

// ---- parsing -------------------------------------------------------------------

struct Parsed {
  APIRET rc = NO_ERROR;
  ULONG drive = 0;  // 0: none given
  bool absolute = false;
  std::vector<std::string> items;
};

Parsed Parse(PCSZ text) {
  Parsed p;
  if (text == nullptr) {
    p.rc = ERROR_INVALID_PARAMETER;
    return p;
  }
  const std::size_t len = strnlen(text, kMaxPathText + 1);
  if (len > kMaxPathText) {
    p.rc = ERROR_FILENAME_EXCED_RANGE;
    return p;
  }
  std::string_view s(text, len);
  if (s.size() >= 2 && s[1] == ':') {
    const unsigned char c = static_cast<unsigned char>(s[0]);
    if (c >= 'a' && c <= 'z') p.drive = c - 'a' + 1;
    else if (c >= 'A' && c <= 'Z') p.drive = c - 'A' + 1;
    else {
      p.rc = ERROR_INVALID_DRIVE;
      return p;
    }
    s.remove_prefix(2);
  }
  p.absolute = !s.empty() && (s[0] == '\\' || s[0] == '/');
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = s.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = s.size();
    if (j > i) p.items.emplace_back(s.substr(i, j - i));
    i = j + 1;
  }
  return p;
}

// ---- lookup --------------------------------------------------------------------

enum class Kind { Missing, Dir, File, VirtualDir, VirtualSwap };

struct Target {
  APIRET rc = NO_ERROR;
  ULONG drive = 0;
  std::string root;
  std::vector<Comp> comps;
  Kind kind = Kind::Missing;
  struct stat st {};
};

// The host name in `dir` equal to `name` but for case, the first in byte
// order.  Remembered while the directory stays as it was (the same inode,
// not modified since): the swap file's directory is looked up every few
// seconds, and C:\OS2 under "/" is virtual, so this saves listing "/".
std::optional<std::string> FindNoCase(const std::string& dir, const std::string& name) {
  struct Seen {
    dev_t dev;
    ino_t ino;
    timespec mtime;
    std::optional<std::string> best;
  };
  static std::mutex m;
  static auto* seen = new std::map<std::pair<std::string, std::string>, Seen>;
  struct stat ds {};
  if (stat(dir.c_str(), &ds) != 0) return std::nullopt;
  const auto key = std::make_pair(dir, name);
  {
    std::lock_guard lock(m);
    auto it = seen->find(key);
    if (it != seen->end() && it->second.dev == ds.st_dev && it->second.ino == ds.st_ino &&
        it->second.mtime.tv_sec == ds.st_mtim.tv_sec && it->second.mtime.tv_nsec == ds.st_mtim.tv_nsec)
      return it->second.best;
  }
  std::optional<std::string> best;
  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  while (dirent* e = readdir(d)) {
    const std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (!Cp437EqualNoCase(Utf8ToCp437(n), name)) continue;
    if (!best || n < *best) best = std::string(n);
  }
  closedir(d);
  // A directory changed within the last moments may change again within the
  // same tick of the file system's clock, unseen by its time: not kept.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec - ds.st_mtim.tv_sec < 2) return best;
  std::lock_guard lock(m);
  if (seen->size() >= 64) seen->clear();
  (*seen)[key] = Seen{ds.st_dev, ds.st_ino, ds.st_mtim, best};
  return best;
}

bool IsVirtualPrefix(ULONG drive, const std::vector<Comp>& parent, std::size_t depth) {
  if (drive != kDriveC || parent.size() != depth) return false;
  if (depth >= 1 && !Cp437EqualNoCase(parent[0].user, "OS2")) return false;
  if (depth >= 2 && !Cp437EqualNoCase(parent[1].user, "SYSTEM")) return false;
  return true;
}

// Finds `name` in the directory `parent` of `drive`: the host's exact name
// first, then a name equal but for case (the first in byte order when there
// are several), then the virtual system directory.
std::optional<Comp> LookUp(ULONG drive, const std::string& root, const std::vector<Comp>& parent,
                           const std::string& name) {
  if (!AnyVirtual(parent)) {
    const std::string dir = HostPath(root, parent);
    const std::string exact = Cp437ToUtf8(name);
    struct stat st {};
    std::string path = dir;
    if (path.back() != '/') path += '/';
    if (stat((path + exact).c_str(), &st) == 0) return Comp{name, exact, false};
    if (std::optional<std::string> best = FindNoCase(dir, name); best && stat((path + *best).c_str(), &st) == 0)
      return Comp{Utf8ToCp437(*best), *best, false};
  }
  if (IsVirtualPrefix(drive, parent, 0) && Cp437EqualNoCase(name, "OS2")) return Comp{"OS2", "", true};
  if (IsVirtualPrefix(drive, parent, 1) && Cp437EqualNoCase(name, "SYSTEM")) return Comp{"SYSTEM", "", true};
  if (IsVirtualPrefix(drive, parent, 2) && Cp437EqualNoCase(name, "SWAPPER.DAT")) return Comp{"SWAPPER.DAT", "", true};
  return std::nullopt;
}

// What the location names: stat of the host path, or the virtual entries.
void Classify(Target& t) {
  if (!t.comps.empty() && t.comps.back().isVirtual) {
    t.kind = Cp437EqualNoCase(t.comps.back().user, "SWAPPER.DAT") ? Kind::VirtualSwap : Kind::VirtualDir;
    return;
  }
  const std::string host = HostPath(t.root, t.comps);
  if (host.size() >= PATH_MAX) {
    t.rc = ERROR_FILENAME_EXCED_RANGE;
    return;
  }
  if (stat(host.c_str(), &t.st) != 0) {
    t.kind = Kind::Missing;
    t.rc = t.comps.empty() ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    return;
  }
  t.kind = S_ISDIR(t.st.st_mode) ? Kind::Dir : Kind::File;
}

// Resolves items against `base` (the drive's current directory, or its root
// for an absolute path).  "." and ".." are taken by the text, as the
// program's paths mean them, before any component is looked up.
Target Resolve(ULONG drive, const std::string& root, std::vector<Comp> base, const std::vector<std::string>& items) {
  Target t;
  t.drive = drive;
  t.root = root;
  struct Pending {
    bool resolved;
    Comp comp;
    std::string name;
  };
  std::vector<Pending> list;
  for (Comp& c : base) list.push_back({true, std::move(c), {}});
  for (const std::string& it : items) {
    if (it == ".") continue;
    if (it == "..") {
      if (!list.empty()) list.pop_back();
      continue;
    }
    list.push_back({false, {}, it});
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].resolved) {
      t.comps.push_back(list[i].comp);
      continue;
    }
    if (i > 0) {
      // The parent must be a directory before anything is looked up in it.
      Target parent;
      parent.root = root;
      parent.comps = t.comps;
      Classify(parent);
      if (parent.kind != Kind::Dir && parent.kind != Kind::VirtualDir) {
        t.rc = parent.rc == ERROR_FILENAME_EXCED_RANGE ? parent.rc : ERROR_PATH_NOT_FOUND;
        return t;
      }
    }
    std::optional<Comp> found = LookUp(drive, root, t.comps, list[i].name);
    if (!found) {
      t.rc = i + 1 == list.size() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
      return t;
    }
    t.comps.push_back(std::move(*found));
  }
  Classify(t);
  return t;
}

Target BoundedResolve(ULONG drive, const std::string& root, std::vector<Comp> base, std::vector<std::string> items);

// Resolves a path of the program against the current directory of its drive.
Target ResolveText(PCSZ text) {
  Parsed p = Parse(text);
  Target t;
  if (p.rc != NO_ERROR) {
    t.rc = p.rc;
    return t;
  }
  PathState& s = State();
  std::string root;
  std::vector<Comp> base;
  ULONG drive;
  {
    std::lock_guard<std::mutex> lock(s.m);
    Sync(s);
    drive = p.drive ? p.drive : s.current;
    if (drive < 1 || drive > kLastDrive || s.drives[drive].root.empty()) {
      t.rc = ERROR_INVALID_DRIVE;
      return t;
    }
    root = s.drives[drive].root;
    if (!p.absolute) base = s.drives[drive].comps;
  }
  // The lookup runs unlocked: a slow filesystem must not stall other threads.
  return BoundedResolve(drive, root, std::move(base), p.items);
}

std::string FullUserPath(const Target& t) {
  std::string out;
  out += static_cast<char>('A' + t.drive - 1);
  out += ":\\";
  out += UserText(t.comps);
  return out;
}

// ---- file status ---------------------------------------------------------------

void PackDateTime(std::time_t when, FDATE& d, FTIME& t) {
  const LocalTime lt = ToLocal(static_cast<std::int64_t>(when));
  if (lt.year < 1980) {
    d.day = 1;
    d.month = 1;
    d.year = 0;
    t.twosecs = 0;
    t.minutes = 0;
    t.hours = 0;
    return;
  }
  d.day = static_cast<USHORT>(lt.day);
  d.month = static_cast<USHORT>(lt.month);
  d.year = static_cast<USHORT>(lt.year - 1980 > 127 ? 127 : lt.year - 1980);
  t.twosecs = static_cast<USHORT>(lt.seconds / 2);
  t.minutes = static_cast<USHORT>(lt.minutes);
  t.hours = static_cast<USHORT>(lt.hours);
}

FILESTATUS StatusOf(const Target& t) {
  FILESTATUS fs{};
  std::time_t created = std::time(nullptr), accessed = created, written = created;
  switch (t.kind) {
    case Kind::VirtualDir: fs.attrFile = FILE_DIRECTORY; break;
    case Kind::VirtualSwap:
      // The paging space in use stands for the swap file's size (callers
      // have made sure meminfo tells it).
      fs.cbFile = SwapInUseBytes().value_or(0);
      fs.cbFileAlloc = fs.cbFile;
      fs.attrFile = FILE_SYSTEM | FILE_HIDDEN;
      break;
    default: {
      const struct stat& st = t.st;
      if (S_ISDIR(st.st_mode)) fs.attrFile |= FILE_DIRECTORY;
      else fs.cbFile = static_cast<ULONGLONG>(st.st_size);
      fs.cbFileAlloc = static_cast<ULONGLONG>(st.st_blocks) * 512u;
      if (access(HostPath(t.root, t.comps).c_str(), W_OK) != 0) fs.attrFile |= FILE_READONLY;
      if (!t.comps.empty() && !t.comps.back().host.empty() && t.comps.back().host[0] == '.') fs.attrFile |= FILE_HIDDEN;
      created = st.st_mtime < st.st_ctime ? st.st_mtime : st.st_ctime;
      accessed = st.st_atime;
      written = st.st_mtime;
      break;
    }
  }
  PackDateTime(created, fs.fdateCreation, fs.ftimeCreation);
  PackDateTime(accessed, fs.fdateLastAccess, fs.ftimeLastAccess);
  PackDateTime(written, fs.fdateLastWrite, fs.ftimeLastWrite);
  return fs;
}

// Makes the host's working directory follow the current drive's directory;
// the virtual directory has no host counterpart and leaves it alone.  The
// directory is opened on a helper thread (a late chdir there would move the
// process when nobody expects it) and entered by its descriptor here.
APIRET FollowOnHost(const std::string& root, const std::vector<Comp>& comps) {
  if (AnyVirtual(comps)) return NO_ERROR;
  const std::string path = HostPath(root, comps);
  const auto opened = Bounded<std::pair<int, int>>(
      "open " + path,
      [path] {
        const int fd = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        return std::pair<int, int>(fd, fd < 0 ? errno : 0);
      },
      [](std::pair<int, int>& r) {
        if (r.first >= 0) close(r.first);
      });
  if (!opened) return ERROR_NOT_READY;
  const auto [fd, err] = *opened;
  if (fd < 0) return err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
  const int rc = fchdir(fd);
  close(fd);
  return rc == 0 ? NO_ERROR : ERROR_ACCESS_DENIED;
}

// Paths that came out virtual (the swap file, looked up every second, and
// its directories), kept for as long as the mount table stays as it was:
// they are virtual because nothing on the host's root is called so, which
// takes a mount to change in practice (a directory of that name made there
// by hand is seen after the next change of the mount table).
struct VirtualLookups {
  std::mutex m;
  std::map<std::string, std::pair<std::uint64_t, Target>> byKey;  // with the mount table's generation
};
VirtualLookups& Virtuals() {
  static auto* v = new VirtualLookups;
  return *v;
}

std::uint64_t MountGeneration() {
  PathState& s = State();
  std::lock_guard<std::mutex> lock(s.m);
  Sync(s);
  return s.mountGeneration;
}

// Resolve and Classify on the host, within kPathTimeout.
Target BoundedResolve(ULONG drive, const std::string& root, std::vector<Comp> base, std::vector<std::string> items) {
  std::string key = "resolve " + root;
  for (const Comp& c : base) key += "/" + c.host;
  for (const std::string& i : items) key += "\\" + i;
  std::string virtualKey = std::to_string(drive) + ' ' + root;
  for (const Comp& c : base) virtualKey += (c.isVirtual ? "/:" : "/") + c.user + '|' + c.host;
  for (const std::string& i : items) virtualKey += "\\" + i;
  // Read before the lookup: a table that changes during it makes the result
  // count for the old one.
  const std::uint64_t generation = MountGeneration();
  VirtualLookups& v = Virtuals();
  {
    std::lock_guard<std::mutex> lock(v.m);
    auto it = v.byKey.find(virtualKey);
    if (it != v.byKey.end() && it->second.first == generation) return it->second.second;
  }
  auto t = Bounded<Target>(key, [=] { return Resolve(drive, root, base, items); });
  if (t && t->rc == NO_ERROR && (t->kind == Kind::VirtualSwap || t->kind == Kind::VirtualDir)) {
    std::lock_guard<std::mutex> lock(v.m);
    if (v.byKey.size() >= 16) v.byKey.clear();
    v.byKey[virtualKey] = {generation, *t};
  }
  if (t) return std::move(*t);
  Target late;
  late.rc = ERROR_NOT_READY;
  return late;
}

Target BoundedClassify(Target t) {
  const std::string key = "classify " + HostPath(t.root, t.comps);
  auto r = Bounded<Target>(key, [t]() mutable {
    Classify(t);
    return t;
  });
  if (r) return std::move(*r);
  t.rc = ERROR_NOT_READY;
  return t;
}

}  // namespace

ULONG CurrentDiskNumber() {
  PathState& s = State();
  std::lock_guard<std::mutex> lock(s.m);
  Sync(s);
  return s.current;
}

}  // namespace cp

using cp::Target;

APIRET DosQueryPathInfo(PCSZ path, ULONG level, PVOID buf, ULONG cbBuf) {
  if (level != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  if (buf == nullptr || path == nullptr) return ERROR_INVALID_PARAMETER;
  if (cbBuf < sizeof(FILESTATUS)) return ERROR_BUFFER_OVERFLOW;
  const Target t = cp::ResolveText(path);
  if (t.rc != NO_ERROR) return t.rc;
  // No size to give for the virtual swap file when meminfo does not tell it.
  if (t.kind == cp::Kind::VirtualSwap && !cp::SwapInUseBytes()) return ERROR_NOT_READY;
  // A virtual entry asks nothing of the host's filesystems: answered here.
  const bool isVirtual = t.kind == cp::Kind::VirtualSwap || t.kind == cp::Kind::VirtualDir;
  const auto fs =
      isVirtual ? std::optional<FILESTATUS>(cp::StatusOf(t))
                : cp::Bounded<FILESTATUS>("status " + cp::HostPath(t.root, t.comps), [t] { return cp::StatusOf(t); });
  if (!fs) return ERROR_NOT_READY;
  std::memcpy(buf, &*fs, sizeof *fs);
  return NO_ERROR;
}

APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
  if (pdisknum == nullptr || plogical == nullptr) return ERROR_INVALID_PARAMETER;
  cp::PathState& s = cp::State();
  std::lock_guard<std::mutex> lock(s.m);
  cp::Sync(s);
  ULONG map = 0;
  for (ULONG d = cp::kDriveC; d <= cp::kLastDrive; ++d)
    if (!s.drives[d].root.empty()) map |= 1u << (d - 1);
  *pdisknum = s.current;
  *plogical = map;
  return NO_ERROR;
}

APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf) {
  if (pBuf == nullptr || pcbBuf == nullptr) return ERROR_INVALID_PARAMETER;
  cp::PathState& s = cp::State();
  std::lock_guard<std::mutex> lock(s.m);
  cp::Sync(s);
  const ULONG drive = disknum == 0 ? s.current : disknum;
  if (drive > cp::kLastDrive || s.drives[drive].root.empty()) return ERROR_INVALID_DRIVE;
  cp::DriveState& ds = s.drives[drive];
  const std::string text = cp::UserText(ds.comps);
  const ULONG need = static_cast<ULONG>(text.size() + 1);
  if (*pcbBuf < need) {
    *pcbBuf = need;
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memcpy(pBuf, text.c_str(), need);
  *pcbBuf = need;
  // Remember what this text stands for: given back to DosSetCurrentDir it
  // names this directory, not one below the current directory.
  for (auto it = ds.handedOut.begin(); it != ds.handedOut.end(); ++it) {
    if (it->first == text) {
      ds.handedOut.erase(it);
      break;
    }
  }
  ds.handedOut.emplace_front(text, ds.comps);
  if (ds.handedOut.size() > 8) ds.handedOut.pop_back();
  return NO_ERROR;
}

APIRET DosSetCurrentDir(PCSZ dir) {
  cp::Parsed p = cp::Parse(dir);
  if (p.rc != NO_ERROR) return p.rc;
  cp::PathState& s = cp::State();
  ULONG drive;
  std::string root;
  std::vector<cp::Comp> base;
  std::optional<std::vector<cp::Comp>> restored;
  {
    std::lock_guard<std::mutex> lock(s.m);
    cp::Sync(s);
    drive = p.drive ? p.drive : s.current;
    if (drive < 1 || drive > cp::kLastDrive || s.drives[drive].root.empty()) return ERROR_INVALID_DRIVE;
    root = s.drives[drive].root;
    if (!p.drive && !p.absolute) {
      for (const auto& [text, comps] : s.drives[drive].handedOut)
        if (text == dir) restored = comps;
    }
    if (!p.absolute) base = s.drives[drive].comps;
  }

  Target t;
  if (restored) {
    t.drive = drive;
    t.root = root;
    t.comps = *restored;
    t = cp::BoundedClassify(std::move(t));
  } else {
    if (p.items.empty() && !p.absolute && !p.drive) return ERROR_PATH_NOT_FOUND;
    t = cp::BoundedResolve(drive, root, std::move(base), p.items);
  }
  if (t.rc == ERROR_FILENAME_EXCED_RANGE || t.rc == ERROR_NOT_READY) return t.rc;
  if (t.rc != NO_ERROR || (t.kind != cp::Kind::Dir && t.kind != cp::Kind::VirtualDir)) return ERROR_PATH_NOT_FOUND;

  std::lock_guard<std::mutex> lock(s.m);
  cp::Sync(s);
  cp::DriveState& ds = s.drives[drive];
  if (ds.root != root) return ERROR_PATH_NOT_FOUND;  // the mount went away meanwhile
  if (drive == s.current) {
    if (const APIRET rc = cp::FollowOnHost(root, t.comps); rc != NO_ERROR) return rc;
  }
  ds.comps = std::move(t.comps);
  return NO_ERROR;
}

APIRET DosSetDefaultDisk(ULONG disknum) {
  cp::PathState& s = cp::State();
  std::lock_guard<std::mutex> lock(s.m);
  cp::Sync(s);
  if (disknum < 1 || disknum > cp::kLastDrive || s.drives[disknum].root.empty()) return ERROR_INVALID_DRIVE;
  s.current = disknum;
  // The drive's directory may have gone away; the drive is current anyway.
  cp::FollowOnHost(s.drives[disknum].root, s.drives[disknum].comps);
  return NO_ERROR;
}

APIRET DosSearchPath(ULONG flag, PCSZ pathOrList, PCSZ filename, PBYTE pBuf, ULONG cbBuf) {
  if (filename == nullptr || pBuf == nullptr) return ERROR_INVALID_PARAMETER;
  if ((flag & ~(SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT | SEARCH_IGNORENETERRS)) != 0) return ERROR_INVALID_PARAMETER;
  std::string list;
  if (flag & SEARCH_ENVIRONMENT) {
    if (pathOrList == nullptr) return ERROR_INVALID_PARAMETER;
    const char* v = std::getenv(pathOrList);
    list = v ? v : "";
  } else if (pathOrList != nullptr) {
    list = std::string(pathOrList, strnlen(pathOrList, cp::kMaxPathText + 1));
    if (list.size() > cp::kMaxPathText) return ERROR_FILENAME_EXCED_RANGE;
  }
  const cp::Parsed name = cp::Parse(filename);
  if (name.rc != NO_ERROR) return name.rc;
  if (name.items.empty() || name.drive || name.absolute) return ERROR_FILE_NOT_FOUND;

  std::vector<std::string> dirs;
  if (flag & SEARCH_CUR_DIRECTORY) dirs.emplace_back();  // "" stands for the current directory
  std::size_t i = 0;
  while (i <= list.size()) {
    std::size_t j = list.find(';', i);
    if (j == std::string::npos) j = list.size();
    if (j > i) dirs.push_back(list.substr(i, j - i));
    i = j + 1;
  }

  for (const std::string& d : dirs) {
    Target dirT;
    if (d.empty()) {
      dirT = cp::ResolveText(".");
    } else {
      dirT = cp::ResolveText(d.c_str());
    }
    if (dirT.rc != NO_ERROR || (dirT.kind != cp::Kind::Dir && dirT.kind != cp::Kind::VirtualDir)) continue;
    Target t = cp::BoundedResolve(dirT.drive, dirT.root, dirT.comps, name.items);
    if (t.rc != NO_ERROR || t.kind == cp::Kind::Missing) continue;
    const std::string full = cp::FullUserPath(t);
    if (full.size() + 1 > cbBuf) return ERROR_BUFFER_OVERFLOW;
    std::memcpy(pBuf, full.c_str(), full.size() + 1);
    return NO_ERROR;
  }
  return ERROR_FILE_NOT_FOUND;
}

void CpResetCurrentDirs() {
  cp::PathState& s = cp::State();
  std::lock_guard<std::mutex> lock(s.m);
  for (cp::DriveState& ds : s.drives) ds = cp::DriveState{};
  s.initialized = false;
  cp::Sync(s);
}
