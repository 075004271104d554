// The profile functions: a handle table over profile files on disk.
//
// Each handle keeps an in-memory copy of its file for reads, refreshed when a
// stat shows the file changed (another handle or process wrote it).  Writes
// never trust that copy: under an exclusive lock on "<file>.lock" they re-read
// the file, apply the one change, write "<file>.tmp", fsync it, rename it over
// the file and fsync the directory.
#include "platform/pm/profile_api.h"
#include "platform/pm/profile_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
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
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
               ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

struct Profile {
    std::string path;  // absolute, symbolic links resolved
    std::string dir;
    Document doc;
    FileId id;
    bool stale = false;  // the copy may not match the file (a write failed half-way)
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
// a modal loop whose window procedures use the profile again.
using Notices = std::vector<std::string>;

class Call {
public:
    Call() : lock_(g_mutex) {}
    ~Call() {
        void (*handler)(const char*) = g_noticeHandler;
        lock_.unlock();
        for (const std::string& n : notices)
            if (handler)
                handler(n.c_str());
            else
                std::fprintf(stderr, "%s\n", n.c_str());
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

bool validName(PCSZ s) { return s && *s; }

int openNoFifoWait(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

enum class ReadResult { Ok, Missing, Failed };

// Reads the whole regular file; id describes the very file read.
ReadResult readFile(const std::string& path, std::string& bytes, FileId& id) {
    const int fd = openNoFifoWait(path, O_RDONLY);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat st{};
    ReadResult result = ReadResult::Failed;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.clear();
        result = ReadResult::Ok;
        char buf[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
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

// Exclusive lock on "<profile>.lock", held for one read-modify-write.
class FileLock {
public:
    explicit FileLock(const std::string& profilePath) {
        fd_ = ::open((profilePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ < 0) return;
        int r;
        do r = ::flock(fd_, LOCK_EX);
        while (r < 0 && errno == EINTR);
        if (r < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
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
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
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

// Brings p.doc in line with the file.  An unreadable file is moved aside
// (under the lock: the caller's, or one taken here) and the profile starts
// empty.  False when the file could not be read or moved aside; p is then
// unchanged.
bool load(Profile& p, Notices& notices, bool locked) {
    std::string bytes;
    FileId id;
    switch (readFile(p.path, bytes, id)) {
        case ReadResult::Missing:
            p.doc = Document();
            p.id = FileId();
            p.stale = false;
            return true;
        case ReadResult::Failed: return false;
        case ReadResult::Ok: break;
    }
    std::string why;
    if (auto doc = Document::parse(bytes, &why)) {
        p.doc = std::move(*doc);
        p.id = id;
        p.stale = false;
        return true;
    }
    if (!locked) {
        const FileLock lock(p.path);
        return lock.held() && load(p, notices, true);  // it may have been replaced meanwhile
    }
    const auto aside = moveAside(p.path);
    if (!aside) return false;
    fsyncDir(p.dir);
    notices.push_back("The settings file \"" + p.path + "\" could not be read (" + why + "). It was kept as \"" +
                      *aside + "\", and the program continues with default settings.");
    p.doc = Document();
    p.id = FileId();
    p.stale = false;
    return true;
}

void refresh(Profile& p, Notices& notices) {
    struct stat st{};
    FileId now;
    if (::stat(p.path.c_str(), &st) == 0) now = FileId::of(st);
    else if (errno != ENOENT) return;  // keep what we have
    if (!p.stale && now == p.id) return;
    load(p, notices, false);
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes the document to "<file>.tmp" and renames it over the file.
bool commit(Profile& p, const std::string& text) {
    const std::string tmp = p.path + ".tmp";
    ::unlink(tmp.c_str());  // a leftover of a killed writer; we hold the lock
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = true;
    if (p.id.exists) ok = ::fchmod(fd, p.id.mode & 07777) == 0;  // keep the user's permissions
    ok = ok && writeAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmp.c_str(), p.path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    fsyncDir(p.dir);
    struct stat st{};
    if (::stat(p.path.c_str(), &st) == 0) p.id = FileId::of(st);
    else p.stale = true;
    return true;
}

// One change (value null: delete) as a locked read-modify-write.
bool writeValue(HINI hini, PCSZ app, PCSZ key, const std::string_view* value) {
    if (!validName(app) || !validName(key)) return false;
    Call call;
    Profile* p = lookup(hini);
    if (!p) return false;
    const FileLock lock(p->path);
    if (!lock.held() || !load(*p, call.notices, true)) return false;
    // A file the user made read-only stays as it is, though renaming over it would work.
    if (p->id.exists && ::faccessat(AT_FDCWD, p->path.c_str(), W_OK, AT_EACCESS) != 0) return false;
    const bool changed = value ? p->doc.set(app, key, *value) : p->doc.erase(app, key);
    if (!changed) return true;
    if (commit(*p, p->doc.serialize())) return true;
    p->stale = true;  // the copy holds a change the file does not
    return false;
}

std::string absolutePath(PCSZ name) {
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

// Value bytes as a C text: up to the first NUL.
std::string_view asText(const std::string& v) {
    const std::size_t nul = v.find('\0');
    return std::string_view(v).substr(0, nul);
}

LONG leadingNumber(std::string_view v) {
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

}  // namespace

HINI PrfOpenProfile(HAB, PCSZ pszFileName) {
    if (!validName(pszFileName)) return NULLHANDLE;
    const std::string given = absolutePath(pszFileName);
    if (given.empty()) return NULLHANDLE;

    // Create it now, so a file we could never use fails here and not later.
    const int fd = openNoFifoWait(given, O_RDONLY | O_CREAT, 0666);
    if (fd < 0) return NULLHANDLE;
    struct stat st{};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) return NULLHANDLE;

    auto p = std::make_unique<Profile>();
    if (char* real = ::realpath(given.c_str(), nullptr)) {
        p->path = real;
        std::free(real);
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

BOOL PrfCloseProfile(HINI hini) {
    Call call;
    if (!lookup(hini)) return FALSE;
    Slot& slot = g_slots[(hini & kIndexMask) - 1];
    slot.profile.reset();
    slot.generation = (slot.generation + 1) & kGenerationMask;
    if (slot.generation == 0) slot.generation = 1;
    return TRUE;
}

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax) {
    if (!validName(pszApp) || !validName(pszKey) || !pBuffer || cchBufferMax == 0) return 0;
    Call call;
    Profile* p = lookup(hini);
    if (!p) return 0;
    refresh(*p, call.notices);
    const std::string* v = p->doc.find(pszApp, pszKey);
    const std::string_view text = v ? asText(*v) : std::string_view(pszDefault ? pszDefault : "");
    const std::size_t n = std::min<std::size_t>(text.size(), cchBufferMax - 1);
    auto* out = static_cast<char*>(pBuffer);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<ULONG>(n + 1);
}

LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault) {
    if (!validName(pszApp) || !validName(pszKey)) return sDefault;
    Call call;
    Profile* p = lookup(hini);
    if (!p) return sDefault;
    refresh(*p, call.notices);
    const std::string* v = p->doc.find(pszApp, pszKey);
    return v ? leadingNumber(*v) : sDefault;
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
    if (!pszData) return writeValue(hini, pszApp, pszKey, nullptr);
    const std::string_view value(pszData);
    return writeValue(hini, pszApp, pszKey, &value);
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData, ULONG cbData) {
    if (!pData) return writeValue(hini, pszApp, pszKey, nullptr);
    if (cbData > PRF_MAX_VALUE) return FALSE;
    const std::string_view value(static_cast<const char*>(pData), cbData);
    return writeValue(hini, pszApp, pszKey, &value);
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
    if (!validName(pszApp) || !validName(pszKey) || !pulReqLen) return FALSE;
    Call call;
    Profile* p = lookup(hini);
    if (!p) return FALSE;
    refresh(*p, call.notices);
    const std::string* v = p->doc.find(pszApp, pszKey);
    if (!v) return FALSE;
    *pulReqLen = static_cast<ULONG>(v->size());
    return TRUE;
}

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLen) {
    if (!validName(pszApp) || !validName(pszKey) || !pBuffer || !pulBufferLen) return FALSE;
    Call call;
    Profile* p = lookup(hini);
    if (!p) return FALSE;
    refresh(*p, call.notices);
    const std::string* v = p->doc.find(pszApp, pszKey);
    if (!v) return FALSE;
    const std::size_t n = std::min<std::size_t>(v->size(), *pulBufferLen);
    std::memcpy(pBuffer, v->data(), n);
    *pulBufferLen = static_cast<ULONG>(n);
    return n == v->size() ? TRUE : FALSE;
}

void PrfSetNoticeHandler(void (*handler)(const char* messageCp437)) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_noticeHandler = handler;
}
