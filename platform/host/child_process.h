// ChildProcess: another program started without a shell (fork and execvp with an argument
// vector), fed through a pipe on its standard input, and always reaped. Its standard output and
// error stream are this process's, except that run() collects its standard output.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fx::host {

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Kills and reaps a child that is still running.
  ~ChildProcess() { kill(); }

  // Starts arguments[0] (looked up on PATH when it has no slash) with the rest as its arguments.
  // False with a readable error() when it cannot be started; notFound() then tells a missing
  // program from other failures. Writing to a child that has exited fails instead of raising
  // SIGPIPE (this process ignores SIGPIPE from the first start on).
  bool start(const std::vector<std::string>& arguments);

  // Starts the program with an empty standard input, collects its standard output into `output`
  // until it ends and reaps it; true when it exited with status 0 (error() and notFound() as for
  // start otherwise).
  bool run(const std::vector<std::string>& arguments, std::string& output);

  // Writes all `size` bytes to the child's standard input; false when the child stopped reading.
  bool write(const void* data, std::size_t size);

  // Closes the child's standard input and waits for it; true when it exited with status 0.
  // error() describes any other end ("exited with status 1", "killed by signal 9").
  bool finish();

  // Closes the pipe, kills the child with SIGKILL and reaps it. Safe when no child runs.
  void kill();

  bool running() const { return pid > 0; }
  bool notFound() const { return missingProgram; }
  const std::string& error() const { return errorText; }

 private:
  bool reap();
  bool startWithOutput(const std::vector<std::string>& arguments, int* outputFd);

  int pid = -1;      // -1 when no child runs
  int inputFd = -1;  // write end of the child's standard input, -1 when closed
  bool missingProgram = false;
  std::string errorText;
};

}  // namespace fx::host
