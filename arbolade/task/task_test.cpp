// The producer task on its own: the two sides in turn, what leaves the body, the unwinding of a
// producer whose task is destroyed while it waits in a switch, whatever its code catches, and the
// refusal of every other way to reach a task that a Resumer holds.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "arbolade/task/task.h"

namespace {

constexpr std::size_t kStackBytes = std::size_t{256} * 1024;

TEST(TaskTest, EachSideRunsUntilItResumesTheOtherAndGetsWhatItHandsOver) {
  std::string steps;
  int first = 1;
  int second = 2;
  task::Task producer;
  task::start(producer, kStackBytes, [&producer, &steps, &first, &second] {
    steps += 'a';
    task::suspend(producer, {&first, 10});
    steps += 'c';
    task::suspend(producer, {&second, 20});
    steps += 'e';
  });
  EXPECT_EQ(steps, "") << "the body runs at the first resume, not at the start";
  const task::Handover a = task::resume(producer);
  steps += 'b';
  const task::Handover b = task::resume(producer);
  steps += 'd';
  EXPECT_FALSE(task::finished(producer));
  const task::Handover end = task::resume(producer);
  EXPECT_EQ(steps, "abcde");
  EXPECT_EQ(a.pointer, &first);
  EXPECT_EQ(a.size, 10U);
  EXPECT_EQ(b.pointer, &second);
  EXPECT_EQ(b.size, 20U);
  EXPECT_EQ(end.pointer, nullptr) << "the body's end hands nothing over";
  EXPECT_TRUE(task::finished(producer));
  EXPECT_NO_THROW(task::rethrowFailure(producer));
  for (int again = 0; again < 2; ++again) {
    EXPECT_EQ(task::resume(producer).pointer, nullptr) << "a finished task hands nothing over";
  }
  EXPECT_EQ(steps, "abcde") << "nor does it run again";
}

TEST(TaskTest, WhatLeavesTheBodyIsKeptForTheMainTask) {
  task::Task producer;
  task::start(producer, kStackBytes, [&producer] {
    task::suspend(producer, {});
    throw std::runtime_error("no room");
  });
  task::resume(producer);
  EXPECT_FALSE(task::finished(producer));
  task::resume(producer);
  ASSERT_TRUE(task::finished(producer));
  try {
    task::rethrowFailure(producer);
    ADD_FAILURE() << "nothing rethrown";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "no room");
  }
}

TEST(TaskTest, AHandlerOfTheMainTaskThatResumesTheProducerKeepsItsException) {
  // The tasks share the thread's caught exceptions; the producer's, each handled before it
  // switches, must not take the place of the main task's.
  task::Task producer;
  task::start(producer, kStackBytes, [&producer] {
    try {
      throw std::runtime_error("handled in the producer");
    } catch (const std::runtime_error&) {
      // swallowed: handled here, in the producer
    }
    task::suspend(producer, {});
    throw std::logic_error("ends the producer");
  });
  try {
    throw std::out_of_range("the main task's");
  } catch (const std::out_of_range&) {
    const std::exception_ptr mine = std::current_exception();
    task::resume(producer);
    EXPECT_EQ(std::current_exception(), mine);
    task::resume(producer);
    ASSERT_TRUE(task::finished(producer));
    EXPECT_EQ(std::current_exception(), mine);
    EXPECT_THROW(task::rethrowFailure(producer), std::logic_error);
    try {
      throw;
    } catch (const std::out_of_range& again) {
      EXPECT_EQ(std::string(again.what()), "the main task's") << "throw; rethrows the main task's";
    } catch (...) {
      ADD_FAILURE() << "throw; rethrew another exception";
    }
  }
  EXPECT_EQ(std::current_exception(), nullptr);
}

// Computed at run time in the rounding mode in force: 1/3 rounded up lies above 1/3 rounded to
// nearest, and 1/3 rounded down equals it.
double oneThird() {
  volatile double one = 1.0;
  volatile double three = 3.0;
  volatile double quotient = one / three;
  return quotient;
}

// Why this platform cannot show a rounding mode at work, or nothing when it can: fesetround may
// refuse a mode, or accept it while the arithmetic, done in software (armel), rounds to nearest.
std::string roundingModesMissing() {
  const double nearest = oneThird();
  for (const int mode : {FE_UPWARD, FE_DOWNWARD}) {
    if (std::fesetround(mode) != 0) return "fesetround refuses a directed rounding mode here";
  }
  const double downward = oneThird();
  std::fesetround(FE_UPWARD);
  const double upward = oneThird();
  std::fesetround(FE_TONEAREST);
  const bool modesTakeEffect = downward < upward && downward <= nearest && nearest <= upward;
  if (!modesTakeEffect) {
    return "fesetround succeeds but the arithmetic ignores the mode (floating point in software)";
  }
  return {};
}

