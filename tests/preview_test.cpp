// The picture of the photoplot file (--preview): read back, each flash's
// circle must stand at its place with its aperture's radius, in the file's
// own units; a component layer's designators at their flashes and its side
// in the title; the same bytes with any number of workers and on every
// platform (a golden picture); and the picture written as the photoplot
// file is, whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/convert.h"
#include "app/options.h"
#include "app/run_plan.h"
#include "input/lines/list_bytes.h"
#include "output/board_picture.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

struct Circle {
  long long x, y;
  std::string radius;
  bool operator==(const Circle &) const = default;
};

struct Designator {
  std::string text;
  long long x, y;  // as the file gives the flash: Y up
  bool operator==(const Designator &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Circle &c) {
  return out << "(" << c.x << ", " << c.y << ") r " << c.radius;
}
std::ostream &operator<<(std::ostream &out, const Designator &d) {
  return out << d.text << " at (" << d.x << ", " << d.y << ")";
}

// The text of attribute `name` in the element that starts at `element`
// ("" where it has none).
std::string attribute_of(const std::string &svg, std::size_t element, const std::string &name) {
  const std::size_t end = svg.find('>', element);
  const std::size_t at = svg.find(" " + name + "=\"", element);
  if (at == std::string::npos || at > end) return "";
  const std::size_t value = at + name.size() + 3;
  return svg.substr(value, svg.find('"', value) - value);
}

std::vector<Circle> circles_of(const std::string &svg) {
  std::vector<Circle> found;
  for (std::size_t at = svg.find("<circle "); at != std::string::npos;
       at = svg.find("<circle ", at + 1))
    found.push_back({std::stoll(attribute_of(svg, at, "cx")),
                     std::stoll(attribute_of(svg, at, "cy")), attribute_of(svg, at, "r")});
  return found;
}

// The texts drawn upright at a flash, under the flip of the flashes' group.
std::vector<Designator> designators_of(const std::string &svg) {
  std::vector<Designator> found;
  for (std::size_t at = svg.find("<text "); at != std::string::npos;
       at = svg.find("<text ", at + 1)) {
    if (attribute_of(svg, at, "transform") != "scale(1,-1)") continue;
    const std::size_t text = svg.find('>', at) + 1;
    found.push_back({svg.substr(text, svg.find('<', text) - text),
                     std::stoll(attribute_of(svg, at, "x")),
                     -std::stoll(attribute_of(svg, at, "y"))});
  }
  return found;
}

#ifdef XY2GERBER_XMLLINT
bool running_in_ci() {
  const char *ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0' && std::string(ci) != "false" && std::string(ci) != "0";
}
#endif

// xmllint must accept the picture at `path`. Without xmllint the test fails
// in CI and says so elsewhere; a cross build's tests cannot start it.
void expect_well_formed(const std::string &path, const std::string &name) {
#ifdef XY2GERBER_XMLLINT
  if (!fs::exists("/usr/bin/xmllint")) {
    if (running_in_ci()) ADD_FAILURE() << "xmllint missing in CI (tools/setup-debian readers)";
    std::printf("xmllint not installed: %s not checked (tools/setup-debian readers)\n",
                path.c_str());
    return;
  }
  const ProgramRun run = run_program("/usr/bin/xmllint", {"--noout", path});
  EXPECT_EQ(run.exit_status, 0) << name << ": " << run.errors;
  EXPECT_EQ(run.errors, "") << name;
#else
  (void)path;
  (void)name;
#endif
}

struct PictureRun {
  int status;
  std::string photoplot;
  std::string picture;
  std::string errors;
  std::string picture_path;
};

// Runs the program's command line with `options` and the three words, the
// list written as list.txt in `folder`, the picture as board.svg.
PictureRun run_with_preview(const std::string &folder, std::vector<std::string> options,
                            const std::string &list, const std::string &ap) {
  const std::string from = folder + "/list.txt", to = folder + "/board.gbr";
  const std::string svg = folder + "/board.svg";
  write_file(from, list);
  options.insert(options.begin(), {"xy2gerber", "--preview", svg});
  options.insert(options.end(), {from, to, ap});
  std::vector<const char *> argv;
  for (const std::string &word : options) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  std::FILE *errors = temporary_stream();
  std::FILE *out = temporary_stream();
  const int status = run_command_line(static_cast<int>(options.size()), argv.data(), out, errors);
  PictureRun run{status, read_file(to), read_file(svg), rewound_contents(errors), svg};
  std::fclose(errors);
  std::fclose(out);
  return run;
}

const std::string placement =
    "Ref,X,Y,Rot,Side\n"
    "R&1,1.5,2,0,top\n"
    "\"C,2\",-3,-4.25,90,top\n"
    "U<3>,10,5,180,bottom\n"
    "TP4,-0.5,0,0,bottom\n";

TEST(Preview, EveryFlashIsACircleAtItsPlaceWithItsApertureInTheFilesUnits) {
  const std::string folder = make_scratch_folder("preview-forms");
  const std::string plain = "1 2\n-3.5 4.25\n10 -0.0001\n";
  const struct {
    const char *name;
    std::vector<std::string> options;
    std::string list;
    const char *ap;
    std::vector<Circle> circles;
    std::vector<Designator> designators;
    const char *title;
  } cases[] = {
      {"plain list, a radius of half a unit",
       {},
       plain,
       "0.0003",
       {{10000, 20000, "1.5"}, {-35000, 42500, "1.5"}, {100000, -1, "1.5"}},
       {},
       "Layer CENTER: 3 flashes"},
      {"an empty list: the origin alone", {}, "", "0.5", {}, {}, "Layer CENTER: 0 flashes"},
      {"--sizes with two diameters and AP where it is empty",
       {"--sizes", "3"},
       "1 2 0.3\n-3.5 4.25 0.7\n10 -0.0001\n4 4 0.3\n",
       "0.5",
       {{10000, 20000, "1500"},
        {-35000, 42500, "3500"},
        {100000, -1, "2500"},
        {40000, 40000, "1500"}},
       {},
       "Layer CENTER: 4 flashes"},
      {"--x2, in nanometres",
       {"--x2"},
       plain,
       "0.5",
       {{1000000, 2000000, "250000"}, {-3500000, 4250000, "250000"}, {10000000, -100, "250000"}},
       {},
       "Layer CENTER: 3 flashes"},
      {"component layer, top",
       {"--table", "--components", "--side", "top"},
       placement,
       "0.6",
       {{1500000, 2000000, "150000"}, {-3000000, -4250000, "150000"}},
       {{"R&amp;1", 1500000, 2000000}, {"C,2", -3000000, -4250000}},
       "Component layer, top side (L1): 2 flashes"},
      {"component layer, bottom, seen from the top",
       {"--table", "--components", "--side", "bottom", "--copper-layers", "4"},
       placement,
       "0.6",
       {{10000000, 5000000, "150000"}, {-500000, 0, "150000"}},
       {{"U&lt;3&gt;", 10000000, 5000000}, {"TP4", -500000, 0}},
       "Component layer, bottom side (L4), seen from the top: 2 flashes"},
  };
  for (const auto &c : cases) {
    const PictureRun run = run_with_preview(folder, c.options, c.list, c.ap);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.errors;
    EXPECT_EQ(circles_of(run.picture), c.circles) << c.name;
    EXPECT_EQ(designators_of(run.picture), c.designators) << c.name;
    EXPECT_NE(run.picture.find(std::string("<title>") + c.title + "</title>"), std::string::npos)
        << c.name << ":\n"
        << run.picture;
    // Y points up: the flashes' group is flipped once, where it is used.
    EXPECT_NE(run.picture.find("<use xlink:href=\"#xy2gerber-preview-flashes\" "
                               "transform=\"scale(1,-1)\""),
              std::string::npos)
        << c.name;
    expect_well_formed(run.picture_path, c.name);
  }
}

// The picture of a bottom component layer, byte for byte: the same on
// every platform the suite runs on.
TEST(Preview, GivesTheSameBytesOnEveryPlatform) {
  const std::string folder = make_scratch_folder("preview-golden");
  const PictureRun run = run_with_preview(
      folder, {"--table", "--components", "--side", "bottom", "--copper-layers", "4"}, placement,
      "0.6");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string golden = read_file(XY2GERBER_PREVIEW_GOLDEN "/bottom-components.svg");
  ASSERT_NE(golden, "");
  EXPECT_TRUE(run.picture == golden) << run.picture;
}

// The picture's own API, as a page calls it: the photoplot bytes handed
// over in pieces of any size give the picture the program writes; bytes
// that are no whole file give a picture that says so.
TEST(Preview, BytesInAnyPiecesGiveTheSamePictureAndAnUnfinishedFileIsTold) {
  const std::string folder = make_scratch_folder("preview-pieces");
  const PictureRun run =
      run_with_preview(folder, {"--sizes", "3"}, "1 2 0.3\n-3.5 4.25 0.7\n10 0\n", "0.5");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto picture = std::make_unique<BoardPicture>();
  const auto keep = [](void *context, const char *bytes, std::size_t count) {
    static_cast<std::string *>(context)->append(bytes, count);
    return true;
  };
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, run.photoplot.size()}) {
    std::string svg;
    start_board_picture(picture.get(), ByteSink{keep, &svg});
    for (std::size_t at = 0; at < run.photoplot.size(); at += piece)
      EXPECT_TRUE(take_photoplot_bytes(picture.get(), run.photoplot.data() + at,
                                       std::min(piece, run.photoplot.size() - at)));
    EXPECT_TRUE(finish_board_picture(picture.get())) << piece;
    EXPECT_TRUE(svg == run.picture) << piece;
  }
  std::string svg;
  start_board_picture(picture.get(), ByteSink{keep, &svg});
  const std::string unfinished = run.photoplot.substr(0, run.photoplot.find("%M02"));
  take_photoplot_bytes(picture.get(), unfinished.data(), unfinished.size());
  EXPECT_FALSE(finish_board_picture(picture.get()));
  // A sink that fails is told once the picture's buffer is handed to it.
  start_board_picture(picture.get(),
                      ByteSink{[](void *, const char *, std::size_t) { return false; }, nullptr});
  std::string flashes = "%FSLAX44Y44*%%ADD10C,0.5*%D10*";
  for (int i = 0; i < 5000; ++i) flashes += "X" + std::to_string(i) + "Y1D03*";
  EXPECT_FALSE(take_photoplot_bytes(picture.get(), flashes.data(), flashes.size()));
  EXPECT_FALSE(finish_board_picture(picture.get()));
}

