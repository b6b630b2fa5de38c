// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Programs the sound tests run beside themselves: the tool, parec, pactl, or this very
// test binary in another role. Each child gets its own environment, working folder and
// output files; a child still running when its owner goes is killed by its own pid.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace sky::e2e {

// Why a sound test skips: it needs the private server that the test command starts.
constexpr const char* kNoSoundServer =
    "no private sound server: run through ./test, or start scripts/sound-server and set "
    "SKYPRINT_SOUND_SERVER=1";

// The test command starts a private sound server and says so in this variable.
inline bool SoundServerPresent() {
    const char* v = std::getenv("SKYPRINT_SOUND_SERVER");
    return v != nullptr && *v != '\0';
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh folder under /tmp, removed with everything in it at the end.
class TempDir {
public:
    explicit TempDir(const char* stem = "skyprint-e2e") {
        std::string pattern = std::string("/tmp/") + stem + ".XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct ChildCommand {
    std::vector<std::string> argv;  // argv[0]: a path, or a name looked up in PATH
    std::string directory;          // "" = the test's own
    // Changes to the test's environment: a value sets the variable, nullopt removes it.
    std::map<std::string, std::optional<std::string>> env;
    std::string stdoutPath;  // "" = /dev/null
    std::string stderrPath;  // "" = /dev/null
};

class ChildProcess {
public:
    explicit ChildProcess(const ChildCommand& command) {
        // Everything the child needs is built here: between fork and exec only
        // async-signal-safe calls, since the test may have threads of its own.
        const std::string program = Resolve(command.argv.at(0));
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (command.env.count(entry.substr(0, entry.find('='))) == 0) env.push_back(entry);
        }
        for (const auto& [name, value] : command.env)
            if (value) env.push_back(name + "=" + *value);
        std::vector<char*> argv, envp;
        for (const std::string& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const std::string out = command.stdoutPath.empty() ? "/dev/null" : command.stdoutPath;
        const std::string err = command.stderrPath.empty() ? "/dev/null" : command.stderrPath;

        pid_ = fork();
        if (pid_ == 0) {
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int in = open("/dev/null", O_RDONLY);
            if (o < 0 || e < 0 || in < 0) _exit(126);
            dup2(in, 0);
            dup2(o, 1);
            dup2(e, 2);
            for (const int fd : {o, e, in})
                if (fd > 2) close(fd);
            if (!command.directory.empty() && chdir(command.directory.c_str()) != 0) _exit(126);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
    }
    ~ChildProcess() {
        if (Running()) {
            kill(pid_, SIGKILL);
            Reap(true);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    bool Running() { return Started() && !ended_ && !Reap(false); }
    void Signal(int sig) {
        if (Running()) kill(pid_, sig);
    }
    // Waits until the child ends or the time is up; true when it has ended.
    bool WaitFor(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Running()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return ended_;
    }
    // After the end: the exit code, or -1 when a signal ended it.
    int ExitCode() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
    int TermSignal() const { return WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

private:
    static std::string Resolve(const std::string& name) {
        if (name.find('/') != std::string::npos) return name;
        const char* path = std::getenv("PATH");
        std::stringstream dirs(path ? path : "/usr/bin:/bin");
        for (std::string dir; std::getline(dirs, dir, ':');)
            if (access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
        return name;
    }
    bool Reap(bool block) {
        if (ended_) return true;
        const pid_t r = waitpid(pid_, &status_, block ? 0 : WNOHANG);
        if (r == pid_) ended_ = true;
        return ended_;
    }

    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

struct RunResult {
    bool finished = false;  // within the time allowed
    int exitCode = -1;
    std::string out, err;
};

// Runs a short command to its end and keeps what it printed.
inline RunResult RunToEnd(ChildCommand command, const std::string& scratch,
                          std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    command.stdoutPath = scratch + ".out";
    command.stderrPath = scratch + ".err";
    RunResult r;
    {
        ChildProcess child(command);
        r.finished = child.WaitFor(limit);
        r.exitCode = r.finished ? child.ExitCode() : -1;
    }
    r.out = ReadText(command.stdoutPath);
    r.err = ReadText(command.stderrPath);
    std::remove(command.stdoutPath.c_str());
    std::remove(command.stderrPath.c_str());
    return r;
}

// The streams the sound server has open, one line each: "sink-inputs" (playing) or
// "source-outputs" (recording).
inline std::vector<std::string> ServerStreams(const std::string& kind, const std::string& scratch) {
    const RunResult r = RunToEnd({{"pactl", "list", "short", kind}, "", {}, "", ""}, scratch,
                                 std::chrono::seconds(10));
    std::vector<std::string> lines;
    std::stringstream text(r.out);
    for (std::string line; std::getline(text, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Polls until pred holds or the time is up.
template <typename Pred>
bool PollUntil(Pred pred, std::chrono::milliseconds limit, std::chrono::milliseconds step) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

}  // namespace sky::e2e