TEST(TaskTest, ARoundingModeThatASideRestoresBeforeItSwitchesStaysOnThatSide) {
  if (const std::string missing = roundingModesMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const double nearest = oneThird();
  double producerUpward = 0;
  int producerMode = -1;
  task::Task producer;
  task::start(producer, kStackBytes, [&producer, &producerUpward, &producerMode] {
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    producerUpward = oneThird();
    ASSERT_EQ(std::fesetround(FE_TONEAREST), 0);
    task::suspend(producer, {});
    producerMode = std::fegetround();
  });
  task::resume(producer);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  EXPECT_EQ(oneThird(), nearest);
  EXPECT_GT(producerUpward, nearest) << "the producer computed in its own mode";

  ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
  const double mainDownward = oneThird();
  ASSERT_EQ(std::fesetround(FE_TONEAREST), 0);
  task::resume(producer);
  EXPECT_EQ(producerMode, FE_TONEAREST);
  EXPECT_LT(mainDownward, producerUpward);
  EXPECT_TRUE(task::finished(producer));
}

// Eight values at once, more than the registers that survive a switch, so that the compiler keeps
// some of them in those registers and the rest on the stack.
struct Held {
  std::uint64_t v[8];
};

Held heldAtFirst(std::uint64_t seed) {
  Held held{};
  for (std::uint64_t& v : held.v) v = seed = seed * 6364136223846793005U + 1442695040888963407U;
  return held;
}

[[gnu::always_inline]] inline void nextRound(Held& held) {
  for (int i = 0; i < 8; ++i) held.v[i] = held.v[i] * 3 + held.v[(i + 1) % 8];
}

// Main task: overwrites, in its own frame, the registers that it keeps for the producer.
[[gnu::always_inline]] inline void overwriteProducersRegisters() {
#ifdef __x86_64__
  asm volatile(
      "movq $-1, %%rbx\n\tmovq $-1, %%r12\n\tmovq $-1, %%r13\n\t"
      "movq $-1, %%r14\n\tmovq $-1, %%r15" ::
          : "rbx", "r12", "r13", "r14", "r15");
#endif
}

TEST(TaskTest, WhatTheProducerHoldsAcrossASwitchSurvivesTheMainTasksOwnWork) {
  constexpr int kRounds = 6;
  enum class ResumeBy : std::uint8_t { kTask, kResumer, kResumerThenTask };
  for (const ResumeBy by : {ResumeBy::kTask, ResumeBy::kResumer, ResumeBy::kResumerThenTask}) {
    volatile std::uint64_t seed = 12345;
    Held want = heldAtFirst(seed);
    for (int round = 0; round < kRounds; ++round) nextRound(want);
    Held got{};
    task::Task producer;
    task::start(producer, kStackBytes, [&producer, &seed, &got] {
      Held held = heldAtFirst(seed);
      for (int round = 0; round < kRounds; ++round) {
        task::suspend(producer, {});
        nextRound(held);
      }
      got = held;
    });
    if (by != ResumeBy::kTask) {
      task::Resumer resumer(producer);
      for (int round = 0; !task::finished(producer) && (by == ResumeBy::kResumer || round < 2);
           ++round) {
        resumer.resume();
        overwriteProducersRegisters();
      }
    }
    while (!task::finished(producer)) {
      task::resume(producer);
      overwriteProducersRegisters();
    }
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(got.v[i], want.v[i])
          << "value " << i << ", resumed by case " << static_cast<int>(by);
    }
  }
}

// Producer bodies that switch until they have switched kEnoughSwitches times, each catching what
// its switch throws in another way. An unwinding that fails lets the body switch on, and so shows
// as a count of switches rather than as a test that never ends.
constexpr int kEnoughSwitches = 1000;

struct Producer {
  task::Task task;
  int& switches;  // outlives the task
};

void switchOnce(Producer& producer) {
  ++producer.switches;
  task::suspend(producer.task, {});
}

bool switchesOn(const Producer& producer) { return producer.switches < kEnoughSwitches; }

void switches(Producer& producer) {
  while (switchesOn(producer)) switchOnce(producer);
}

void catchesOfATypeOnly(Producer& producer) {
  while (switchesOn(producer)) {
    try {
      switchOnce(producer);
    } catch (const std::exception&) {
      ADD_FAILURE() << "a handler of a type saw the unwinding";
    }
  }
}

void swallowsEverything(Producer& producer) {
  while (switchesOn(producer)) {
    try {
      switchOnce(producer);
    } catch (...) {
      // swallows everything, the unwinding included
    }
  }
}

