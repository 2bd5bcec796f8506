#pragma once

// Caps the size of files this process may write, for tests of writes that fail
// half-way (works as root too). The signal a process gets past the limit is
// ignored, so the write itself returns the error. Both come back on destruction.
#include <signal.h>
#include <sys/resource.h>

namespace tilerise_support {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        signalSet_ = ::sigaction(SIGXFSZ, &ignore, &previousAction_) == 0;
        if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0) return;
        rlimit small = previous_;
        small.rlim_cur = bytes;
        limitSet_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        if (limitSet_) ::setrlimit(RLIMIT_FSIZE, &previous_);
        if (signalSet_) ::sigaction(SIGXFSZ, &previousAction_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return signalSet_ && limitSet_; }

  private:
    struct sigaction previousAction_ {};
    rlimit previous_{};
    bool signalSet_ = false;
    bool limitSet_ = false;
};

}  // namespace tilerise_support
