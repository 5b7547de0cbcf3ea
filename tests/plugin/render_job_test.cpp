// The renderer end to end through the built module: tiny PNG, clip and sheet renders, ffmpeg
// missing or failing, and no file left behind after a failure. Clip tests need ffmpeg and ffprobe
// (scripts/install-deps.sh installs them) and fail when they are missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/contact_sheet.h"
#include "host/render_job.h"
#include "host/render_options.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class RenderJobTest : public ::testing::Test {
 protected:
  // The folder name joins the test's name with the process id, so different tests, or two
  // processes running the same test, get different folders. Clearing it first makes files() start
  // from an empty folder even if an earlier run left something under that name.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = fs::temp_directory_path() /
             ("plumora-render-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  // runRender fixes the plug-in's time step through the environment; later tests in this process
  // must not inherit it.
  void TearDown() override {
    ::unsetenv("ZARUV_FIXED_DT");
    fs::remove_all(folder);
  }

  // Runs the renderer on the built module; stdout and stderr texts land in out and err.
  int render(std::vector<std::string> args, fx::host::MissingGlyphsFn missing = nullptr) {
    fx::host::RenderOptions options;
    std::string error;
    if (!fx::host::parseRenderArguments(options, args, error)) {
      err = error;
      return fx::host::kRenderUsage;
    }
    // Set after parsing, so the built module is used whatever the arguments say;
    // PLUMORA_MODULE_PATH is supplied at build time.
    options.plugin = PLUMORA_MODULE_PATH;
    // Unnamed temporary streams sit outside the test folder, so the renderer's messages never show
    // up in files().
    std::FILE* outFile = std::tmpfile();
    std::FILE* errFile = std::tmpfile();
    const int status = fx::host::runRender(options, outFile, errFile, missing);
    out = slurp(outFile);
    err = slurp(errFile);
    return status;
  }

  // Rewinds because the writer leaves the position at the end, reads byte by byte, then closes f,
  // so the caller must not touch the stream afterwards.
  static std::string slurp(std::FILE* f) {
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    return text;
  }

  // Every file name in the folder (temporary ones included).
  std::vector<std::string> files() const {
    // directory_iterator gives no set order; tests that expect several names sort them first,
    // while single-name checks need no sort.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  std::string path(const std::string& name) const { return (folder / name).string(); }

  fs::path folder;
  std::string out, err;
};

// When loading fails, width and height stay 0 and rgba stays empty, so the size assertions fail
// rather than the pixel loops reading memory.
struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

Image readPng(const std::string& file) {
  Image image;
  int channels = 0;
  // Asking for 4 components makes rgba always RGBA whatever the file stores; a 64x36 picture gives
  // 64*36*4 = 9216 bytes. channels receives the file's own count.
  unsigned char* data = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
  if (data) {
    // The cast to size_t comes before the multiplication, so the product is computed in size_t
    // rather than int.
    image.rgba.assign(data, data + static_cast<std::size_t>(image.width) * image.height * 4);
    stbi_image_free(data);
  }
  return image;
}

// Runs a fixed ffprobe query on a file and returns its output ("" when ffprobe is missing).
std::string probe(const std::string& file, const std::string& entries) {
  // -count_frames makes ffprobe decode the stream so nb_read_frames is the number actually read;
  // noprint_wrappers prints one key=value per line, which is why tests search for
  // "width=64\nheight=36". Folding stderr in puts ffprobe's errors into the text shown when an
  // expectation fails.
  const std::string command =
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=" +
      entries + " -of default=noprint_wrappers=1 '" + file + "' 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  ::pclose(pipe);
  return text;
}

// A failed ASSERT here marks the test failed and returns from this helper only; the calling test
// then goes on to its own checks.
void requireFfmpeg() {
  ASSERT_EQ(std::system("ffmpeg -version >/dev/null 2>&1"), 0)
      << "ffmpeg is missing: run scripts/install-deps.sh";
  ASSERT_EQ(std::system("ffprobe -version >/dev/null 2>&1"), 0)
      << "ffprobe is missing: run scripts/install-deps.sh";
}

TEST_F(RenderJobTest, PngHasTheSizeAndShowsTitleAndBackground) {
  const std::string png = path("frame.png");
  // Three frames to a single .png still write one picture; stdout must report the path written.
  ASSERT_EQ(render({"--size", "64x36", "--frames", "3", "-o", png}), 0) << err;
  EXPECT_NE(out.find("wrote " + png), std::string::npos) << out;
  const Image image = readPng(png);
  ASSERT_EQ(image.width, 64);
  ASSERT_EQ(image.height, 36);
  // The default style is opaque light letters on a dark ground: both must be there.
  int bright = 0, dark = 0, opaque = 0;
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    bright += image.rgba[i] > 150;
    dark += image.rgba[i] < 40;
    opaque += image.rgba[i + 3] == 255;
  }
  EXPECT_GT(bright, 20);
  EXPECT_GT(dark, 64 * 36 / 2);
  EXPECT_EQ(opaque, 64 * 36);
  // Exactly one entry shows the renderer wrote the final name and kept no temporary file.
  EXPECT_EQ(files(), std::vector<std::string>{"frame.png"});  // no temporary left
}

