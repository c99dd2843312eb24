/*
 * Starts the packer as a child process, gathers its error output through a pipe, then waits for
 * its exit status.
 */
#include "packer_run.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

extern char** environ;

namespace playtest {

PackerRun RunPacker(const std::filesystem::path& bin, const std::vector<std::string>& args) {
    PackerRun run;
    int errors[2];
    if (pipe(errors) != 0) return run;
    std::vector<std::string> words{(bin / "mabrel-pack").string()};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into `words`, which must stay unchanged until the spawn returns.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, errors[0]);
    // What this program wrote so far comes before the packer's own lines.
    std::cout.flush();
    std::fflush(stdout);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy; with this one left open, the read loop would never see the pipe
    // end.
    close(errors[1]);
    if (spawned != 0) {
        close(errors[0]);
        run.errors.push_back("cannot run " + words[0]);
        return run;
    }
    std::string line;
    char buffer[4096];
    // Reading comes before the wait, since a child blocked on a full pipe cannot exit. `line`
    // outlives each read: "ab" then "c\n" gives one entry, "abc".
    for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;)
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] != '\n') {
                line += buffer[i];
                continue;
            }
            run.errors.push_back(std::move(line));
            line.clear();
        }
    if (!line.empty()) run.errors.push_back(std::move(line));
    close(errors[0]);
    int status = 0;
    // A packer ended by a signal leaves the status at -1.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

}  // namespace playtest
