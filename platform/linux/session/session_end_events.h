#pragma once
#include <functional>

namespace linux_session {

// What a session manager asks of the program as the session ends, in the order it asks.
struct SessionEndEvents {
    // The session is about to end (a log-out): get ready to end, as a close query does;
    // answers whether the program may end.
    std::function<bool()> queryEnd;
    // The session ends now: the program ends.
    std::function<void()> end;
    // The end was called off after queryEnd: the program goes on.
    std::function<void()> cancelled;
};

}  // namespace linux_session