TEST_F(RenderJobTest, TransparentBackgroundIsWrittenWithStraightAlpha) {
  const std::string png = path("alpha.png");
  ASSERT_EQ(
      render({"--size", "64x36", "--frames", "3", "--set", "Background=Transparent", "-o", png}), 0)
      << err;
  const Image image = readPng(png);
  ASSERT_EQ(image.width, 64);
  // With a transparent ground, more than half the pixels must be fully clear and the letters'
  // antialiased edges give partial alpha.
  int clear = 0, partial = 0, darkened = 0;
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    const int a = image.rgba[i + 3];
    clear += a == 0;
    if (a > 0 && a < 255) {
      ++partial;
      // Straight colour of the light letters' edges stays light; premultiplied it would fade.
      darkened += image.rgba[i] < 100;
    }
  }
  EXPECT_GT(clear, 64 * 36 / 2);
  EXPECT_GT(partial, 0);
  // At most a quarter of partial pixels may be dark: with 40 partial pixels, up to 10 may have red
  // below 100; the +1 keeps one allowed when partial is below 4.
  EXPECT_LT(darkened, partial / 4 + 1);
}

TEST_F(RenderJobTest, H264ClipHasTheFramesAndSize) {
  requireFfmpeg();
  const std::string clip = path("clip.mp4");
  // Three frames at 30 fps; ffprobe must find H.264 in yuv420p at the requested size with exactly
  // three decoded frames.
  ASSERT_EQ(render({"--size", "64x36", "--frames", "3", "--fps", "30", "-o", clip}), 0) << err;
  const std::string info = probe(clip, "codec_name,width,height,pix_fmt,nb_read_frames");
  EXPECT_NE(info.find("codec_name=h264"), std::string::npos) << info;
  EXPECT_NE(info.find("width=64\nheight=36"), std::string::npos) << info;
  EXPECT_NE(info.find("pix_fmt=yuv420p"), std::string::npos) << info;
  EXPECT_NE(info.find("nb_read_frames=3"), std::string::npos) << info;
  EXPECT_EQ(files(), std::vector<std::string>{"clip.mp4"});
}

TEST_F(RenderJobTest, OddSizedH264IsPaddedAndSaysSo) {
  requireFfmpeg();
  const std::string clip = path("odd.mp4");
  // Each odd dimension is rounded up by one, 63x35 to 64x36, and the renderer warns on stderr
  // rather than failing.
  ASSERT_EQ(render({"--size", "63x35", "--frames", "2", "-o", clip}), 0) << err;
  EXPECT_NE(err.find("63x35 is padded to 64x36"), std::string::npos) << err;
  EXPECT_NE(probe(clip, "width,height").find("width=64\nheight=36"), std::string::npos);
}

