// ChildProcess on POSIX: pipe2, fork, execvp; an exec failure travels back to the parent through
// a close-on-exec pipe, so a missing program is told apart from one that ran and failed.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/host/child_process.h"

namespace fx::host {
namespace {

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

bool ChildProcess::start(const std::vector<std::string>& arguments) {
  return startWithOutput(arguments, nullptr);
}

bool ChildProcess::run(const std::vector<std::string>& arguments, std::string& output) {
  output.clear();
  int outputFd = -1;
  if (!startWithOutput(arguments, &outputFd)) return false;
  closeFd(inputFd);  // nothing to say: the program sees the end of its input at once
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(outputFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  closeFd(outputFd);
  return reap();
}

// Starts the program; with outputFd, its standard output goes to a pipe whose read end is
// stored there (the caller closes it).
bool ChildProcess::startWithOutput(const std::vector<std::string>& arguments, int* outputFd) {
  kill();
  errorText.clear();
  missingProgram = false;
  if (arguments.empty() || arguments[0].empty()) {
    errorText = "no program to start";
    return false;
  }
  // A child that exits early must turn our writes into EPIPE, not end this process.
  ::signal(SIGPIPE, SIG_IGN);

  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int input[2];
  int report[2];
  if (::pipe2(input, O_CLOEXEC) != 0) {
    errorText = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  if (::pipe2(report, O_CLOEXEC) != 0) {
    errorText = std::string("cannot make a pipe: ") + std::strerror(errno);
    ::close(input[0]);
    ::close(input[1]);
    return false;
  }
  int output[2] = {-1, -1};
  if (outputFd != nullptr && ::pipe2(output, O_CLOEXEC) != 0) {
    errorText = std::string("cannot make a pipe: ") + std::strerror(errno);
    for (int fd : {input[0], input[1], report[0], report[1]}) ::close(fd);
    return false;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    errorText = std::string("cannot fork: ") + std::strerror(errno);
    for (int fd : {input[0], input[1], report[0], report[1], output[0], output[1]}) {
      if (fd >= 0) ::close(fd);
    }
    return false;
  }
  if (child == 0) {
    // In the child only async-signal-safe calls until exec.
    ::signal(SIGPIPE, SIG_DFL);
    if (::dup2(input[0], STDIN_FILENO) < 0 ||
        (output[1] >= 0 && ::dup2(output[1], STDOUT_FILENO) < 0)) {
      const int failure = errno;
      (void)!::write(report[1], &failure, sizeof failure);
      ::_exit(127);
    }
    ::execvp(argv[0], argv.data());
    const int failure = errno;
    (void)!::write(report[1], &failure, sizeof failure);
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(report[1]);
  if (output[1] >= 0) ::close(output[1]);
  pid = child;
  inputFd = input[1];

  // The report pipe closes on a successful exec (zero bytes) or carries exec's errno.
  int failure = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    closeFd(inputFd);
    closeFd(output[0]);
    reap();
    missingProgram = failure == ENOENT;
    errorText = "cannot run \"" + arguments[0] + "\": " + std::strerror(failure);
    return false;
  }
  if (outputFd != nullptr) *outputFd = output[0];
  return true;
}

bool ChildProcess::write(const void* data, std::size_t size) {
  if (inputFd < 0) {
    errorText = "the program is not running";
    return false;
  }
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(inputFd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      errorText = errno == EPIPE
                      ? "the program stopped reading its input"
                      : std::string("cannot write to the program: ") + std::strerror(errno);
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ChildProcess::finish() {
  if (pid <= 0) {
    if (errorText.empty()) errorText = "the program is not running";
    return false;
  }
  closeFd(inputFd);
  return reap();
}

void ChildProcess::kill() {
  closeFd(inputFd);
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    reap();
  }
}

bool ChildProcess::reap() {
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  pid = -1;
  if (done < 0) {
    errorText = std::string("cannot wait for the program: ") + std::strerror(errno);
    return false;
  }
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return true;
    errorText = "exited with status " + std::to_string(WEXITSTATUS(status));
    return false;
  }
  if (WIFSIGNALED(status)) {
    errorText = "killed by signal " + std::to_string(WTERMSIG(status));
    return false;
  }
  errorText = "ended abnormally";
  return false;
}

}  // namespace fx::host
