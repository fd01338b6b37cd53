/*
 * Runs a program as a child process with its standard streams tied to files in a scratch folder,
 * then reads the results back from them. Because output goes to files and not pipes, the parent
 * can simply wait: the child never blocks on a full pipe. Arguments and environment are built
 * before the fork, which leaves the child only opening, redirecting and exec to do.
 */
#include "support/run_tool.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/test_support.h"

namespace brimvale::testing {

std::string ToolPath() {
#ifdef BRIMVALE_TOOL
  return BRIMVALE_TOOL;
#else
  return {};
#endif
}

ToolRun RunTool(const std::vector<std::string>& args, const std::string& input,
                const std::vector<std::string>& extraEnv) {
  return RunToolAt(ToolPath(), args, input, extraEnv);
}

ToolRun RunToolAt(const std::string& tool, const std::vector<std::string>& args,
                  const std::string& input, const std::vector<std::string>& extraEnv) {
  TempDir scratch;
  const std::string in = (scratch / "stdin").string(), out = (scratch / "stdout").string(),
                    err = (scratch / "stderr").string();
  WriteFileBytes(in, std::vector<unsigned char>(input.begin(), input.end()));
  std::vector<std::string> argv{tool};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  // These pointers refer into the strings of argv, so argv must not change from here to the exec.
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  // Placed first, so the process's environment and then extraEnv can override it.
  std::vector<std::string> env{"BRIMVALE_THUMBNAIL_CACHE=0"};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  // The last entry of a name wins.
  std::vector<std::string> unique;
  // Walking backwards meets the winner first: A=1, B=2, A=3 leaves A=3 and B=2.
  for (auto it = env.rbegin(); it != env.rend(); ++it) {
    const std::string name = it->substr(0, it->find('='));
    bool seen = false;
    // The compared length includes the '=', so PATH does not match PATHS=x.
    for (const auto& u : unique) seen = seen || u.compare(0, name.size() + 1, name + "=") == 0;
    if (!seen) unique.push_back(*it);
  }
  env = std::move(unique);
  std::vector<char*> cenv;
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int i = open(in.c_str(), O_RDONLY), o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (i < 0 || o < 0 || e < 0) _exit(127);
    dup2(i, 0);
    dup2(o, 1);
    dup2(e, 2);
    execve(cargv[0], cargv.data(), cenv.data());
    // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied from
    // the parent.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ToolRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto bytes = ReadFileBytes(out);
  run.out.assign(bytes.begin(), bytes.end());
  bytes = ReadFileBytes(err);
  run.err.assign(bytes.begin(), bytes.end());
  return run;
}

}  // namespace brimvale::testing