TEST_F(RenderJobTest, MovClipKeepsAlpha) {
  requireFfmpeg();
  const std::string clip = path("clip.mov");
  // A .mov with no --codec is expected to hold ProRes in yuva444p, a pixel format with an alpha
  // plane.
  ASSERT_EQ(render({"--size", "64x36", "--frames", "3", "-o", clip}), 0) << err;
  const std::string info = probe(clip, "codec_name,pix_fmt,nb_read_frames");
  EXPECT_NE(info.find("codec_name=prores"), std::string::npos) << info;
  EXPECT_NE(info.find("pix_fmt=yuva444p"), std::string::npos) << info;
  EXPECT_NE(info.find("nb_read_frames=3"), std::string::npos) << info;
}

// The alpha values of a clip's first frame, decoded by ffmpeg into a PNG with alpha.
std::vector<int> firstFrameAlphas(const std::string& clip, const std::string& png) {
  // ffmpeg decodes only the first frame into an RGBA PNG; -y overwrites an earlier first.png and
  // </dev/null keeps ffmpeg from reading the test's stdin. A failed command yields an empty
  // vector, which the caller asserts against.
  const std::string command = "ffmpeg -v error -y -i '" + clip + "' -frames:v 1 -pix_fmt rgba '" +
                              png + "' </dev/null 2>&1";
  std::vector<int> alphas;
  if (std::system(command.c_str()) != 0) return alphas;
  const Image image = readPng(png);
  // Starting at index 3 and stepping by 4 picks out only the alpha bytes.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) alphas.push_back(image.rgba[i]);
  return alphas;
}

TEST_F(RenderJobTest, EachMovCodecHasItsCodecSizeFramesAndAlpha) {
  requireFfmpeg();
  struct Case {
    const char* codec;
    const char* size;
    const char* fourcc;  // the variant, as players tell it
    bool alpha;
    const char* stored;  // "WxH" after padding
  };
  // "HAP-Q" in capitals checks codec names are matched regardless of case; the 62x34 case checks
  // padding to 64x36; the tag strings name each variant as ffprobe reports it.
  const Case cases[] = {
      {"hap", "64x36", "codec_tag_string=Hap1", false, "width=64\nheight=36"},
      {"hap-alpha", "64x36", "codec_tag_string=Hap5", true, "width=64\nheight=36"},
      {"HAP-Q", "64x36", "codec_tag_string=HapY", false, "width=64\nheight=36"},
      {"hap-alpha", "62x34", "codec_tag_string=Hap5", true, "width=64\nheight=36"},
      {"prores", "64x36", "codec_tag_string=ap4h", true, "width=64\nheight=36"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codec) + " " + c.size);
    // Every case writes the same clip.mov and deletes it at the end, so each case starts from an
    // empty folder.
    const std::string clip = path("clip.mov");
    ASSERT_EQ(render({"--size", c.size, "--frames", "3", "--set", "Background=Transparent",
                      "--codec", c.codec, "-o", clip}),
              0)
        << err;
    const std::string info = probe(clip, "codec_name,codec_tag_string,width,height,nb_read_frames");
    const bool prores = std::string(c.codec) == "prores";
    EXPECT_NE(info.find(prores ? "codec_name=prores" : "codec_name=hap"), std::string::npos)
        << info;
    EXPECT_NE(info.find(c.fourcc), std::string::npos) << info;
    EXPECT_NE(info.find(c.stored), std::string::npos) << info;
    EXPECT_NE(info.find("nb_read_frames=3"), std::string::npos) << info;
    // The padding note must appear exactly when the requested size differs from 64x36: present for
    // 62x34, absent for 64x36.
    EXPECT_EQ(std::string(c.size) != "64x36", err.find("is padded to 64x36") != std::string::npos)
        << err;

    // On a transparent background a codec with alpha keeps clear pixels; one without stores the
    // picture over black, opaque everywhere.
    const std::vector<int> alphas = firstFrameAlphas(clip, path("first.png"));
    ASSERT_FALSE(alphas.empty()) << "the clip could not be decoded";
    const auto clear = std::count(alphas.begin(), alphas.end(), 0);
    const auto opaque = std::count(alphas.begin(), alphas.end(), 255);
    // On a transparent ground, alpha codecs keep more than half the pixels clear; the others must
    // be opaque everywhere.
    if (c.alpha) {
      EXPECT_GT(clear, static_cast<long>(alphas.size() / 2));
    } else {
      EXPECT_EQ(opaque, static_cast<long>(alphas.size()));
    }
    // first.png goes before the listing, so only the clip remains.
    fs::remove(path("first.png"));
    EXPECT_EQ(files(), std::vector<std::string>{"clip.mov"});
    fs::remove(clip);
  }
}

