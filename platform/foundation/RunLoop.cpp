/*
 * Runs a loop over a queue of posted closures and a timer map ordered by (due time, id), both
 * shared under one mutex. Any thread may post, add or cancel timers, while run, runOnce, runUntil,
 * runUntilIdle and advance drain them on the calling thread. Work is moved out of the shared
 * structures before it runs unlocked, so a closure may post, add or cancel timers without
 * deadlock. The clock is either steady real time or a virtual clock that moves only when a timer
 * fires or advance() is called. changes_ counts posts, new timers and stop requests, so a waiting
 * runOnce can tell that something arrived.
 */
#include "platform/foundation/RunLoop.h"

#include <chrono>
#include <cmath>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/foundation/Log.h"

namespace {
double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
double systemSeconds()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
// The virtual clock starts at 1000 s and reads 2025-01-06 10:00:00 UTC (a Monday) on the wall.
constexpr double kVirtualStart = 1000.0;
constexpr double kVirtualWallStart = 1736157600.0;
} // namespace

RunLoop& RunLoop::main()
{
    // Never destroyed: detached workers may still post while the process exits.
    static RunLoop* loop = std::make_unique<RunLoop>().release();
    return *loop;
}

RunLoop::RunLoop() = default;
RunLoop::~RunLoop() = default;

// Callers must hold mutex_; virtual time is a plain counter.
double RunLoop::nowLocked() const { return virtual_ ? virtualNow_ : steadySeconds(); }

double RunLoop::now() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return nowLocked();
}

double RunLoop::wallClockNow() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // In virtual mode, wall time is virtual time plus an offset, so it moves in step with
    // advance() and can be set with setWallClock.
    return virtual_ ? virtualNow_ + virtualWallOffset_ : systemSeconds();
}

bool RunLoop::isMainThread() const
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (hasBoundThread_)
            return boundThread_ == std::this_thread::get_id();
    }
    // With no bound thread, the main thread is the one whose kernel thread id equals the process
    // id, which on Linux is the initial thread.
    return syscall(SYS_gettid) == getpid();
}

void RunLoop::bindToCurrentThread()
{
    std::lock_guard<std::mutex> lock(mutex_);
    hasBoundThread_ = true;
    boundThread_ = std::this_thread::get_id();
}

void RunLoop::wake()
{
    // The handler is copied under the lock and called outside it, so a handler that calls back
    // into the loop does not deadlock.
    std::function<void()> handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        handler = wakeHandler_;
    }
    posted_.notify_all();
    if (handler)
        handler();
}

void RunLoop::post(std::function<void()> work)
{
    // An empty function is dropped, so runPosted never calls an empty std::function.
    if (!work)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        posts_.push_back(std::move(work));
        ++changes_;
    }
    wake();
}

RunLoop::TimerId RunLoop::addTimer(double delaySeconds, std::function<void()> work, const void* target,
                                   const std::string& tag)
{
    if (!work)
        return 0;
    if (!(delaySeconds > 0)) // also NaN
        delaySeconds = 0;
    TimerId id;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Ids only increase, so timers with the same due time fire in the order they were added.
        id = nextTimerId_++;
        const double due = nowLocked() + delaySeconds;
        timers_.emplace(std::make_pair(due, id), Timer{id, due, std::move(work), target, tag});
        // timerDue_ maps each id to its due time, so cancelTimer can build the timers_ key without
        // a scan.
        timerDue_[id] = due;
        ++changes_;
    }
    // The main thread is running this code rather than waiting, so only other threads need to wake
    // it.
    if (!isMainThread())
        wake();
    return id;
}

void RunLoop::cancelTimer(TimerId id)
{
    std::function<void()> dropped; // destroyed outside the lock
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = timerDue_.find(id);
    // An unknown or already fired id is ignored.
    if (it == timerDue_.end())
        return;
    auto t = timers_.find({it->second, id});
    if (t != timers_.end()) {
        dropped = std::move(t->second.work);
        timers_.erase(t);
    }
    timerDue_.erase(it);
}

bool RunLoop::isTimerPending(TimerId id) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return timerDue_.count(id) != 0;
}

