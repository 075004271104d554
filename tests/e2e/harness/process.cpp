/*
 * Starts programs in process groups of their own, keeps their output in files and ends each group
 * as a whole. The constructor forks and then waits on a pipe until the program has started or the
 * child has sent an errno, so a failed start becomes an exception. With files instead of pipes, a
 * child cannot stall on unread output, and the output can be read repeatedly, even after the
 * child's end. Running() notes the exit code without reaping; Kill() reaps and gives up the pid.
 * RunCommand() goes through these steps for one short command.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "tests/e2e/harness/harness.h"

extern char** environ;

namespace e2e {
namespace {

// Takes its text from errno, which is why the constructor puts the child's error code there before
// calling it.
std::runtime_error Error(const std::string& what) { return std::runtime_error(what + ": " + std::strerror(errno)); }

// Searches our own PATH, not one set in options.env. A name with a slash is passed on unchecked,
// and execve reports it if it is bad. An empty entry means the current directory: "/bin::/usr/bin"
// tries /bin, then ".", then /usr/bin.
std::string FindExecutable(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  throw std::runtime_error("program not found on PATH: " + name);
}

// Inherited variables that `extra` also names are dropped, not just followed by the new value, so
// the child does not find HOME twice.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  auto name_of = [](const std::string& kv) { return kv.substr(0, kv.find('=')); };
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    bool overridden = false;
    for (const auto& x : extra) overridden = overridden || name_of(x) == name_of(kv);
    if (!overridden) env.push_back(kv);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// Opens the file a child's output goes to, and a second descriptor for us to
// read it by. A temporary file is unlinked at once, so nothing is left behind
// even if the test dies.
int OpenOutput(const std::filesystem::path& path, int& read_fd) {
  int fd;
  if (path.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "e2e-XXXXXX").string();
    fd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) throw Error("mkostemp");
    // Has to come before the unlink, while the name still exists. The file itself lives until its
    // last descriptor is closed.
    read_fd = open(tmpl.c_str(), O_RDONLY | O_CLOEXEC);
    unlink(tmpl.c_str());
  } else {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw Error("open " + path.string());
    read_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (read_fd < 0) {
    close(fd);
    throw Error("open for reading");
  }
  return fd;
}

// pread with its own offset leaves the descriptor's position alone, so each call starts at byte 0
// and returns what has been written by then.
std::string ReadAll(int fd) {
  std::string text;
  char buf[65536];
  for (off_t at = 0;;) {
    ssize_t n = pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    at += n;
  }
  return text;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// For a killed child waitid gives the signal number as the status, so signal 9 becomes 137.
int DecodeStatus(int code, int status) { return code == CLD_EXITED ? status : 128 + status; }

}  // namespace

Process::Process(std::vector<std::string> argv, ProcessOptions options) {
  if (argv.empty()) throw std::invalid_argument("Process: no program");
  // Everything the child needs is prepared here: after fork it may only make system calls.
  const std::string exe = FindExecutable(argv[0]);
  std::vector<std::string> env = MergedEnvironment(options.env);
  std::vector<char*> argp, envp;
  // These pointers lead into argv and env, which must stay unchanged until the exec.
  for (auto& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string cwd = options.cwd.string();

  int out_fd = OpenOutput(options.stdout_path, out_fd_);
  int err_fd = OpenOutput(options.stderr_path, err_fd_);
  int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int in_fds[2] = {-1, -1};
  // A socket pair instead of a pipe, because WriteStdin() uses send() and its MSG_NOSIGNAL flag.
  if (options.pipe_stdin && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in_fds) != 0) throw Error("socketpair");
  int report[2];  // the child writes errno here if exec fails; closes on success
  if (pipe2(report, O_CLOEXEC) != 0) throw Error("pipe2");
  const pid_t parent = getpid();

  pid_t pid = fork();
  if (pid < 0) throw Error("fork");
  if (pid == 0) {
    setpgid(0, 0);
    // Covers only a parent that dies from here on; the getppid() check catches one that died
    // before.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);  // the parent is already gone
    int in = options.pipe_stdin ? in_fds[1] : null_fd;
    // dup2 makes copies that survive exec. If pass_fd is 3 already, dup2 would change nothing and
    // leave a close-on-exec flag set, so fcntl clears it.
    if (dup2(in, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0 ||
        (options.pass_fd >= 0 && options.pass_fd != 3 && dup2(options.pass_fd, 3) < 0) ||
        (options.pass_fd == 3 && fcntl(3, F_SETFD, 0) != 0) || (!cwd.empty() && chdir(cwd.c_str()) != 0)) {
      int e = errno;
      (void)!write(report[1], &e, sizeof e);
      _exit(127);
    }
    // Dispositions and the mask survive exec: give the program a clean start.
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT}) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(exe.c_str(), argp.data(), envp.data());
    int e = errno;
    (void)!write(report[1], &e, sizeof e);
    _exit(127);
  }
  setpgid(pid, pid);  // also here, so Kill() works even before the child runs
  pid_ = pid;
  // While our copy is open, the read below cannot see the end of the pipe that signals a
  // successful exec.
  close(report[1]);
  close(out_fd);
  close(err_fd);
  close(null_fd);
  if (options.pipe_stdin) {
    close(in_fds[1]);
    stdin_fd_ = in_fds[0];
  }
  int child_errno = 0;
  ssize_t n;
  do n = read(report[0], &child_errno, sizeof child_errno);
  while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n > 0) {
    // A constructor that throws gets no destructor call, so the child and the descriptors are
    // released here. errno is set afterwards because these calls may change it.
    Release();
    errno = child_errno;
    throw Error("cannot start " + exe);
  }
}

Process::~Process() { Release(); }

void Process::Release() {
  if (pid_ > 0) Kill();
  CloseFd(stdin_fd_);
  CloseFd(out_fd_);
  CloseFd(err_fd_);
}

Process::Process(Process&& other) noexcept { *this = std::move(other); }

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    Release();
    pid_ = std::exchange(other.pid_, -1);
    exit_code_ = std::exchange(other.exit_code_, std::nullopt);
    stdin_fd_ = std::exchange(other.stdin_fd_, -1);
    out_fd_ = std::exchange(other.out_fd_, -1);
    err_fd_ = std::exchange(other.err_fd_, -1);
  }
  return *this;
}

// The child is observed with WNOWAIT and reaped only in Kill(): while it is an
// unreaped zombie its process-group id cannot be reused, so killing the group
// afterwards reaches only what it left behind.
bool Process::Running() {
  if (pid_ <= 0 || exit_code_) return false;
  // When the child is still running, waitid succeeds and si_pid is 0.
  siginfo_t info{};
  if (waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  if (info.si_pid == 0) return true;
  exit_code_ = DecodeStatus(info.si_code, info.si_status);
  return false;
}

std::optional<int> Process::WaitExit(Millis timeout) {
  WaitFor([this] { return !Running(); }, timeout, 5ms);
  return exit_code_;
}

void Process::Kill(Millis grace) {
  if (pid_ <= 0) return;
  kill(-pid_, SIGTERM);
  WaitFor([this] { return !Running(); }, grace, 5ms);
  kill(-pid_, SIGKILL);  // the child if it ignored SIGTERM, and whatever else is in the group
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Running() has usually stored the code already. If not, the child outlived the grace period,
  // and SIGKILL typically gives 128 + 9 = 137.
  if (!exit_code_) {
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  pid_ = -1;
}

std::string Process::Stdout() const { return ReadAll(out_fd_); }
std::string Process::Stderr() const { return ReadAll(err_fd_); }

// send() may take only part of the text, so it loops. A child that no longer reads gives false,
// not a SIGPIPE that would end the test.
bool Process::WriteStdin(const std::string& text) {
  size_t done = 0;
  while (stdin_fd_ >= 0 && done < text.size()) {
    ssize_t n = send(stdin_fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return stdin_fd_ >= 0;
}

void Process::CloseStdin() { CloseFd(stdin_fd_); }

CommandResult RunCommand(std::vector<std::string> argv, std::vector<std::string> env, Millis timeout) {
  ProcessOptions options;
  options.env = std::move(env);
  Process p(std::move(argv), std::move(options));
  CommandResult result;
  // Taken before Kill(), which would record a code such as 143 (128 + SIGTERM) for a command that
  // timed out. The output is read after it, when the group can write no more.
  result.exit_code = p.WaitExit(timeout);
  p.Kill();
  result.out = p.Stdout();
  result.err = p.Stderr();
  return result;
}

}  // namespace e2e
