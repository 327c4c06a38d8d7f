// When the UI thread drains the decoder. The reader's data notice asks for a poll at once,
// so a sentence shows within a few milliseconds of its last byte; a small budget of such
// polls (a burst for one epoch's sentences, refilled at the backstop's own rate) keeps a
// flooded line from being polled - and the dashboard repainted - more often than the
// backstop timer alone would. Times are millisecond ticks that may wrap.
#pragma once

#include <cstdint>

class PollPacer {
public:
    static constexpr uint32_t kBackstopMs = 100;  // the repeating timer's period
    static constexpr uint32_t kBurst = 4;         // notice polls that may follow each other
    static constexpr uint32_t kRefillMs = 100;    // one more notice poll per this much time

    // A data notice arrived at `now`: true when it may poll now (and spends one of the
    // budget), false when the poll must wait msUntilNoticePoll.
    bool noticeMayPoll(uint32_t now)
    {
        refill(now);
        if (budget == 0)
            return false;
        --budget;
        return true;
    }

    // How long a refused notice waits for the next poll it may make.
    uint32_t msUntilNoticePoll(uint32_t now) const
    {
        const uint32_t since = now - refilledAt;
        return since >= kRefillMs ? 0 : kRefillMs - since;
    }

    // The backstop timer ticked: poll only when nothing polled for a whole period, so the
    // timer adds no polls to a line that the notices already keep drained.
    bool backstopDue(uint32_t now) const
    {
        return !anyPoll || now - lastPoll >= kBackstopMs - kTimerSlackMs;
    }

    void polled(uint32_t now)
    {
        anyPoll = true;
        lastPoll = now;
    }

private:
    // Timer ticks come a little early or late; a tick this close to a full period counts.
    static constexpr uint32_t kTimerSlackMs = 10;

    void refill(uint32_t now)
    {
        if (!started) {
            started = true;
            refilledAt = now;
            return;
        }
        const uint32_t periods = (now - refilledAt) / kRefillMs;
        if (periods == 0)
            return;
        budget = periods >= kBurst || budget + periods >= kBurst ? kBurst : budget + periods;
        refilledAt += periods * kRefillMs;
    }

    uint32_t budget = kBurst;
    uint32_t refilledAt = 0;
    bool started = false;
    uint32_t lastPoll = 0;
    bool anyPoll = false;
};
