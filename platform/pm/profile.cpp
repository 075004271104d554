// The profile's engine (profile.h): a handle table over profile files on disk.
//
// Each handle keeps an in-memory copy of its file for reads, refreshed when a
// stat shows the file changed (another handle or process wrote it).  Writes
// never trust that copy: under an exclusive lock on "<file>.lock" they re-read
// the file, apply their changes (one, or all of an update), write
// "<file>.tmp", fsync it, rename it over the file and fsync the directory.
// The lock is waited for at most kLockWait, so a copy of the program that is
// stopped while it holds the lock never freezes another.
#include "platform/pm/core.h"
#include "platform/pm/profile.h"
#include "platform/pm/profile_store.h"
#include "platform/pm/text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using vandrel::profile::Document;

namespace {

// What a stat says about a file, to notice that it was replaced or changed.
struct FileId {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    mode_t mode = 0;
    timespec mtime{};
    timespec ctime{};

    static FileId of(const struct stat& st) {
        FileId id;
        id.exists = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
        id.size = st.st_size;
        id.mode = st.st_mode;
        id.mtime = st.st_mtim;
        id.ctime = st.st_ctim;
        return id;
    }
    bool operator==(const FileId& o) const {
        if (exists != o.exists) return false;
        if (!exists) return true;
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

constexpr auto kLockWait = std::chrono::seconds(2);

// One write: a value, or (none) the key deleted.
struct Change {
    std::string app, key;
    std::optional<std::string> value;

    bool applyTo(Document& d) const { return value ? d.set(app, key, *value) : d.erase(app, key); }
};

struct Profile {
    std::string path;  // absolute, symbolic links resolved
    std::string dir;
    Document doc;
    FileId id;
    bool stale = false;           // the copy may not match the file (a write failed half-way)
    std::string badReported;      // the bad lines the user was last told of
    int updates = 0;              // PrfBeginUpdate calls not yet ended
    std::vector<Change> pending;  // the writes of the open update
};

struct Slot {
    std::uint32_t generation = 1;
    std::unique_ptr<Profile> profile;
};

// Handles are (generation << kIndexBits) | (index + 1): never 0, and a closed
// handle stays invalid after its slot is reused.
constexpr unsigned kIndexBits = 12;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr std::uint32_t kGenerationMask = (1u << (32 - kIndexBits)) - 1;

std::mutex g_mutex;
std::vector<Slot> g_slots;
void (*g_noticeHandler)(const char*) = nullptr;

// Notices are handed out only after g_mutex is released: the handler may run
// a modal loop whose window procedures use the profile again.  They are made
// in UTF-8 (paths are) and handed to the handler in code page 437.
using Notices = std::vector<std::string>;

class Call {
public:
    Call() : lock_(g_mutex) {}
    ~Call() {
        void (*handler)(const char*) = g_noticeHandler;
        lock_.unlock();
        for (const std::string& n : notices)
            if (handler) handler(pm::text::Utf8ToCp437(n).c_str());
            else std::fprintf(stderr, "%s\n", n.c_str());
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    Notices notices;

private:
    std::unique_lock<std::mutex> lock_;
};

Profile* lookup(HINI hini) {
    const std::uint32_t low = hini & kIndexMask;
    if (low == 0 || low > g_slots.size()) return nullptr;
    Slot& slot = g_slots[low - 1];
    if (!slot.profile || slot.generation != (hini >> kIndexBits)) return nullptr;
    return slot.profile.get();
}

int openNoFifoWait(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

// Why a file operation failed, as the user is told it.
std::string reason(int err, const Profile& p) {
    switch (err) {
        case EACCES:
        case EPERM: return "the folder " + quoted(p.dir) + " may not be written to";
        case EROFS: return "the disk is read-only";
        case ENOSPC:
        case EDQUOT: return "the disk is full";
        case EFBIG: return "the file would be too large";
        case EISDIR: return quoted(p.path) + " is not a file";
        default: break;
    }
    std::string s = std::strerror(err);
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z' && (s.size() < 2 || s[1] < 'A' || s[1] > 'Z'))
        s[0] = char(s[0] - 'A' + 'a');
    return s;
}

enum class ReadResult { Ok, Missing, Failed };

// Reads the whole regular file; id describes the very file read.  On failure
// *why says why.
ReadResult readFile(const Profile& p, std::string& bytes, FileId& id, std::string* why) {
    const std::string& path = p.path;
    const int fd = openNoFifoWait(path, O_RDONLY);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        if (why) *why = errno == EACCES ? quoted(path) + " may not be read" : reason(errno, p);
        return ReadResult::Failed;
    }
    struct stat st {};
    ReadResult result = ReadResult::Failed;
    if (why) *why = quoted(path) + " is not a file";
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.clear();
        result = ReadResult::Ok;
        char buf[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                if (why) *why = reason(errno, p);
                result = ReadResult::Failed;
                break;
            }
            if (n == 0) break;
            bytes.append(buf, static_cast<std::size_t>(n));
            // Past the limit the parser refuses it anyway; stop reading.
            if (bytes.size() > vandrel::profile::kMaxFileSize) break;
        }
        id = FileId::of(st);
    }
    ::close(fd);
    return result;
}

void fsyncDir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems refuse it for directories; nothing to do then
    ::close(fd);
}

// Exclusive lock on "<profile>.lock", held for one read-modify-write, waited
// for at most kLockWait.  When it is not held, why() says why.
class FileLock {
public:
    explicit FileLock(const Profile& p) {
        const std::string path = p.path + ".lock";
        // Read-only is enough for flock, and works on a lock file of another user.
        fd_ = openNoFifoWait(path, O_RDONLY | O_CREAT | O_NOFOLLOW, 0666);
        if (fd_ < 0) {
            why_ = errno == EISDIR || errno == ELOOP || errno == ENXIO ? quoted(path) + " is in the way (not a file)"
                                                                       : reason(errno, p);
            return;
        }
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            why_ = quoted(path) + " is in the way (not a file)";
            release();
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        auto pause = std::chrono::milliseconds(2);
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) {
                why_ = reason(errno, p);
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                why_ =
                    "another copy of the program is holding them (it has held " + quoted(path) + " for over 2 seconds)";
                break;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(50));
        }
        release();
    }
    ~FileLock() { release(); }  // closing releases the lock
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }
    const std::string& why() const { return why_; }