void rethrows(Producer& producer) {
  while (switchesOn(producer)) {
    try {
      switchOnce(producer);
    } catch (...) {
      throw;
    }
  }
}

void switchesAgainInItsHandler(Producer& producer) {
  while (switchesOn(producer)) {
    try {
      switchOnce(producer);
    } catch (...) {
      switchOnce(producer);
    }
  }
}

// Its next switch raises the unwinding anew.
void swallowsItInTheFormOfAnotherExceptionThenSwitches(Producer& producer) {
  try {
    try {
      switches(producer);
    } catch (...) {
      throw std::runtime_error("something else");
    }
  } catch (const std::runtime_error&) {
    // swallowed: the exception that took the unwinding over
  }
  switches(producer);
}

struct MainTaskFails {};

TEST(TaskTest, ADestroyedTaskUnwindsItsProducerWhateverTheProducerCatches) {
  // clang-format off
  const struct {
    const char* name;
    void (*body)(Producer& producer);
    int switchesInTheUnwinding;  // by the producer's own handlers
  } cases[] = {
      {"no handler", switches, 0},
      {"handlers of a type only", catchesOfATypeOnly, 0},
      {"a catch (...) that swallows", swallowsEverything, 0},
      {"a catch (...) that rethrows", rethrows, 0},
      {"a catch (...) that switches again before it ends", switchesAgainInItsHandler, 1},
      {"a catch (...) that throws another exception, which a handler of its type swallows", swallowsItInTheFormOfAnotherExceptionThenSwitches, 1},
  };
  // clang-format on
  for (const auto& test : cases) {
    for (const bool mainTaskUnwinds : {false, true}) {
      const std::string name =
          std::string(test.name) +
          (mainTaskUnwinds ? ", destroyed while the main task unwinds an exception" : "");
      bool unwound = false;
      int switchCount = 0;
      int switchesBefore = 0;
      try {
        Producer producer{{}, switchCount};
        task::start(producer.task, kStackBytes, [&producer, &unwound, &test] {
          const auto onUnwind = [](bool* flag) { *flag = true; };
          const std::unique_ptr<bool, decltype(onUnwind)> guard(&unwound, onUnwind);
          test.body(producer);
        });
        task::resume(producer.task);
        task::resume(producer.task);
        switchesBefore = switchCount;
        EXPECT_FALSE(unwound) << name;
        if (mainTaskUnwinds) throw MainTaskFails{};
      } catch (const MainTaskFails&) {
        // swallowed: the main task's own failure, thrown to unwind it
      }
      EXPECT_TRUE(unwound) << name;
      EXPECT_EQ(switchCount - switchesBefore, test.switchesInTheUnwinding) << name;
    }
  }
}

// While a Resumer holds a task, the producer's registers are the Resumer's, and the task's record
// holds stale ones: anything else that resumed the task would hand the producer those. Each way is
// refused in every build, the optimised ones too, before it switches.
TEST(TaskDeathTest, WhileAResumerHoldsATaskNothingElseReachesIt) {
  // clang-format off
  const struct {
    const char* name;
    void (*misuse)(std::unique_ptr<task::Task>& producer);
    const char* what;  // as the message names it
  } cases[] = {
      {"task::resume", [](std::unique_ptr<task::Task>& producer) { task::resume(*producer); }, "task::resume\\(Task&\\)"},
      {"a second Resumer", [](std::unique_ptr<task::Task>& producer) { task::Resumer again(*producer); }, "a second task::Resumer"},
      {"task::unwind", [](std::unique_ptr<task::Task>& producer) { task::unwind(*producer); }, "task::unwind\\(Task&\\)"},
      {"the task's destruction", [](std::unique_ptr<task::Task>& producer) { producer.reset(); }, "the destruction of its task::Task"},
  };
  // clang-format on
  for (const auto& test : cases) {
    const auto holdThenMisuse = [&test] {
      auto producer = std::make_unique<task::Task>();
      task::start(*producer, kStackBytes, [&producer] {
        for (;;) task::suspend(*producer, {});
      });
      task::Resumer resumer(*producer);
      resumer.resume();
      test.misuse(producer);
    };
    // Under Debian 12's qemu-user the emulator adds a line of its own after the abort.
    EXPECT_DEATH(holdThenMisuse(),
                 std::string("^task: ") + test.what +
                     " while a task::Resumer holds the task; while a Resumer lives, resume the "
                     "task through it alone\n(qemu: [^\n]*\n)?$")
        << test.name;
  }
}

TEST(TaskTest, ATaskThatNeverRanIsDestroyedWithoutRunningItsBody) {
  bool ran = false;
  {
    task::Task producer;
    task::start(producer, kStackBytes, [&ran] { ran = true; });
  }
  EXPECT_FALSE(ran);
}

}  // namespace
