// The host's log sink: once-per-text delivery, the flood guard, and delivery from several threads.
#include "platform/host_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Sink that records each delivered text in order, so tests can compare the exact sequence the host
// heard.
std::vector<std::string> received;
void collect(const char* text) {
  received.emplace_back(text);
}

// Atomic because the threaded test calls the sink from eight threads at once.
std::atomic<int> counted{0};
void count(const char*) {
  counted.fetch_add(1);
}

class HostLog : public testing::Test {
 protected:
  // Resetting first clears the log's memory of texts already sent, which would otherwise silence
  // this test's repeats of earlier tests' texts.
  void SetUp() override {
    fx::resetHostLogForTesting();
    received.clear();
    counted = 0;
  }
  void TearDown() override { fx::resetHostLogForTesting(); }
};

TEST_F(HostLog, EachTextReachesTheSinkOnceAndPlainLinesEveryTime) {
  fx::setHostLogSink(&collect);
  testing::internal::CaptureStderr();
  for (int frame = 0; frame < 3; ++frame) {
    fx::reportFailure("[REZOV] a");
    fx::logToHostOnce("[REZOV] b");
    fx::reportFailure("[REZOV] c");
    fx::logToHost("[REZOV] start");
  }
  fx::reportFailure(nullptr);
  fx::logToHostOnce(nullptr);
  fx::logToHost(nullptr);
  const std::string errors = testing::internal::GetCapturedStderr();
  // Per text, three frames give one delivery for each reportFailure or logToHostOnce text and
  // three for logToHost; null texts add nothing.
  EXPECT_EQ(received,
            (std::vector<std::string>{"[REZOV] a", "[REZOV] b", "[REZOV] c", "[REZOV] start",
                                      "[REZOV] start", "[REZOV] start"}));
  // Standard error gets only reportFailure texts, and each one only on its first report.
  EXPECT_EQ(errors, "[REZOV] a\n[REZOV] c\n");
}

TEST_F(HostLog, AFailureBeforeAnySinkIsNotSentAgainLater) {
  testing::internal::CaptureStderr();
  fx::reportFailure("[REZOV] early");
  fx::setHostLogSink(&collect);
  // Remembered from before the sink existed, so neither the sink nor standard error hears it
  // again.
  fx::reportFailure("[REZOV] early");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[REZOV] early\n");
  EXPECT_TRUE(received.empty());
  fx::setHostLogSink(nullptr);
  EXPECT_EQ(fx::hostLogSink(), nullptr);
}

TEST_F(HostLog, AfterSixtyFourTextsTheHostHearsOneLastLine) {
  fx::setHostLogSink(&collect);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 70; ++i) fx::reportFailure(("[REZOV] failure " + std::to_string(i)).c_str());
  fx::reportFailure("[REZOV] failure 3");   // still remembered: nowhere
  fx::reportFailure("[REZOV] failure 69");  // past the guard: standard error only, every time
  const std::string errors = testing::internal::GetCapturedStderr();
  // Texts 0 to 63 plus one closing notice; texts 64 to 69 never reach the sink.
  ASSERT_EQ(received.size(), 65u);
  EXPECT_EQ(received[63], "[REZOV] failure 63");
  EXPECT_EQ(received[64], "[REZOV] further failures are written to standard error only");
  const std::size_t first = errors.find("[REZOV] failure 3\n");
  EXPECT_EQ(errors.find("[REZOV] failure 3\n", first + 1), std::string::npos);
  // Failure 69 is past the guard, so both of its reports are written.
  EXPECT_NE(errors.find("[REZOV] failure 69\n[REZOV] failure 69\n"), std::string::npos);
}

TEST_F(HostLog, ThreadsReportingTheSameFailureSendItOnce) {
  fx::setHostLogSink(&count);
  testing::internal::CaptureStderr();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int k = 0; k < 200; ++k) {
        fx::reportFailure("[REZOV] shared");
        fx::logToHostOnce(t % 2 ? "[REZOV] odd" : "[REZOV] even");
        // Reinstalling the same sink must not clear the remembered texts.
        if (k % 50 == 0) fx::setHostLogSink(&count);  // a host reinstalling its sink meanwhile
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[REZOV] shared\n");
  // One delivery each for "shared", "odd" and "even", despite 1600 reports per call site.
  EXPECT_EQ(counted.load(), 3);
}

}  // namespace