void RunLoop::performAfterDelay(const void* target, double seconds, std::function<void()> work, const std::string& tag)
{
    addTimer(seconds, std::move(work), target, tag);
}

void RunLoop::cancelTimersWhere(const std::function<bool(const Timer&)>& matches)
{
    std::vector<std::function<void()>> dropped; // destroyed after the lock is released
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = timers_.begin(); it != timers_.end();) {
        // matches runs under the lock, so it must not call back into the loop.
        if (matches(it->second)) {
            timerDue_.erase(it->second.id);
            dropped.push_back(std::move(it->second.work));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
}

void RunLoop::cancelPreviousPerformRequests(const void* target)
{
    // A null target cancels nothing.
    if (target)
        cancelTimersWhere([target](const Timer& t) { return t.target == target; });
}

void RunLoop::cancelPreviousPerformRequests(const void* target, const std::string& tag)
{
    if (target)
        cancelTimersWhere([target, &tag](const Timer& t) { return t.target == target && t.tag == tag; });
}

// Rebuilds the map because the due time is part of the key. Example: switching to virtual at
// steady 5000.0 shifts by -4000, so a timer due at 5000.3 becomes due at 1000.3.
void RunLoop::shiftTimersLocked(double by)
{
    std::map<std::pair<double, TimerId>, Timer> moved;
    for (auto& [key, t] : timers_) {
        t.due += by;
        timerDue_[t.id] = t.due;
        moved.emplace(std::make_pair(t.due, t.id), std::move(t));
    }
    timers_ = std::move(moved);
}

void RunLoop::useVirtualClock()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A second call keeps the virtual time already reached.
    if (virtual_)
        return;
    // Pending timers keep their distance from now.
    shiftTimersLocked(kVirtualStart - steadySeconds());
    virtual_ = true;
    virtualNow_ = kVirtualStart;
    // The offset makes wallClockNow read kVirtualWallStart at virtual start and then move with
    // virtual time.
    virtualWallOffset_ = kVirtualWallStart - kVirtualStart;
}

void RunLoop::useRealClock()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!virtual_)
        return;
    // Shifting by real now minus virtual now keeps a timer due 2 s ahead in virtual time due 2 s
    // ahead in real time.
    shiftTimersLocked(steadySeconds() - virtualNow_);
    virtual_ = false;
}

bool RunLoop::isVirtualClock() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return virtual_;
}

void RunLoop::setWallClock(double secondsSince1970)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Under the real clock this does nothing, since the system clock is read instead.
    if (virtual_)
        virtualWallOffset_ = secondsSince1970 - virtualNow_;
}

bool RunLoop::runPosted()
{
    // Runs what was queued when called; posts made meanwhile wait for the next round.
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(posts_);
    }
    for (auto& work : batch)
        work();
    // True when anything ran; callers use this to decide whether to go round again.
    return !batch.empty();
}

// Runs at most the earliest timer, and only when it is due by upTo, so callers can run posts
// between timers.
bool RunLoop::runOneDueTimer(double upTo)
{
    std::function<void()> work;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (timers_.empty())
            return false;
        auto it = timers_.begin();
        if (it->second.due > upTo)
            return false;
        // Firing moves the virtual clock up to the timer's due time, so the timer reads now() as
        // the moment it was due.
        if (virtual_ && it->second.due > virtualNow_)
            virtualNow_ = it->second.due;
        work = std::move(it->second.work);
        timerDue_.erase(it->second.id);
        timers_.erase(it);
    }
    work();
    return true;
}

double RunLoop::secondsToNextTimerLocked() const
{
    if (timers_.empty())
        return std::numeric_limits<double>::infinity();
    // Overdue timers report 0, never a negative wait.
    return std::max(0.0, timers_.begin()->second.due - nowLocked());
}