TEST_F(RenderJobTest, AnFfmpegWithoutTheEncoderIsNamedBeforeAnyFrameIsDrawn) {
  requireFfmpeg();
  // An ffmpeg built without HAP: the real one with hap taken out of its encoder list.
  const std::string noHap = path("ffmpeg-without-hap");
  {
    std::ofstream script(noHap);
    // Asked for -encoders, the wrapper runs the real ffmpeg and drops lines containing " hap ";
    // every other call execs the real ffmpeg unchanged.
    script << "#!/bin/sh\ncase \" $* \" in *\" -encoders \"*) ffmpeg \"$@\" | grep -v ' hap '; "
              "exit 0;; esac\nexec ffmpeg \"$@\"\n";
  }
  // owner_all makes the script executable for the owner and replaces any other permission bits.
  fs::permissions(noHap, fs::perms::owner_all);
  for (const char* codec : {"hap", "hap-alpha", "hap-q"}) {
    EXPECT_EQ(render({"--size", "64x36", "--frames", "2", "--codec", codec, "--ffmpeg", noHap, "-o",
                      path("clip.mov")}),
              1);
    EXPECT_NE(err.find("\"" + noHap + "\" has no hap encoder for the HAP"), std::string::npos)
        << err;
    EXPECT_NE(err.find("Debian's ffmpeg package has it"), std::string::npos) << err;
    // Only the script remains: the encoder check stops the run before any clip file is made, for
    // each of the three HAP names.
    EXPECT_EQ(files(), std::vector<std::string>{"ffmpeg-without-hap"}) << codec;
  }
  // The same ffmpeg still writes ProRes.
  EXPECT_EQ(render({"--size", "64x36", "--frames", "2", "--ffmpeg", noHap, "-o", path("p.mov")}), 0)
      << err;
}

// Each mismatch is a usage error (status 2) found before anything is written: HAP into .mp4 or
// .png, a misspelled codec with suggestions, and --codec with --sheet. The failure message shows
// the codec value.
TEST_F(RenderJobTest, CodecMustSuitTheOutput) {
  struct Case {
    std::vector<std::string> args;
    std::string errorPart;
  };
  const Case cases[] = {
      {{"--codec", "hap", "-o", path("clip.mp4")}, "writes a .mov clip; name the output clip.mov"},
      {{"--codec", "hap", "-o", path("frame.png")}, "writes a .mov clip"},
      {{"--codec", "hapq", "-o", path("clip.mov")},
       "unknown codec \"hapq\"; did you mean \"hap\" or \"hap-q\"?"},
      {{"--codec", "hap", "--sheet", path("s.png")}, "--codec applies to a .mov clip"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(c.args), 2) << c.args[1];
    EXPECT_NE(err.find(c.errorPart), std::string::npos) << err;
    EXPECT_TRUE(files().empty());
  }
}

