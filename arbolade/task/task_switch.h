// The stack switch between the main task and the producer task, one of two backends chosen when
// the build is configured (ARBOLADE_INLINE_SWITCH):
// - inline (x86-64 Linux): one inline-assembly statement at each switch site, no call or return
//   across stacks, general-purpose registers only;
// - Boost.Context's fiber, everywhere else.
//
// Each backend gives the same few names in namespace task_switch:
//   Task                    what the switch keeps: the producer's stack and the suspended side
//   kBackend                "inline" or "boost"
//   start(task, stackBytes, entry, argument)
//                           maps the producer's stack; the first resumeProducer runs
//                           entry(argument) on it. The entry must not throw; once it returns, the
//                           task switches to the main task for the last time.
//   resumeProducer(task)    main task: runs the producer until it resumes the main task
//   resumeMain(task)        producer: runs the main task until it resumes the producer; the one
//                           producer-side switch, never inlined
//   rethrowIfUnwinding(task)
//                           in a catch-all on the producer's stack: lets the backend's own
//                           unwinding pass
//   ~Task                   unwinds a producer still waiting in a send, on its own stack
#pragma once

#if ARBOLADE_INLINE_SWITCH
#include "arbolade/task/task_switch_inline.h"
#else
#include "arbolade/task/task_switch_boost.h"
#endif
