// VideoEncoder: ffmpeg's command line per codec and the process around it.
#include "host/video_encoder.h"

#include <cstdio>

namespace fx::host {

std::vector<std::string> VideoEncoder::arguments(const std::string& program, VideoCodec codec,
                                                 int width, int height, double fps,
                                                 const std::string& path) {
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.6g", fps);
  std::vector<std::string> args = {
      program,      "-hide_banner", "-nostats",
      "-loglevel",  "error",        "-y",
      "-f",         "rawvideo",     "-pix_fmt",
      "rgba",       "-video_size",  std::to_string(width) + "x" + std::to_string(height),
      "-framerate", rate,           "-i",
      "pipe:0"};
  // Tagged BT.709 so players convert back to the colours we rendered.
  const std::vector<std::string> colour = {"-colorspace", "bt709",      "-color_primaries",
                                           "bt709",       "-color_trc", "bt709"};
  if (codec == VideoCodec::H264) {
    // yuv420p halves the chroma in both directions: odd sizes are padded by one black px.
    args.insert(args.end(),
                {"-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2,scale=out_color_matrix=bt709:out_range=tv",
                 "-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt", "yuv420p",
                 "-movflags", "+faststart"});
    args.insert(args.end(), colour.begin(), colour.end());
    args.insert(args.end(), {"-f", "mp4", path});
  } else {
    args.insert(args.end(), {"-vf", "scale=out_color_matrix=bt709:out_range=tv", "-c:v",
                             "prores_ks", "-profile:v", "4444", "-pix_fmt", "yuva444p10le",
                             "-alpha_bits", "16", "-vendor", "apl0"});
    args.insert(args.end(), colour.begin(), colour.end());
    args.insert(args.end(), {"-f", "mov", path});
  }
  return args;
}

bool VideoEncoder::open(const std::string& ffmpeg, VideoCodec codec, int width, int height,
                        double fps, const std::string& path, std::string& error) {
  program = ffmpeg;
  frameBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (process.start(arguments(ffmpeg, codec, width, height, fps, path))) return true;
  if (process.notFound()) {
    error = "ffmpeg is needed for video and \"" + ffmpeg +
            "\" was not found; install it (scripts/install-deps.sh, or apt-get install ffmpeg), "
            "point --ffmpeg at it, or write a PNG sequence instead (-o frames/f_%04d.png)";
  } else {
    error = "cannot start ffmpeg: " + process.error();
  }
  return false;
}

bool VideoEncoder::write(const std::uint8_t* rgba, std::string& error) {
  if (process.write(rgba, frameBytes)) return true;
  // ffmpeg quit early; its own message is already on stderr. Reap it for the exit status.
  process.finish();
  error = "ffmpeg stopped taking frames (" + process.error() + "); see its message above";
  return false;
}

bool VideoEncoder::close(std::string& error) {
  if (process.finish()) return true;
  error = "ffmpeg failed (" + process.error() + "); see its message above";
  return false;
}

}  // namespace fx::host
