// The producer task on its own: the two sides in turn, what leaves the body, and the unwinding of
// a producer whose task is destroyed while it waits in a switch, whatever its code catches.
#include <gtest/gtest.h>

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
  EXPECT_FALSE(producer.finished);
  const task::Handover end = task::resume(producer);
  EXPECT_EQ(steps, "abcde");
  EXPECT_EQ(a.pointer, &first);
  EXPECT_EQ(a.size, 10U);
  EXPECT_EQ(b.pointer, &second);
  EXPECT_EQ(b.size, 20U);
  EXPECT_EQ(end.pointer, nullptr) << "the body's end hands nothing over";
  EXPECT_TRUE(producer.finished);
  EXPECT_NO_THROW(task::rethrowFailure(producer));
}

TEST(TaskTest, WhatLeavesTheBodyIsKeptForTheMainTask) {
  task::Task producer;
  task::start(producer, kStackBytes, [&producer] {
    task::suspend(producer, {});
    throw std::runtime_error("no room");
  });
  task::resume(producer);
  EXPECT_FALSE(producer.finished);
  task::resume(producer);
  ASSERT_TRUE(producer.finished);
  try {
    task::rethrowFailure(producer);
    ADD_FAILURE() << "nothing rethrown";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "no room");
  }
}

// Producer bodies that switch for ever, each catching what its switch throws in another way.
void switches(task::Task& producer) {
  for (;;) task::suspend(producer, {});
}

void catchesOfATypeOnly(task::Task& producer) {
  for (;;) {
    try {
      task::suspend(producer, {});
    } catch (const std::exception&) {
      ADD_FAILURE() << "a handler of a type saw the unwinding";
    }
  }
}

void swallowsEverything(task::Task& producer) {
  for (;;) {
    try {
      task::suspend(producer, {});
    } catch (...) {
    }
  }
}

void rethrows(task::Task& producer) {
  for (;;) {
    try {
      task::suspend(producer, {});
    } catch (...) {
      throw;
    }
  }
}

void switchesAgainInItsHandler(task::Task& producer) {
  for (;;) {
    try {
      task::suspend(producer, {});
    } catch (...) {
      task::suspend(producer, {});
    }
  }
}

// Its next switch raises the unwinding anew.
void swallowsItInTheFormOfAnotherExceptionThenSwitches(task::Task& producer) {
  try {
    try {
      for (;;) task::suspend(producer, {});
    } catch (...) {
      throw std::runtime_error("something else");
    }
  } catch (const std::runtime_error&) {
  }
  switches(producer);
}

TEST(TaskTest, ADestroyedTaskUnwindsItsProducerWhateverTheProducerCatches) {
  // clang-format off
  const struct {
    const char* name;
    void (*body)(task::Task& producer);
  } cases[] = {
      {"no handler", switches},
      {"handlers of a type only", catchesOfATypeOnly},
      {"a catch (...) that swallows", swallowsEverything},
      {"a catch (...) that rethrows", rethrows},
      {"a catch (...) that switches again before it ends", switchesAgainInItsHandler},
      {"a catch (...) that throws another exception, which a handler of its type swallows", swallowsItInTheFormOfAnotherExceptionThenSwitches},
  };
  // clang-format on
  for (const auto& test : cases) {
    bool unwound = false;
    {
      task::Task producer;
      task::start(producer, kStackBytes, [&producer, &unwound, &test] {
        const auto onUnwind = [](bool* flag) { *flag = true; };
        const std::unique_ptr<bool, decltype(onUnwind)> guard(&unwound, onUnwind);
        test.body(producer);
      });
      task::resume(producer);
      task::resume(producer);
      EXPECT_FALSE(unwound) << test.name;
    }
    EXPECT_TRUE(unwound) << test.name;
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
