// VideoEncoder: a clip written by ffmpeg running as a separate process (no shell), fed raw RGBA8
// frames (rows top-down) on its standard input.
//   H.264: yuv420p, BT.709, sizes padded up to even numbers (the format needs them); no alpha.
//   ProRes 4444: prores_ks profile 4444, yuva444p10le, keeps alpha (straight, not premultiplied).
//   HAP, HAP Alpha, HAP Q: ffmpeg's hap encoder in a .mov, the GPU-decoded formats of media
//   servers; sizes padded up to multiples of 4 (the format's blocks). Only HAP Alpha keeps alpha
//   (straight); the other two store the picture over black, as H.264 does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/child_process.h"

namespace fx::host {

enum class VideoCodec { H264, ProRes4444, Hap, HapAlpha, HapQ };

// True for the codecs that store the alpha channel (as straight alpha).
bool keepsAlpha(VideoCodec codec);
// The frame size a codec stores for a side of `pixels` (padded up to what the format needs).
int storedSize(VideoCodec codec, int pixels);
// "H.264 clip", "ProRes 4444 clip with alpha", "HAP clip", "HAP Alpha clip", "HAP Q clip".
const char* clipDescription(VideoCodec codec);
// The name of the ffmpeg encoder a codec uses ("libx264", "prores_ks", "hap").
const char* encoderName(VideoCodec codec);

class VideoEncoder {
 public:
  // ffmpeg's full argument vector (program first) for a width x height clip at fps frames per
  // second written to `path`; the container is named explicitly, so the path's extension is free.
  static std::vector<std::string> arguments(const std::string& program, VideoCodec codec, int width,
                                            int height, double fps, const std::string& path);

  // Starts ffmpeg. False with an error that says what to do (a missing ffmpeg suggests installing
  // it, --ffmpeg or a PNG sequence; an ffmpeg whose encoder list lacks the codec's encoder says
  // so before any frame is drawn).
  bool open(const std::string& ffmpeg, VideoCodec codec, int width, int height, double fps,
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