private:
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    std::string why_;
};

// Moves an unreadable file to "<file>.unreadable-YYYYMMDD-HHMMSS[-n]" without
// ever replacing an existing file.  Returns the new path, or nullopt.
std::optional<std::string> moveAside(const std::string& path) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path + ".unreadable-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
        // The file system cannot rename without replacing: link and unlink.
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            return target;
        }
        if (errno == EEXIST) continue;
        return std::nullopt;
    }
    return std::nullopt;
}

// The bad lines of a document as the user is told them: the first few.
std::string badLineList(const Document& d) {
    std::string out;
    const auto& bad = d.badLines();
    for (std::size_t i = 0; i < bad.size() && i < 3; ++i) {
        if (i) out += ", ";
        out += "line " + std::to_string(bad[i].number) + " (" + bad[i].why + ")";
    }
    if (bad.size() > 3) out += " and " + std::to_string(bad.size() - 3) + " more";
    return out;
}

void take(Profile& p, Document&& doc, const FileId& id, Notices& notices) {
    p.doc = std::move(doc);
    p.id = id;
    p.stale = false;
    std::string bad = badLineList(p.doc);
    if (!bad.empty() && bad != p.badReported)
        notices.push_back("Some lines of the settings file " + quoted(p.path) + " could not be read: " + bad +
                          ". They are kept in the file as they are, and have no effect.");
    p.badReported = std::move(bad);
}

// Brings p.doc in line with the file.  A file that is no settings file at
// all is moved aside (under the lock: the caller's, or one taken here) and
// the profile starts empty.  False when the file could not be read or moved
// aside; p is then unchanged and *why says why.
bool load(Profile& p, Notices& notices, bool locked, std::string* why = nullptr) {
    std::string bytes;
    FileId id;
    switch (readFile(p, bytes, id, why)) {
        case ReadResult::Missing: take(p, Document(), FileId(), notices); return true;
        case ReadResult::Failed: return false;
        case ReadResult::Ok: break;
    }
    std::string broken;
    if (auto doc = Document::parse(bytes, &broken)) {
        take(p, std::move(*doc), id, notices);
        return true;
    }
    if (!locked) {
        const FileLock lock(p);
        if (!lock.held()) {
            if (why) *why = lock.why();
            return false;
        }
        return load(p, notices, true, why);  // it may have been replaced meanwhile
    }
    const auto aside = moveAside(p.path);
    if (!aside) {
        if (why) *why = quoted(p.path) + " is no settings file and could not be kept aside";
        return false;
    }
    fsyncDir(p.dir);
    notices.push_back("The settings file " + quoted(p.path) + " could not be read (" + broken + "). It was kept as " +
                      quoted(*aside) + ", and the program continues with default settings.");
    take(p, Document(), FileId(), notices);
    return true;
}