TEST_F(RenderJobTest, FailuresLeaveNoFileBehind) {
  // A program that takes the frames and then fails, as ffmpeg does on a full disk.
  const std::string failing = path("failing-ffmpeg");
  {
    std::ofstream script(failing);
    // cat drains stdin so the renderer can send every frame before the program reports an error
    // and exits 1.
    script << "#!/bin/sh\ncat >/dev/null\necho 'fake encoder failed' >&2\nexit 1\n";
  }
  fs::permissions(failing, fs::perms::owner_all);
  struct Case {
    std::vector<std::string> extra;
    int status;
    std::string errorPart;
  };
  // An absolute missing path, a bare name searched on PATH, a program that exits before reading so
  // the frames cannot be sent, one that fails after taking them, and a misspelled parameter that
  // is a usage error.
  const Case cases[] = {
      {{"--ffmpeg", path("no-such-ffmpeg")},
       1,
       "was not found; install it (scripts/install-deps.sh, or apt-get install ffmpeg), point "
       "--ffmpeg at it, or write a PNG sequence instead (-o frames/f_%04d.png)"},
      {{"--ffmpeg", "plumora-no-such-program"}, 1, "was not found"},
      {{"--ffmpeg", "/bin/false"}, 1, "ffmpeg"},  // exits at once: the frames cannot be sent
      {{"--ffmpeg", failing}, 1, "ffmpeg failed (exited with status 1)"},
      {{"--set", "Splash Hieght=1"}, 2, "did you mean \"Splash Height\"?"},
  };
  for (const Case& c : cases) {
    // The extra options are appended after the base ones, so each case changes only its own
    // option.
    std::vector<std::string> args = {"--size", "64x36", "--frames", "3", "-o", path("clip.mp4")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(render(args), c.status) << c.extra[1];
    EXPECT_NE(err.find(c.errorPart), std::string::npos) << c.extra[1] << ": " << err;
    // Only the script remains: no clip.mp4 or temporary file is left after any of these failures.
    EXPECT_EQ(files(), std::vector<std::string>{"failing-ffmpeg"}) << c.extra[1];
  }
}

TEST_F(RenderJobTest, MissingFolderOrPluginIsReportedWithTheFix) {
  // A missing output folder is a usage error, reported with the mkdir command to run.
  EXPECT_EQ(render({"-o", path("missing/frame.png")}), 2);
  EXPECT_NE(err.find("does not exist; create it first (mkdir -p"), std::string::npos) << err;

  // runRender is called directly because render() always points at the built module; a plug-in
  // path that does not exist gives status 1 and a message naming the path and --plugin.
  fx::host::RenderOptions options;
  options.plugin = path("nothing.so");
  options.output = path("frame.png");
  std::FILE* sink = std::tmpfile();
  std::FILE* errFile = std::tmpfile();
  EXPECT_EQ(fx::host::runRender(options, sink, errFile), 1);
  // The stdout stream is only closed, since nothing in it is checked.
  std::fclose(sink);
  err = slurp(errFile);
  EXPECT_NE(err.find("nothing.so"), std::string::npos) << err;
  EXPECT_NE(err.find("--plugin PATH"), std::string::npos) << err;
  EXPECT_TRUE(files().empty());
}

TEST_F(RenderJobTest, SequenceWritesOneFilePerFrame) {
  // Frame numbers start at 0, so three frames with %03d give f_000 to f_002; sorting is needed
  // because directory order is not set.
  ASSERT_EQ(render({"--size", "32x18", "--frames", "3", "-o", path("f_%03d.png")}), 0) << err;
  auto names = files();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"f_000.png", "f_001.png", "f_002.png"}));
}