void RunLoop::advance(double milliseconds)
{
    double target;
    bool isVirtual;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        isVirtual = virtual_;
        // A negative amount counts as zero. Example: virtual 1000 s plus 250 ms gives a target of
        // 1000.25.
        target = virtualNow_ + std::max(0.0, milliseconds) / 1000.0;
    }
    if (!isVirtual) {
        NSLog("RunLoop::advance needs the virtual clock (useVirtualClock)");
        return;
    }
    // Timers due by the target fire in due order, with posts drained before each one, so a timer
    // scheduled inside the window by another timer also fires.
    for (;;) {
        runPosted();
        if (!runOneDueTimer(target))
            break;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The clock ends at the target even when no timer fired, and never goes backwards.
        if (virtualNow_ < target)
            virtualNow_ = target;
    }
    // Runs whatever the last timer posted before returning.
    runUntilIdle();
}

void RunLoop::runUntilIdle()
{
    for (;;) {
        const bool ranPosts = runPosted();
        double upTo;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            upTo = nowLocked();
        }
        const bool ranTimer = runOneDueTimer(upTo);
        // Stops after a pass that ran neither a post nor a due timer.
        if (!ranPosts && !ranTimer)
            return;
    }
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double realSecondsBound)
{
    // A negative bound counts as zero, so the predicate is still checked once after draining.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(std::max(0.0, realSecondsBound)));
    for (;;) {
        runUntilIdle();
        if (predicate())
            return true;
        std::unique_lock<std::mutex> lock(mutex_);
        // The deadline is in real time even under the virtual clock; virtual timers not yet due
        // never fire here, because only advance moves virtual time.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Wake for a post, for the next real-clock timer, or after a short slice: the
        // predicate may watch state that other threads change without posting.
        auto wakeAt = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(2));
        if (!virtual_ && !timers_.empty()) {
            const auto next = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(secondsToNextTimerLocked()));
            wakeAt = std::min(wakeAt, next);
        }
        // Only a queued post ends the wait early; otherwise it ends at the slice, the next timer
        // or the deadline.
        posted_.wait_until(lock, wakeAt, [this] { return !posts_.empty(); });
    }
}

void RunLoop::resetForTesting()
{
    // Dropped posts and timers are swapped into locals, so their closures are destroyed after the
    // lock is released. The clock mode, bound thread and wake handler are left as they were.
    std::deque<std::function<void()>> posts;
    std::map<std::pair<double, TimerId>, Timer> timers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        posts.swap(posts_);
        timers.swap(timers_);
        timerDue_.clear();
        stopRequested_ = false;
    }
}

double RunLoop::runOnce(double maxWaitSeconds)
{
    // One pass runs the queued posts, then every timer due when the pass began, with no posts in
    // between.
    bool did = runPosted();
    double upTo;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        upTo = nowLocked();
    }
    while (runOneDueTimer(upTo))
        did = true;
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits only when nothing ran, a wait was asked for, nothing is queued and no stop is pending.
    // Under the virtual clock it never sleeps, because time there moves only through advance.
    if (!did && maxWaitSeconds > 0 && posts_.empty() && !stopRequested_) {
        const double wait = std::min(maxWaitSeconds, secondsToNextTimerLocked());
        // Any post, new timer or stop request ends the wait early.
        const uint64_t seen = changes_;
        if (wait > 0 && !virtual_)
            posted_.wait_for(lock, std::chrono::duration<double>(wait), [this, seen] { return changes_ != seen; });
    }
    // Returns 0 while posts are queued, else the seconds to the next timer (infinity when there is
    // none), which is how long the caller may wait before calling again.
    if (!posts_.empty())
        return 0;
    return secondsToNextTimerLocked();
}

void RunLoop::setWakeHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The handler runs on whichever thread posts, stops or adds a timer from outside the main
    // thread.
    wakeHandler_ = std::move(handler);
}

void RunLoop::run()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A stop requested before run() is discarded, so only a stop made while running ends the
        // loop.
        stopRequested_ = false;
    }
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopRequested_) {
                stopRequested_ = false;
                return;
            }
        }
        // Each turn waits at most 1 s, and a stop bumps changes_ so that wait ends at once.
        runOnce(1.0);
    }
}

void RunLoop::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopRequested_ = true;
        ++changes_;
    }
    wake();
}

size_t RunLoop::pendingPostCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return posts_.size();
}

size_t RunLoop::pendingTimerCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return timers_.size();
}

double RunLoop::secondsToNextTimer() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return secondsToNextTimerLocked();
}
