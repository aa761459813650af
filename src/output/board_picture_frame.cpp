// The end of a board picture: the view sized to the extent, which uses the
// flashes written before it, and the frame around them (extent, axes
// through the origin, ticks, scale bar, title). Every length is an integer
// of the file's units, derived from the extent by integer division.
#include <cstdint>

#include "output/board_picture.h"

namespace {

// Called only with decimals, a single digit 0 to 9 taken from the format statement, so the result
// is at most 10^9.
std::int64_t power_of_ten(int exponent) {
  std::int64_t value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

// Rounds toward minus infinity, whereas the division truncates toward zero. For
// floor_multiple(-25, 10) the quotient is -2, and -20 is above -25, so the result is -3 times 10,
// which is -30.
std::int64_t floor_multiple(std::int64_t value, std::int64_t step) {
  const std::int64_t quotient = value / step;
  return (quotient * step > value ? quotient - 1 : quotient) * step;
}

// Where the frame is drawn, in the view's own coordinates: X as the file's,
// Y negated (the view's Y points down).
struct Frame {
  std::int64_t unit;                    // file units in a millimetre (an inch)
  std::int64_t lo_x, hi_x, lo_y, hi_y;  // what is drawn: flashes whole, and the origin
  std::int64_t text;                    // the height of a line of text
  std::int64_t margin;
  std::int64_t stroke;
  std::int64_t step;  // between two ticks: a power of ten of millimetres
  std::int64_t view_x, view_y, view_width, view_height;
};

// Every length is a fraction of the larger side of the drawn box. Example: decimals 4, flashes at
// X 0 to 500000 and Y 0 to 300000, largest radius 5000. Then lo_x is -5000, hi_x 505000, lo_y
// -5000 and hi_y 305000. The span is 510000, text 10200, margin 20400 and stroke 510. The step is
// 100000, ten millimetres.
Frame frame_of(const BoardPicture *picture) {
  Frame frame{};
  frame.unit = power_of_ten(picture->decimals);
  const std::int64_t radius = picture->largest_radius;
  const bool any = picture->flashes != 0;
  // The box is widened by the largest radius so that whole circles fit. With no flashes, the box
  // is only the origin.
  frame.lo_x = any ? picture->min_x - radius : 0;
  frame.hi_x = any ? picture->max_x + radius : 0;
  frame.lo_y = any ? picture->min_y - radius : 0;
  frame.hi_y = any ? picture->max_y + radius : 0;
  // Clamped so that the origin always lies inside the box and the axes and the red cross show.
  if (frame.lo_x > 0) frame.lo_x = 0;
  if (frame.hi_x < 0) frame.hi_x = 0;
  if (frame.lo_y > 0) frame.lo_y = 0;
  if (frame.hi_y < 0) frame.hi_y = 0;
  std::int64_t span = frame.hi_x - frame.lo_x;
  if (frame.hi_y - frame.lo_y > span) span = frame.hi_y - frame.lo_y;
  // An empty or tiny box still spans one unit. This keeps text and stroke at 1 or more and lets
  // the tick step start from one unit.
  if (span < frame.unit) span = frame.unit;
  frame.text = span / 50 > 1 ? span / 50 : 1;
  frame.margin = 2 * frame.text;
  frame.stroke = span / 1000 > 1 ? span / 1000 : 1;
  // The step grows by tens until there are at most 50 ticks across the span. In the example,
  // 510000 over 10000 is 51, so the step becomes 100000.
  frame.step = frame.unit;
  while (span / frame.step > 50) frame.step *= 10;
  // Two lines of title above, the scale bar below.
  frame.view_x = frame.lo_x - frame.margin;
  frame.view_width = frame.hi_x - frame.lo_x + 2 * frame.margin;
  // The view's Y is the file's negated. Its top sits four text heights above hi_y plus the margin,
  // which is room for the two title lines.
  frame.view_y = -(frame.hi_y + frame.margin + 4 * frame.text);
  // The extra seven text heights are the four above for the title and three below for the scale
  // bar.
  frame.view_height = frame.hi_y - frame.lo_y + 2 * frame.margin + 7 * frame.text;
  return frame;
}

// The leading blank lets calls follow one another directly after an open tag's name.
void put_attribute(BoardPicture *picture, const char *name, std::int64_t value) {
  put_picture_text(picture, " ");
  put_picture_text(picture, name);
  put_picture_text(picture, "=\"");
  put_picture_int(picture, value);
  put_picture_text(picture, "\"");
}

// Nothing comes before the command letter, which in path data separates it from the previous
// number.
void put_move(BoardPicture *picture, const char *command, std::int64_t x, std::int64_t y) {
  put_picture_text(picture, command);
  put_picture_int(picture, x);
  put_picture_text(picture, " ");
  put_picture_int(picture, y);
}

// Closes the d attribute the caller opened with <path d=", so it must come right after the path
// data.
void put_stroke(BoardPicture *picture, const char *colour, std::int64_t width) {
  put_picture_text(picture, "\" fill=\"none\" stroke=\"");
  put_picture_text(picture, colour);
  put_picture_text(picture, "\"");
  put_attribute(picture, "stroke-width", width);
}

// The axes through the origin, across the view, and a tick at every step
// on them: long at every tenth.
void write_axes(BoardPicture *picture, const Frame &frame) {
  // These are the view's edges without the room for the title and the scale bar. Top is negated
  // for the view's downward Y.
  const std::int64_t left = frame.lo_x - frame.margin, right = frame.hi_x + frame.margin;
  const std::int64_t top = -(frame.hi_y + frame.margin), bottom = -(frame.lo_y - frame.margin);
  put_picture_text(picture, "<path d=\"");
  put_move(picture, "M", left, 0);
  put_move(picture, "L", right, 0);
  put_move(picture, "M", 0, top);
  put_move(picture, "L", 0, bottom);
  put_stroke(picture, "#808080", frame.stroke);
  put_picture_text(picture, "/>\n<path d=\"");
  const std::int64_t big = frame.text, small = frame.text / 2 > 0 ? frame.text / 2 : 1;
  // Starts at the first multiple of the step right of the left edge. floor_multiple keeps this
  // right for a negative edge.
  for (std::int64_t x = floor_multiple(left, frame.step) + frame.step; x < right; x += frame.step) {
    // With a step of 100000, ticks at 0, 1000000, -1000000 and so on are long, and the rest are
    // half as long. Each tick is centred on the axis.
    const std::int64_t length = x % (10 * frame.step) == 0 ? big : small;
    put_move(picture, "M", x, -length / 2);
    put_picture_text(picture, "v");
    put_picture_int(picture, length);
  }
  // Runs in view coordinates, over the negated file Y. Multiples of ten steps are the same either
  // way.
  for (std::int64_t y = floor_multiple(top, frame.step) + frame.step; y < bottom; y += frame.step) {
    const std::int64_t length = y % (10 * frame.step) == 0 ? big : small;
    put_move(picture, "M", -length / 2, y);
    put_picture_text(picture, "h");
    put_picture_int(picture, length);
  }
  put_stroke(picture, "#808080", frame.stroke);
  put_picture_text(picture, "/>\n");
}

// A text of the frame at (x, y), `anchor` start or middle.
void start_text(BoardPicture *picture, const Frame &frame, std::int64_t x, std::int64_t y,
                const char *anchor) {
  // Leaves the element open: the caller writes its content and </text>.
  put_picture_text(picture, "<text");
  put_attribute(picture, "x", x);
  put_attribute(picture, "y", y);
  put_attribute(picture, "font-size", frame.text);
  put_picture_text(picture, " font-family=\"sans-serif\" text-anchor=\"");
  put_picture_text(picture, anchor);
  put_picture_text(picture, "\" fill=\"#1a1a1a\">");
}

// "N flashes", "X a to b mm, Y c to d mm".
void put_counts(BoardPicture *picture) {
  put_picture_int(picture, static_cast<std::int64_t>(picture->flashes));
  put_picture_text(picture, picture->flashes == 1 ? " flash" : " flashes");
}

// Written twice, once into the title element and once as the first visible line.
void put_layer_title(BoardPicture *picture) {
  if (picture->component_layer) {
    put_picture_text(picture, picture->bottom ? "Component layer, bottom side (L"
                                              : "Component layer, top side (L");
    put_picture_int(picture, picture->copper_layer);
    put_picture_text(picture, picture->bottom ? "), seen from the top: " : "): ");
  } else {
    put_picture_text(picture, "Layer ");
    put_picture_text(picture, picture->layer[0] != '\0' ? picture->layer : "(unnamed)");
    put_picture_text(picture, ": ");
  }
  put_counts(picture);
}

void put_extent(BoardPicture *picture, const char *unit_name) {
  // With no flashes the minimum and maximum are still the zeros set at the start, so no extent is
  // given.
  if (picture->flashes == 0) {
    put_picture_text(picture, "no flashes; the origin is marked");
    return;
  }
  put_picture_text(picture, "X ");
  put_picture_length(picture, picture->min_x);
  put_picture_text(picture, " to ");
  put_picture_length(picture, picture->max_x);
  put_picture_text(picture, unit_name);
  put_picture_text(picture, ", Y ");
  put_picture_length(picture, picture->min_y);
  put_picture_text(picture, " to ");
  put_picture_length(picture, picture->max_y);
  put_picture_text(picture, unit_name);
  put_picture_text(picture, "; origin in red");
}

// A bar of ten steps (one where ten do not fit in half the view) with its
// length written above it, at the view's lower left.
void write_scale_bar(BoardPicture *picture, const Frame &frame, const char *unit_name) {
  // Example: the view width is 550800, half of it 275400. Ten steps of 100000 do not fit, so the
  // bar is one step long and is labelled 10 mm.
  const std::int64_t length =
      10 * frame.step <= frame.view_width / 2 ? 10 * frame.step : frame.step;
  const std::int64_t x = frame.view_x + frame.margin;
  // The bar lies in the three text heights of room below the box.
  const std::int64_t y = frame.view_y + frame.view_height - frame.text;
  put_picture_text(picture, "<path d=\"");
  put_move(picture, "M", x, y - frame.text / 2);
  put_picture_text(picture, "v");
  put_picture_int(picture, frame.text / 2);
  put_picture_text(picture, "h");
  put_picture_int(picture, length);
  put_picture_text(picture, "v");
  put_picture_int(picture, -(frame.text / 2));
  put_stroke(picture, "#1a1a1a", 2 * frame.stroke);
  put_picture_text(picture, "/>\n");
  start_text(picture, frame, x + length / 2, y - frame.text * 3 / 4, "middle");
  // Exact, because the step is a power of ten times the unit.
  put_picture_int(picture, length / frame.unit);
  put_picture_text(picture, unit_name);
  put_picture_text(picture, "</text>\n");
}

}  // namespace

// Example: decimals 4 and -12500 give -, then 1, then fraction 2500. That makes .2500, which is
// trimmed to .25, so the text is -1.25. Negating through the unsigned type also holds for the most
// negative value.
void put_picture_length(BoardPicture *picture, std::int64_t value) {
  const auto unit = static_cast<std::uint64_t>(power_of_ten(picture->decimals));
  if (value < 0) put_picture_text(picture, "-");
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  put_picture_int(picture, static_cast<std::int64_t>(magnitude / unit));
  std::uint64_t fraction = magnitude % unit;
  if (fraction == 0) return;
  char digits[16];
  int count = picture->decimals;
  // Digits fill from the right and leading zeros stay, so a fraction of 5 with four decimals is
  // .0005.
  for (int i = count - 1; i >= 0; --i, fraction /= 10)
    digits[i + 1] = static_cast<char>('0' + fraction % 10);
  digits[0] = '.';
  while (digits[count] == '0') --count;
  put_picture_bytes(picture, digits, static_cast<std::size_t>(count + 1));
}

// Later elements paint over earlier ones, so this order matters: background, extent, axes,
// flashes, origin, scale bar, then the two text lines. It needs the flashes group to be closed
// already.
void write_picture_frame(BoardPicture *picture) {
  const Frame frame = frame_of(picture);
  const char *const unit_name = picture->inches ? " in" : " mm";
  put_picture_text(picture, "<svg id=\"xy2gerber-preview-view\" viewBox=\"");
  put_picture_int(picture, frame.view_x);
  put_picture_text(picture, " ");
  put_picture_int(picture, frame.view_y);
  put_picture_text(picture, " ");
  put_picture_int(picture, frame.view_width);
  put_picture_text(picture, " ");
  put_picture_int(picture, frame.view_height);
  put_picture_text(picture,
                   "\" width=\"100%\" height=\"100%\" preserveAspectRatio=\"xMidYMid meet\">\n"
                   "<title>");
  put_layer_title(picture);
  put_picture_text(picture, "</title>\n<rect");
  put_attribute(picture, "x", frame.view_x);
  put_attribute(picture, "y", frame.view_y);
  put_attribute(picture, "width", frame.view_width);
  put_attribute(picture, "height", frame.view_height);
  put_picture_text(picture, " fill=\"#ffffff\"/>\n");
  if (picture->flashes != 0) {
    // The extent of the flashes' centres, dashed.
    put_picture_text(picture, "<rect");
    put_attribute(picture, "x", picture->min_x);
    // The view's Y is negated, so the top edge is -max_y.
    put_attribute(picture, "y", -picture->max_y);
    put_attribute(picture, "width", picture->max_x - picture->min_x);
    put_attribute(picture, "height", picture->max_y - picture->min_y);
    put_picture_text(picture, " fill=\"#eef3ee\" stroke=\"#6a8f6a\"");
    put_attribute(picture, "stroke-width", frame.stroke);
    put_attribute(picture, "stroke-dasharray", 4 * frame.stroke);
    put_picture_text(picture, "/>\n");
  }
  write_axes(picture, frame);
  // Circles in the group set no fill, so they take the copper fill given here. The designators
  // take the font, the anchor and the size, which only the frame knows.
  put_picture_text(picture,
                   "<use xlink:href=\"#xy2gerber-preview-flashes\" transform=\"scale(1,-1)\" "
                   "fill=\"#b87333\" fill-opacity=\"0.85\" font-family=\"sans-serif\" "
                   "text-anchor=\"middle\"");
  put_attribute(picture, "font-size", frame.text);
  put_picture_text(picture, "/>\n<path d=\"");
  // The origin: a red cross.
  put_move(picture, "M", -frame.text, 0);
  put_picture_text(picture, "h");
  put_picture_int(picture, 2 * frame.text);
  put_move(picture, "M", 0, -frame.text);
  put_picture_text(picture, "v");
  put_picture_int(picture, 2 * frame.text);
  put_stroke(picture, "#d00000", 2 * frame.stroke);
  put_picture_text(picture, "/>\n");
  write_scale_bar(picture, frame, unit_name);
  // The first line is 1.5 text heights below the view's top and the second is 3 below it, both
  // within the four heights of title room.
  start_text(picture, frame, frame.view_x + frame.margin, frame.view_y + frame.text * 3 / 2,
             "start");
  put_layer_title(picture);
  put_picture_text(picture, "</text>\n");
  start_text(picture, frame, frame.view_x + frame.margin, frame.view_y + frame.text * 3, "start");
  put_extent(picture, unit_name);
  put_picture_text(picture, "; ticks every ");
  put_picture_int(picture, frame.step / frame.unit);
  put_picture_text(picture, unit_name);
  put_picture_text(picture, "</text>\n");
}