// Without --preview the photoplot file is the same, and the fast road and
// the workers still read the usual lines: the picture is made of the
// bytes they write in order, so it is the same with one worker and two.
TEST(Preview, IsTheSameWithAnyNumberOfWorkersAndLeavesThePhotoplotFileAsItIs) {
  const std::string folder = make_scratch_folder("preview-workers");
  std::string list;
  std::size_t points = 0;
  for (int i = 0; list.size() < 2 * input_buffer_size + 5000; ++i, ++points)
    list += std::to_string(i % 997 - 400) + "." + std::to_string(i % 10000) + " " +
            std::to_string(i % 311) + ".25\n";
  const std::string from = folder + "/list.txt";
  write_file(from, list);
  RunSettings settings = shipped_settings;
  settings.parallel.chunk_size = 4099;
  const std::string plain_to = folder + "/plain.gbr";
  std::FILE *errors = temporary_stream();
  ASSERT_EQ(convert_point_files(from.c_str(), plain_to.c_str(), "0.5", settings, nullptr, errors),
            0);
  std::string pictures[2];
  for (unsigned workers : {1u, 2u}) {
    settings.parallel.workers = workers;
    const std::string to = folder + "/board-" + std::to_string(workers) + ".gbr";
    const std::string svg = folder + "/board-" + std::to_string(workers) + ".svg";
    settings.preview = svg.c_str();
    EXPECT_TRUE(fast_road_allowed(settings));
    ASSERT_EQ(convert_point_files(from.c_str(), to.c_str(), "0.5", settings, nullptr, errors), 0)
        << rewound_contents(errors);
    EXPECT_TRUE(read_file(to) == read_file(plain_to)) << workers << " workers";
    pictures[workers - 1] = read_file(svg);
  }
  std::fclose(errors);
  EXPECT_EQ(circles_of(pictures[0]).size(), points);
  EXPECT_TRUE(pictures[0] == pictures[1]);
}

