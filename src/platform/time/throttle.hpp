#pragma once

namespace rt {

// Lets a repeated piece of work (a file write) run at most once per interval
// without losing the last request: one asked for too soon waits, and the
// first Take at or past the interval lets it go. Times are seconds on any
// clock that only moves forward.
class Throttle {
  public:
    explicit Throttle(double interval) : interval_(interval) {}

    // The work is wanted (again); requests made before it runs count as one.
    void Request() { pending_ = true; }
    // The work was done some other way: nothing is owed any more.
    void Cancel() { pending_ = false; }
    bool Pending() const { return pending_; }

    // True when the work is owed and may run at `now`, which counts as its run.
    bool Take(double now) {
        if (!pending_) return false;
        if (ran_ && now - last_ < interval_) return false;
        pending_ = false;
        ran_ = true;
        last_ = now;
        return true;
    }

  private:
    double interval_;
    double last_ = 0.0;
    bool ran_ = false;
    bool pending_ = false;
};

}  // namespace rt
