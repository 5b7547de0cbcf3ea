// VideoEncoder: a clip written by ffmpeg running as a separate process (no shell), fed raw RGBA8
// frames (rows top-down) on its standard input.
//   H.264: yuv420p, BT.709, sizes padded up to even numbers (the format needs them); no alpha.
//   ProRes 4444: prores_ks profile 4444, yuva444p10le, keeps alpha (straight, not premultiplied).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/child_process.h"

namespace fx::host {

enum class VideoCodec { H264, ProRes4444 };

class VideoEncoder {
 public:
  // ffmpeg's full argument vector (program first) for a width x height clip at fps frames per
  // second written to `path`; the container is named explicitly, so the path's extension is free.
  static std::vector<std::string> arguments(const std::string& program, VideoCodec codec, int width,
                                            int height, double fps, const std::string& path);

  // Starts ffmpeg. False with an error that says what to do (a missing ffmpeg suggests installing
  // it, --ffmpeg or a PNG sequence).
  bool open(const std::string& program, VideoCodec codec, int width, int height, double fps,
            const std::string& path, std::string& error);

  // Sends one frame of width x height x 4 bytes; false when ffmpeg stopped reading.
  bool write(const std::uint8_t* rgba, std::string& error);

  // Closes ffmpeg's input, waits for it and checks that it exited with status 0.
  bool close(std::string& error);

  // Stops ffmpeg at once and reaps it (after a failure). Safe when not open.
  void abort() { process.kill(); }

 private:
  ChildProcess process;
  std::string program;
  std::size_t frameBytes = 0;
};

}  // namespace fx::host
