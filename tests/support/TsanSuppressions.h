#pragma once
// Included once by each test main.

#if defined(__SANITIZE_THREAD__)
// Qt is not built with the thread sanitizer and its mutexes wait on futexes the
// sanitizer cannot see: a thread pool tearing down its own finished threads
// (waitForDone, the pool's destructor) and a queued signal's event, made on the sending
// thread and deleted by the receiving one after the event queue's lock, look
// unsynchronised; so does the serial I/O thread's reading of the event posted to it.
// Likewise the wake-up descriptor of a thread's event loop, which the event loop's
// library (not built with the sanitizer either) makes, writes and closes.
// The sweep store reuses a list's memory once its use count says no reader holds it,
// ordered by an acquire fence after that count; the sanitizer does not model fences
// (the compiler says so with -Wtsan), so it reports the reuse, there or where a segment
// is then written into the list (apply). The store's own tests
// check that a list a reader holds never changes.
extern "C" const char *__tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n"
           "race:QCoreApplicationPrivate::sendPostedEvents\n"
           "race:wavelore::IoThread::Receiver::event\n"
           "called_from_lib:libglib-2.0.so.0\n"
           "race:wavelore::SweepStore::ownLiveLists\n"
           "race:wavelore::SweepStore::apply\n";
}
#endif
