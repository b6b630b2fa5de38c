// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built skyprint-wav run in a fresh folder of its own, as an operator runs it: what
// it exits with, prints on stdout and on stderr.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace sky::test {

struct ToolResult {
    int code = -1;
    std::string out;
    std::string err;
};

class ToolFolder {
public:
    ToolFolder() {
        char pattern[] = "/tmp/skyprint-tool-test.XXXXXX";
        if (mkdtemp(pattern) != nullptr) dir_ = pattern;
    }
    ~ToolFolder() {
        std::filesystem::remove_all(dir_);
        std::filesystem::remove(Beside("out"));
        std::filesystem::remove(Beside("err"));
    }
    ToolFolder(const ToolFolder&) = delete;
    ToolFolder& operator=(const ToolFolder&) = delete;

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // The names in the folder: what a run left behind.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            names.insert(e.path().filename().string());
        return names;
    }

    // Runs skyprint-wav with `args` in the folder, with no standard input.
    ToolResult Run(const std::vector<std::string>& args) const {
        return RunProgram("skyprint-wav", args, {});
    }

    // Runs one of the built programs the same way, without the environment variables named
    // in `unset`.
    ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& unset) const {
        const std::string binary = SKYPRINT_BINARY_DIR "/" + program;
        const std::string out = Beside("out"), err = Beside("err");
        const pid_t pid = fork();
        if (pid == 0) {
            const int in = open("/dev/null", O_RDONLY);
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || o < 0 || e < 0 || chdir(dir_.c_str()) != 0) _exit(127);
            for (const std::string& name : unset) unsetenv(name.c_str());
            dup2(in, 0);
            dup2(o, 1);
            dup2(e, 2);
            std::vector<char*> argv{const_cast<char*>(binary.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ToolResult r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Text(out);
        r.err = Text(err);
        return r;
    }

private:
    // Captured output lives beside the folder, so that it never shows among the files.
    std::string Beside(const char* what) const { return dir_.string() + "." + what; }
    static std::string Text(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path dir_;
};

}  // namespace sky::test
