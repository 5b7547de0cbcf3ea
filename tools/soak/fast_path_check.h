// The soak's check of the fast composite: now and then it draws the soak instance's frame (every
// parameter copied over) with an instance of its own, then that frame's composite twice, by the
// general program over the whole frame and the fast way (the frame's variants, the background
// around the region where ink can show), and counts the frames whose pictures differ in any byte.
#pragma once

#include <cstdint>
#include <memory>

namespace fx::host {
class PluginModule;
}

namespace plumora::soak {

class FastPathCheck {
 public:
  FastPathCheck();
  FastPathCheck(const FastPathCheck&) = delete;
  FastPathCheck& operator=(const FastPathCheck&) = delete;
  ~FastPathCheck();

  // Every `every`-th frame (and frame 0): copies the parameters of `instance`, draws a frame of
  // the check's own instance at width x height and compares its composite drawn both ways. The
  // context must be current; every binding the host sees is left as it was.
  void sample(const fx::host::PluginModule& module, std::uint64_t instance, long frame, int width,
              int height, long every = 97);
  // Releases the GL objects of the check (context current).
  void release();

  long checkedFrames() const { return checked; }
  long differingFrames() const { return differing; }

  struct State;

 private:
  std::unique_ptr<State> state;
  long checked = 0;
  long differing = 0;
};

}  // namespace plumora::soak
