#pragma once
// Included once by each test main.

#if defined(__SANITIZE_THREAD__)
// Qt is not built with the thread sanitizer and its mutexes wait on futexes the
// sanitizer cannot see, so a thread pool tearing down its own finished threads
// (waitForDone, the pool's destructor) looks unsynchronised.
extern "C" const char *__tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n";
}
#endif