void refresh(Profile& p, Notices& notices) {
    struct stat st {};
    FileId now;
    if (::stat(p.path.c_str(), &st) == 0) now = FileId::of(st);
    else if (errno != ENOENT) return;  // keep what we have
    if (!p.stale && now == p.id) return;
    load(p, notices, false);
}

bool writeAll(int fd, std::string_view data) {
    if (pm::ConsumeFault(pm::Fault::ProfileDiskFull)) {
        errno = ENOSPC;
        return false;
    }
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes the document to "<file>.tmp" and renames it over the file.  Never
// leaves the file part-written: on any failure the old file stays whole.
bool commit(Profile& p, const std::string& text, std::string& why) {
    const std::string tmp = p.path + ".tmp";
    // A leftover of a killed writer; we hold the lock.
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) {
        why = errno == EISDIR || errno == EPERM ? quoted(tmp) + " is in the way (not a file)" : reason(errno, p);
        return false;
    }
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        why = errno == EEXIST ? quoted(tmp) + " is in the way" : reason(errno, p);
        return false;
    }
    bool ok = true;
    if (p.id.exists) ok = ::fchmod(fd, p.id.mode & 07777) == 0;  // keep the user's permissions
    ok = ok && writeAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), p.path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        why = reason(err, p);
        return false;
    }
    fsyncDir(p.dir);
    struct stat st {};
    if (::stat(p.path.c_str(), &st) == 0) p.id = FileId::of(st);
    else p.stale = true;
    return true;
}

bool saveFailed(const Profile& p, const std::string& why, Notices& notices) {
    notices.push_back("The settings could not be saved to " + quoted(p.path) + ": " + why +
                      ". They are kept while the program runs, and the next save tries again.");
    return false;
}

// The changes as one locked read-modify-write: the file afterwards holds all
// of them, or (on failure, which the user is told of) none.
bool save(Profile& p, const std::vector<Change>& changes, Notices& notices) {
    refresh(p, notices);
    // Values the file holds already need no lock and no write, so an
    // unchanged setting "saves" even where nothing can be written.
    if (!p.stale) {
        Document probe = p.doc;
        bool any = false;
        for (const Change& c : changes) any = c.applyTo(probe) || any;
        if (!any) return true;
    }
    const FileLock lock(p);
    if (!lock.held()) return saveFailed(p, lock.why(), notices);
    std::string why;
    if (!load(p, notices, true, &why)) return saveFailed(p, why, notices);
    // A file the user made read-only stays as it is, though renaming over it would work.
    if (p.id.exists && ::faccessat(AT_FDCWD, p.path.c_str(), W_OK, AT_EACCESS) != 0)
        return saveFailed(p, errno == EROFS ? "the disk is read-only" : "the file is read-only", notices);
    bool changed = false;
    for (const Change& c : changes) changed = c.applyTo(p.doc) || changed;
    if (!changed) return true;
    if (commit(p, p.doc.serialize(), why)) return true;
    p.stale = true;  // the copy holds changes the file does not
    return saveFailed(p, why, notices);
}

std::string absolutePath(const std::string& name) {
    if (name[0] == '/') return name;
    std::string cwd;
    std::vector<char> buf(512);
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return {};
        buf.resize(buf.size() * 2);
    }
    cwd = buf.data();
    if (cwd.empty() || cwd.back() != '/') cwd += '/';
    return cwd + name;
}

}  // namespace