TEST_F(RenderJobTest, SheetTilesEveryStyleWithDifferentPictures) {
  const std::string png = path("styles.png");
  ASSERT_EQ(render({"--size", "64x36", "--frames", "2", "--sheet", png}), 0) << err;
  // The test builds the layout from the same ContactSheet type, so the expected sheet size and
  // tile offsets come from the layout code itself.
  const fx::host::ContactSheet layout(4, 2, 64, 36);
  const Image image = readPng(png);
  ASSERT_EQ(image.width, layout.width());
  ASSERT_EQ(image.height, layout.height());
  // The eight tiles' mean colours: every style paints its own picture.
  std::vector<std::array<long, 3>> means;
  for (int slot = 0; slot < 8; ++slot) {
    std::array<long, 3> sum = {0, 0, 0};
    for (int y = 0; y < 36; ++y) {
      for (int x = 0; x < 64; ++x) {
        // The byte offset is (row * width + column) * 4: a tile at left 64 and top 0 starts its
        // first pixel at byte 256.
        const std::size_t at = (static_cast<std::size_t>(layout.tileTop(slot) + y) * image.width +
                                layout.tileLeft(slot) + x) *
                               4;
        for (int c = 0; c < 3; ++c) sum[c] += image.rgba[at + c];
      }
    }
    // Every tile's colour sums must differ from those of all earlier tiles, so no two of the eight
    // styles paint the same picture.
    for (const auto& other : means) EXPECT_NE(sum, other) << "tile " << slot;
    means.push_back(sum);
  }
}

// The missing-glyph note: the renderer hands the title as the plug-in will show it (defaults,
// then the settings) and the face it will draw with to the lookup, and prints one line.
struct MissingCall {
  int font;
  std::string line1, line2;
};
// Global so the plain function fakeMissing can record calls; each case clears it.
std::vector<MissingCall> missingCalls;

std::string fakeMissing(int font, std::string_view line1, std::string_view line2) {
  missingCalls.push_back({font, std::string(line1), std::string(line2)});
  // Only face 2 reports missing characters, so a note is expected only when the settings pick that
  // face.
  return font == 2 ? "Ж Я" : "";
}

TEST_F(RenderJobTest, NamesTheCharactersTheFaceDrawsAsQuestionMarks) {
  struct Case {
    std::vector<std::string> args;
    std::vector<int> fonts;
    std::string line1, line2;
    std::string note;  // "" when no note is printed
  };
  const std::string png = path("frame.png");
  const std::string tail = " in \"Anton\": drawn as \"?\"";
  // With no options the lookup gets face 7 and both default lines and prints no note; --font and
  // --set Font=2 both select face 2, and a changed line leaves the other at its default.
  const Case cases[] = {
      {{}, {7}, "HIGH RISK", "NO REWARD", ""},
      {{"--font", "anton", "--line1", "жя"},
       {2},
       "жя",
       "NO REWARD",
       "plumora-render: note: no glyph for Ж Я" + tail},
      {{"--set", "Font=2", "--line2", "x"},
       {2},
       "HIGH RISK",
       "x",
       "plumora-render: note: no glyph for Ж Я" + tail},
  };
  for (const Case& c : cases) {
    missingCalls.clear();
    std::vector<std::string> args = {"--size", "32x18", "--frames", "1", "-o", png};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(render(args, fakeMissing), 0) << err;
    // Each render asks the lookup exactly once.
    ASSERT_EQ(missingCalls.size(), c.fonts.size()) << args.back();
    for (std::size_t i = 0; i < c.fonts.size(); ++i) {
      EXPECT_EQ(missingCalls[i].font, c.fonts[i]);
      EXPECT_EQ(missingCalls[i].line1, c.line1);
      EXPECT_EQ(missingCalls[i].line2, c.line2);
    }
    if (c.note.empty()) {
      EXPECT_EQ(err.find("note:"), std::string::npos) << err;
    } else {
      // The note is the fixed prefix, the lookup's returned characters and the tail, ending the
      // line.
      EXPECT_NE(err.find(c.note + "\n"), std::string::npos) << err;
    }
  }
}

}  // namespace
