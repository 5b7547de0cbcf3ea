// VideoEncoder: ffmpeg's command line per codec and the process around it.
#include "host/video_encoder.h"

#include <cstdio>

namespace fx::host {

bool keepsAlpha(VideoCodec codec) {
  return codec == VideoCodec::ProRes4444 || codec == VideoCodec::HapAlpha;
}

int storedSize(VideoCodec codec, int pixels) {
  switch (codec) {
    case VideoCodec::H264:
      return (pixels + 1) / 2 * 2;
    case VideoCodec::Hap:
    case VideoCodec::HapAlpha:
    case VideoCodec::HapQ:
      return (pixels + 3) / 4 * 4;
    case VideoCodec::ProRes4444:
      break;
  }
  return pixels;
}

const char* clipDescription(VideoCodec codec) {
  switch (codec) {
    case VideoCodec::H264:
      return "H.264 clip";
    case VideoCodec::ProRes4444:
      return "ProRes 4444 clip with alpha";
    case VideoCodec::Hap:
      return "HAP clip";
    case VideoCodec::HapAlpha:
      return "HAP Alpha clip";
    case VideoCodec::HapQ:
      return "HAP Q clip";
  }
  return "clip";
}

const char* encoderName(VideoCodec codec) {
  switch (codec) {
    case VideoCodec::H264:
      return "libx264";
    case VideoCodec::ProRes4444:
      return "prores_ks";
    case VideoCodec::Hap:
    case VideoCodec::HapAlpha:
    case VideoCodec::HapQ:
      return "hap";
  }
  return "";
}

namespace {

// True when ffmpeg's encoder list (" V..... name   description" lines) names `encoder`.
bool listsEncoder(const std::string& list, const std::string& encoder) {
  const std::string word = " " + encoder + " ";
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    if (list.substr(start, end - start).find(word) != std::string::npos) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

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
  } else if (codec != VideoCodec::ProRes4444) {
    // HAP compresses 4x4 blocks: other sizes are padded with transparent black. It stores RGB(A)
    // as it is, so no colour matrix applies.
    const char* format = codec == VideoCodec::Hap        ? "hap"
                         : codec == VideoCodec::HapAlpha ? "hap_alpha"
                                                         : "hap_q";
    args.insert(args.end(), {"-vf", "pad=ceil(iw/4)*4:ceil(ih/4)*4:color=black@0", "-c:v", "hap",
                             "-format", format, "-f", "mov", path});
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
  // A build of ffmpeg without the encoder would fail only after the first frame, with its own
  // terse message; its encoder list tells before anything is drawn. When the list cannot be read,
  // the encode itself reports what is wrong.
  std::string encoders;
  ChildProcess lister;
  if (lister.run({ffmpeg, "-hide_banner", "-encoders"}, encoders) &&
      !listsEncoder(encoders, encoderName(codec))) {
    error = std::string("\"") + ffmpeg + "\" has no " + encoderName(codec) + " encoder for the " +
            clipDescription(codec) +
            " (its -encoders list lacks it); Debian's ffmpeg package has it (scripts/"
            "install-deps.sh), or point --ffmpeg at an ffmpeg that does";
    return false;
  }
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
