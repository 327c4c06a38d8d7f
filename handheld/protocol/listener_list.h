// A parser's listeners: a fixed array, fired in the order they were added, never allocated.
// The program sets the list before a reader starts and leaves it alone while the reader runs
// (the reader thread reads it without a lock). The parser refuses a change from inside its own
// handling, so a listener can never remove itself or another one in the middle of a call.
#pragma once

constexpr int kParserListenerLimit = 8;

template <typename Listener>
class ListenerList {
public:
    // False when the listener is null or already listed, the list is full, or the parser is
    // handling input.
    bool add(Listener* listener)
    {
        if (listener == nullptr || busy_ != 0 || count_ == kParserListenerLimit ||
            contains(listener)) {
            return false;
        }
        items_[count_++] = listener;
        return true;
    }
    // False when it was not listed or the parser is handling input. The others keep their order.
    bool remove(Listener* listener)
    {
        if (busy_ != 0) {
            return false;
        }
        for (int i = 0; i < count_; ++i) {
            if (items_[i] == listener) {
                for (int j = i + 1; j < count_; ++j) {
                    items_[j - 1] = items_[j];
                }
                items_[--count_] = nullptr;
                return true;
            }
        }
        return false;
    }
    bool contains(const Listener* listener) const
    {
        for (int i = 0; i < count_; ++i) {
            if (items_[i] == listener) {
                return true;
            }
        }
        return false;
    }
    int count() const
    {
        return count_;
    }
    bool empty() const
    {
        return count_ == 0;
    }
    template <typename Call>
    void fire(Call call) const
    {
        for (int i = 0; i < count_; ++i) {
            call(*items_[i]);
        }
    }

    // Held by the parser while it handles input; nested holds are counted.
    class Hold {
    public:
        explicit Hold(ListenerList& list) : list_(list)
        {
            ++list_.busy_;
        }
        ~Hold()
        {
            --list_.busy_;
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        ListenerList& list_;
    };

private:
    Listener* items_[kParserListenerLimit] = {};
    int count_ = 0;
    int busy_ = 0;
};