TEST(Preview, StandardOutputIsRefusedWithOneUsageLine) {
  for (const char *word : {"--preview=-", "--preview"}) {
    std::vector<const char *> argv{"xy2gerber", word};
    if (std::string(word) == "--preview") argv.push_back("-");
    argv.push_back("from to 1");
    std::FILE *errors = temporary_stream();
    const Command command = parse_command_line(static_cast<int>(argv.size()), argv.data(), errors);
    const std::string text = rewound_contents(errors);
    std::fclose(errors);
    EXPECT_EQ(command.kind, CommandKind::usage_error) << word;
    EXPECT_EQ(text.rfind("xy2gerber: option --preview takes", 0), 0u) << text;
    EXPECT_NE(text.find("not standard output"), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
  }
}

// A conversion that fails leaves no picture, and an earlier picture keeps
// its bytes; a picture that names the photoplot file or the list is
// refused before anything is written.
TEST(Preview, AFailedConversionLeavesNoPictureAndKeepsAnEarlierOne) {
  const std::string folder = make_scratch_folder("preview-failure");
  const std::string bad_list = "1 2\nx 3\n";
  PictureRun run = run_with_preview(folder, {"--strict"}, bad_list, "0.5");
  EXPECT_NE(run.status, 0);
  EXPECT_FALSE(file_exists(run.picture_path));
  const std::string earlier = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
  write_file(run.picture_path, earlier);
  run = run_with_preview(folder, {"--strict"}, bad_list, "0.5");
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(read_file(run.picture_path), earlier);
  // No temporary file is left beside them.
  for (const auto &entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().extension().string().find("tmp"), std::string::npos) << entry.path();
  // An earlier picture is replaced once the conversion succeeds; a file
  // that is no picture only with --force.
  run = run_with_preview(folder, {}, "1 2\n", "0.5");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(circles_of(run.picture).size(), 1u);
  write_file(run.picture_path, "1 2\n");
  run = run_with_preview(folder, {}, "1 2\n", "0.5");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.errors.find("no SVG picture"), std::string::npos) << run.errors;
  EXPECT_EQ(read_file(run.picture_path), "1 2\n");

  const std::string to = folder + "/board.gbr", from = folder + "/list.txt";
#ifdef __linux__
  // A picture that cannot be written fails the run, mid-way or at its end:
  // no photoplot file is made either.
  std::string long_list;
  for (int i = 0; i < 20000; ++i) long_list += std::to_string(i) + " 1\n";
  for (const std::string &list : {std::string("1 2\n"), long_list}) {
    std::remove(to.c_str());
    write_file(from, list);
    const char *const argv[] = {"xy2gerber", "--preview", "/dev/full", from.c_str(),
                                to.c_str(),  "0.5",       nullptr};
    std::FILE *errors = temporary_stream();
    EXPECT_EQ(run_command_line(6, argv, errors, errors), 1);
    EXPECT_EQ(rewound_contents(errors), "xy2gerber: cannot write preview picture \"/dev/full\": " +
                                            std::string(std::strerror(ENOSPC)) +
                                            "; no photoplot file was made\n");
    std::fclose(errors);
    EXPECT_FALSE(file_exists(to));
  }
  write_file(to, "G04 earlier*\r\nM02*\r\n");
#endif
  for (const std::string &named : {to, from}) {
    const std::string before = read_file(named);
    const char *const argv[] = {"xy2gerber", "--preview", named.c_str(), from.c_str(),
                                to.c_str(),  "0.5",       nullptr};
    std::FILE *errors = temporary_stream();
    EXPECT_NE(run_command_line(6, argv, errors, errors), 0);
    const std::string message = rewound_contents(errors);
    EXPECT_NE(message.find("names the point list or the photoplot file"), std::string::npos)
        << message;
    std::fclose(errors);
    EXPECT_EQ(read_file(named), before);
  }
}

}  // namespace