namespace pm::profile {

HINI Open(const std::string& fileName) {
    const std::string given = absolutePath(fileName);
    if (given.empty()) return NULLHANDLE;

    // Create it now, so a file we could never use fails here and not later.
    // A missing file in a folder we may not write to opens empty: there is
    // nothing to read, and each save tells the user why it cannot be made.
    const int fd = openNoFifoWait(given, O_RDONLY | O_CREAT, 0666);
    if (fd < 0) {
        const int err = errno;
        struct stat st {};
        const std::string folder = given.substr(0, std::max<std::size_t>(given.rfind('/'), 1));
        if ((err != EACCES && err != EPERM && err != EROFS) || ::lstat(given.c_str(), &st) == 0 || errno != ENOENT ||
            ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return NULLHANDLE;
    } else {
        struct stat st {};
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        ::close(fd);
        if (!regular) return NULLHANDLE;
    }

    auto p = std::make_unique<Profile>();
    const std::size_t slash = given.rfind('/');
    const std::string folder = given.substr(0, std::max<std::size_t>(slash, 1));
    if (char* real = ::realpath(given.c_str(), nullptr)) {
        p->path = real;
        std::free(real);
    } else if (char* realDir = ::realpath(folder.c_str(), nullptr)) {
        p->path = std::string(realDir) + (realDir[1] ? "/" : "") + given.substr(slash + 1);
        std::free(realDir);
    } else {
        p->path = given;
    }
    // Built whole: GCC 12 warns falsely (-Wrestrict) on assigning "/" over it.
    std::string dir = p->path.substr(0, p->path.rfind('/'));
    p->dir = dir.empty() ? std::string(1, '/') : std::move(dir);

    Call call;
    if (!load(*p, call.notices, false)) return NULLHANDLE;
    if (!p->id.exists) {  // moved aside: leave an empty profile in its place
        const int again = openNoFifoWait(p->path, O_RDONLY | O_CREAT, 0666);
        if (again >= 0) ::close(again);
    }

    std::size_t index = 0;
    while (index < g_slots.size() && g_slots[index].profile) ++index;
    if (index == g_slots.size()) {
        if (index >= kIndexMask) return NULLHANDLE;
        g_slots.emplace_back();
    }
    Slot& slot = g_slots[index];
    slot.profile = std::move(p);
    return (slot.generation << kIndexBits) | static_cast<std::uint32_t>(index + 1);
}

bool Close(HINI hini) {
    Call call;
    Profile* p = lookup(hini);
    if (!p) return false;
    // An update left open is not lost.
    if (!p->pending.empty()) save(*p, p->pending, call.notices);
    Slot& slot = g_slots[(hini & kIndexMask) - 1];
    slot.profile.reset();
    slot.generation = (slot.generation + 1) & kGenerationMask;
    if (slot.generation == 0) slot.generation = 1;
    return true;
}

bool Query(HINI hini, const std::string& app, const std::string& key, std::optional<std::string>& value) {
    Call call;
    Profile* p = lookup(hini);
    if (!p) return false;
    refresh(*p, call.notices);
    const std::string* v = p->doc.find(app, key);
    value = v ? std::optional<std::string>(*v) : std::nullopt;
    return true;
}

// One change (no value: delete): saved at once, or kept for the open update.
bool Write(HINI hini, const std::string& app, const std::string& key, std::optional<std::string_view> value) {
    Call call;
    Profile* p = lookup(hini);
    if (!p) return false;
    Change change{app, key, value ? std::optional<std::string>(*value) : std::nullopt};
    if (p->updates > 0) {
        p->pending.push_back(std::move(change));
        return true;
    }
    return save(*p, {std::move(change)}, call.notices);
}

bool BeginUpdate(HINI hini) {
    Call call;
    Profile* p = lookup(hini);
    if (!p) return false;
    ++p->updates;
    return true;
}

bool EndUpdate(HINI hini) {
    Call call;
    Profile* p = lookup(hini);
    if (!p || p->updates == 0) return false;
    if (--p->updates > 0) return true;
    std::vector<Change> changes;
    changes.swap(p->pending);
    return changes.empty() || save(*p, changes, call.notices);
}

void SetNoticeHandler(void (*handler)(const char* messageCp437)) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_noticeHandler = handler;
}

LONG LeadingNumber(std::string_view v) {
    std::size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
    long long n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
        if (n <= LLONG_MAX / 100) n = n * 10 + (v[i] - '0');
    if (negative) n = -n;
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return static_cast<LONG>(n);
}

}  // namespace pm::profile
