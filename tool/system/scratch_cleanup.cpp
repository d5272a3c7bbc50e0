#include "scratch_cleanup.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace cantilexia {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::mutex& RegistryLock() {
    static std::mutex lock;
    return lock;
}

std::map<int, std::string>& Registry() {
    static std::map<int, std::string> paths;
    return paths;
}

int nextToken = 1;
int signalPipe[2] = {-1, -1};

// The handler only passes the signal on: removing folders is no work for a
// signal handler, so a thread of its own does it, then ends the program.
extern "C" void PassSignalOn(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
    errno = saved;
}

void RemoveAndDie() {
    unsigned char number = 0;
    while (::read(signalPipe[0], &number, 1) != 1) {
    }
    {
        // Held to the end: no path is registered or unregistered any more.
        RegistryLock().lock();
        for (const auto& [token, path] : Registry()) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
    std::signal(number, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, number);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(number);
    ::_exit(128 + number);
}

}  // namespace

void InstallScratchCleanup() {
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC) != 0) return;
    std::thread(RemoveAndDie).detach();
    struct sigaction action {};
    action.sa_handler = PassSignalOn;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals) {
        struct sigaction old {};
        // A signal the program was started to ignore stays ignored.
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

int RegisterScratchPath(const std::string& path) {
    const std::lock_guard<std::mutex> hold(RegistryLock());
    const int token = nextToken++;
    Registry().emplace(token, path);
    return token;
}

void UnregisterScratchPath(int token) {
    const std::lock_guard<std::mutex> hold(RegistryLock());
    Registry().erase(token);
}

}  // namespace cantilexia
