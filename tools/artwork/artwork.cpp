//------------------------------------------------------------------------
// LumBrask artwork: draws the editor's bitmaps with cairo and writes them as PNG
// files, each at 1x and at 2x ("name#2x.png"):
//   panel.png             the front panel behind the controls
//   knob_gain.png         film strip, 49 detents, -12..+12 dB, arc from the centre
//   knob_amount.png       film strip, 41 detents, 0..10, arc from the start
//   knob_width.png        film strip, 41 detents, -5..+5, arc from the centre
//   selector_hpf.png      selector frames, one per position, labels drawn in
//   selector_lf.png
//   selector_hf.png
// Usage: lumbrask_artwork <output folder>
//
// Colours and the panel layout live at the top of this file; the layout numbers
// are those of resource/lumbraskeditor.uidesc.
//------------------------------------------------------------------------
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

//------------------------------------------------------------------------
// Colours
struct Rgb
{
	double r, g, b;
};
constexpr Rgb rgb (uint32_t hex)
{
	return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}

const Rgb kPanel = rgb (0x1b1d21);       // anodised face
const Rgb kHeader = rgb (0x141518);      // brand strip
const Rgb kPlateLight = rgb (0x2a2e34);    // section plates, top of the gradient
const Rgb kPlateShade = rgb (0x212429); // ... and bottom
const Rgb kAccent = rgb (0xffa630);      // amber: value arcs, lit selector LEDs
const Rgb kEngrave = rgb (0x8d949e);     // scale marks and small engraved text
const Rgb kWell = rgb (0x0d0e10);        // recesses
const Rgb kKnobLight = rgb (0x575d66);   // knob cap, lit side
const Rgb kKnobDark = rgb (0x1e2024);    // knob cap, shaded side
const Rgb kPointer = rgb (0xf4f1ea);
const Rgb kSelectorText = rgb (0xf2efe8);
const Rgb kSelectorDim = rgb (0x747b85);

//------------------------------------------------------------------------
// Panel layout, in view units (the description's coordinates)
constexpr int kPanelWidth = 1400;
constexpr int kPanelHeight = 332;
constexpr double kPlateTop = 64, kPlateBottom = 316;
constexpr double kTitleRuleY = 100;

struct Plate
{
	double left, width;
};
const Plate kPlates[] = {{11, 184}, {201, 112}, {319, 128}, {453, 216},
                         {675, 216}, {897, 168}, {1071, 128}, {1205, 184}};

// Vertical meters: left, top, width, height, segment count, gap; scale side (+1 right, -1 left)
struct MeterScale
{
	double left, top, width, height;
	int segments;
	double gap;
	bool reduction; // marks 0..6 dB from the top
	double textX;   // centre of the scale's numbers
};
const MeterScale kMeters[] = {
    {25, 106, 34, 190, 17, 2, false, 72},     // input L + R (two columns, 14 + 6 + 14)
    {1339, 106, 34, 190, 17, 2, false, 1326}, // output L + R
    {1029, 106, 16, 190, 12, 2, true, 1016},  // gain reduction
};

//------------------------------------------------------------------------
// A small deterministic generator, so that the texture is the same on every run.
struct Lcg
{
	uint32_t state = 0x1234567u;
	double next ()
	{
		state = state * 1664525u + 1013904223u;
		return (state >> 8) / 16777216.0;
	}
};

void setRgb (cairo_t* cr, const Rgb& c, double alpha = 1.0)
{
	cairo_set_source_rgba (cr, c.r, c.g, c.b, alpha);
}

void roundedRect (cairo_t* cr, double x, double y, double w, double h, double r)
{
	cairo_new_sub_path (cr);
	cairo_arc (cr, x + w - r, y + r, r, -M_PI / 2, 0);
	cairo_arc (cr, x + w - r, y + h - r, r, 0, M_PI / 2);
	cairo_arc (cr, x + r, y + h - r, r, M_PI / 2, M_PI);
	cairo_arc (cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
	cairo_close_path (cr);
}

void text (cairo_t* cr, const std::string& s, double cx, double baseline, double size, bool bold,
           const Rgb& colour, double alpha = 1.0, int align = 0)
{
	cairo_select_font_face (cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
	                        bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
	cairo_set_font_size (cr, size);
	cairo_text_extents_t e;
	cairo_text_extents (cr, s.c_str (), &e);
	double x = cx - e.x_advance / 2; // centred
	if (align < 0)
		x = cx; // left aligned at cx
	else if (align > 0)
		x = cx - e.x_advance; // right aligned at cx
	// engraved: a faint light edge below, the text above it
	cairo_move_to (cr, x, baseline + 1. / 2);
	cairo_set_source_rgba (cr, 1, 1, 1, 0.06 * alpha);
	cairo_show_text (cr, s.c_str ());
	cairo_move_to (cr, x, baseline);
	setRgb (cr, colour, alpha);
	cairo_show_text (cr, s.c_str ());
	cairo_new_path (cr);
}

// A surface of the given size in view units at scale, with the context scaled so that
// drawing is in view units.
struct Canvas
{
	cairo_surface_t* surface;
	cairo_t* cr;
	Canvas (double w, double h, double scale)
	{
		surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, static_cast<int> (std::lround (w * scale)),
		                                      static_cast<int> (std::lround (h * scale)));
		cr = cairo_create (surface);
		cairo_scale (cr, scale, scale);
	}
	~Canvas ()
	{
		cairo_destroy (cr);
		cairo_surface_destroy (surface);
	}
	bool write (const std::string& path)
	{
		cairo_surface_flush (surface);
		const bool ok = cairo_surface_write_to_png (surface, path.c_str ()) == CAIRO_STATUS_SUCCESS;
		if (!ok)
			std::fprintf (stderr, "artwork: cannot write %s\n", path.c_str ());
		return ok;
	}
};

//------------------------------------------------------------------------
void drawScrew (cairo_t* cr, double cx, double cy)
{
	cairo_new_path (cr);
	auto g = cairo_pattern_create_linear (cx - 6, cy - 6, cx + 6, cy + 6);
	cairo_pattern_add_color_stop_rgb (g, 0, 0.62, 0.64, 0.67);
	cairo_pattern_add_color_stop_rgb (g, 1, 0.22, 0.23, 0.25);
	cairo_arc (cr, cx, cy, 6, 0, 2 * M_PI);
	cairo_set_source (cr, g);
	cairo_fill_preserve (cr);
	cairo_pattern_destroy (g);
	cairo_set_source_rgba (cr, 0, 0, 0, 0.6);
	cairo_set_line_width (cr, 1);
	cairo_stroke (cr);
	// a cross head
	cairo_set_line_width (cr, 1.6);
	cairo_set_source_rgba (cr, 0.08, 0.08, 0.09, 0.9);
	for (double a : {M_PI / 5, M_PI / 5 + M_PI / 2})
	{
		cairo_move_to (cr, cx - 4 * std::cos (a), cy - 4 * std::sin (a));
		cairo_line_to (cr, cx + 4 * std::cos (a), cy + 4 * std::sin (a));
	}
	cairo_stroke (cr);
}

//------------------------------------------------------------------------
void drawPanel (cairo_t* cr, double scale)
{
	const double W = kPanelWidth, H = kPanelHeight;
	// 1. the face
	setRgb (cr, kPanel);
	cairo_paint (cr);
	// 2. brushed texture: fine horizontal streaks, one per device pixel row
	Lcg rnd;
	const double row = 1.0 / scale;
	for (double y = 0; y < H; y += row)
	{
		const double v = rnd.next ();
		cairo_set_source_rgba (cr, v > 0.5 ? 1 : 0, v > 0.5 ? 1 : 0, v > 0.5 ? 1 : 0,
		                       0.012 + 0.022 * std::fabs (v - 0.5));
		cairo_rectangle (cr, 0, y, W, row);
		cairo_fill (cr);
	}
	// 3. brand strip with an amber hairline under it
	setRgb (cr, kHeader, 0.85);
	cairo_rectangle (cr, 0, 0, W, 54);
	cairo_fill (cr);
	setRgb (cr, kAccent, 0.85);
	cairo_rectangle (cr, 0, 54, W, 1.5);
	cairo_fill (cr);
	cairo_set_source_rgba (cr, 0, 0, 0, 0.5);
	cairo_rectangle (cr, 0, 55.5, W, 1);
	cairo_fill (cr);

	// 4. section plates: raised, a light top edge and a soft shadow below
	for (const auto& p : kPlates)
	{
		const double h = kPlateBottom - kPlateTop;
		for (int i = 3; i >= 1; --i)
		{
			roundedRect (cr, p.left - i * 0.5, kPlateTop + i, p.width + i, h, 8);
			cairo_set_source_rgba (cr, 0, 0, 0, 0.12);
			cairo_fill (cr);
		}
		auto g = cairo_pattern_create_linear (0, kPlateTop, 0, kPlateBottom);
		cairo_pattern_add_color_stop_rgb (g, 0, kPlateLight.r, kPlateLight.g, kPlateLight.b);
		cairo_pattern_add_color_stop_rgb (g, 1, kPlateShade.r, kPlateShade.g, kPlateShade.b);
		roundedRect (cr, p.left, kPlateTop, p.width, h, 8);
		cairo_set_source (cr, g);
		cairo_fill (cr);
		cairo_pattern_destroy (g);
		roundedRect (cr, p.left + 0.5, kPlateTop + 0.5, p.width - 1, h - 1, 7.5);
		cairo_set_source_rgba (cr, 1, 1, 1, 0.07);
		cairo_set_line_width (cr, 1);
		cairo_stroke (cr);
		// engraved rule under the section title
		cairo_set_source_rgba (cr, 0, 0, 0, 0.55);
		cairo_rectangle (cr, p.left + 14, kTitleRuleY, p.width - 28, 1);
		cairo_fill (cr);
		cairo_set_source_rgba (cr, 1, 1, 1, 0.06);
		cairo_rectangle (cr, p.left + 14, kTitleRuleY + 1, p.width - 28, 1);
		cairo_fill (cr);
	}

	// 5. meter recesses and scales
	for (const auto& m : kMeters)
	{
		roundedRect (cr, m.left - 3, m.top - 3, m.width + 6, m.height + 6, 3);
		setRgb (cr, kWell);
		cairo_fill (cr);
		roundedRect (cr, m.left - 3.5, m.top - 3.5, m.width + 7, m.height + 7, 3.5);
		cairo_set_source_rgba (cr, 1, 1, 1, 0.08);
		cairo_set_line_width (cr, 1);
		cairo_stroke (cr);

		// Each number sits where its level is: at the lower edge of the segment that lights
		// from it (level: segment i lights from 3 i - 48 dBFS), or, for the reduction meter
		// that grows downward, at the boundary b where b / 2 dB is reached.
		const double n = m.segments;
		const double h = (m.height - (n - 1) * m.gap) / n;
		struct Mark
		{
			int position;
			const char* label;
		};
		static const Mark reductionMarks[] = {{0, "0"}, {4, "2"}, {8, "4"}, {12, "6"}};
		static const Mark levelMarks[] = {{16, "0"}, {14, "6"}, {12, "12"}, {8, "24"}, {4, "36"}, {0, "48"}};
		const Mark* first = m.reduction ? reductionMarks : levelMarks;
		const Mark* last = m.reduction ? std::end (reductionMarks) : std::end (levelMarks);
		for (const Mark* it = first; it != last; ++it)
		{
			const int b = it->position;
			double y = m.reduction ? m.top + b * (h + m.gap) - m.gap / 2
			                       : m.top + m.height - b * (h + m.gap) + m.gap / 2;
			y = std::clamp (y, m.top + 2, m.top + m.height - 2);
			// a small tick at the level and the number beside it
			cairo_set_source_rgba (cr, kEngrave.r, kEngrave.g, kEngrave.b, 0.7);
			const double tickX = m.textX < m.left ? m.left - 6 : m.left + m.width + 3;
			cairo_rectangle (cr, tickX, y - 0.5, 3, 1);
			cairo_fill (cr);
			text (cr, it->label, m.textX, y + 3.5, 9.5, true, kEngrave);
		}
	}

	// 6. rack screws
	for (double x : {22.0, W - 22.0})
		drawScrew (cr, x, 27);
}

//------------------------------------------------------------------------
// Knob film strips
struct KnobStyle
{
	const char* name;
	int detents;
	bool bipolar;     // the arc grows from the top centre
	int majorEvery;   // detents between major marks
	int minorEvery;   // detents between minor marks
};

constexpr double kKnobSize = 96;
constexpr double kStartAngle = M_PI * 0.75; // 7:30, cairo angles (clockwise from 3 o'clock)
constexpr double kSweep = M_PI * 1.5;       // 270 degrees

void drawKnobFrame (cairo_t* cr, const KnobStyle& style, int detent)
{
	const double c = kKnobSize / 2;
	const double v = static_cast<double> (detent) / (style.detents - 1);
	const double angle = kStartAngle + v * kSweep;

	// scale marks
	for (int d = 0; d < style.detents; d += style.minorEvery)
	{
		const bool major = d % style.majorEvery == 0;
		const double a = kStartAngle + kSweep * d / (style.detents - 1);
		const double r0 = major ? 40.5 : 42.5, r1 = 46.5;
		cairo_move_to (cr, c + r0 * std::cos (a), c + r0 * std::sin (a));
		cairo_line_to (cr, c + r1 * std::cos (a), c + r1 * std::sin (a));
		cairo_set_line_width (cr, major ? 1.8 : 1.0);
		setRgb (cr, kEngrave, major ? 0.95 : 0.6);
		cairo_stroke (cr);
	}

	// value track and arc
	const double arcR = 36.5;
	cairo_set_line_cap (cr, CAIRO_LINE_CAP_BUTT);
	cairo_arc (cr, c, c, arcR, kStartAngle, kStartAngle + kSweep);
	cairo_set_line_width (cr, 4);
	setRgb (cr, kWell);
	cairo_stroke (cr);
	const double from = style.bipolar ? kStartAngle + kSweep / 2 : kStartAngle;
	const double a0 = std::min (from, angle), a1 = std::max (from, angle);
	if (a1 - a0 > 1e-6)
	{
		// soft glow, then the arc
		cairo_arc (cr, c, c, arcR, a0, a1);
		cairo_set_line_width (cr, 7);
		setRgb (cr, kAccent, 0.18);
		cairo_stroke (cr);
		cairo_arc (cr, c, c, arcR, a0, a1);
		cairo_set_line_width (cr, 3);
		setRgb (cr, kAccent);
		cairo_stroke (cr);
	}
	else if (style.bipolar)
	{
		// centre detent: a short amber tick marks it
		cairo_arc (cr, c, c, arcR, from - 0.03, from + 0.03);
		cairo_set_line_width (cr, 3);
		setRgb (cr, kAccent);
		cairo_stroke (cr);
	}

	// drop shadow of the knob
	for (int i = 6; i >= 1; --i)
	{
		cairo_arc (cr, c + 1.0, c + 2.5, 29 + i * 0.8, 0, 2 * M_PI);
		cairo_set_source_rgba (cr, 0, 0, 0, 0.07);
		cairo_fill (cr);
	}
	// knurled skirt, turning with the knob
	cairo_arc (cr, c, c, 30, 0, 2 * M_PI);
	setRgb (cr, rgb (0x17181b));
	cairo_fill (cr);
	const int knurls = 40;
	for (int k = 0; k < knurls; ++k)
	{
		const double a = angle + 2 * M_PI * k / knurls;
		cairo_move_to (cr, c + 26.5 * std::cos (a), c + 26.5 * std::sin (a));
		cairo_line_to (cr, c + 29.5 * std::cos (a), c + 29.5 * std::sin (a));
		// lit from the top left
		const double light = 0.5 + 0.5 * std::cos (a - M_PI * 1.25);
		cairo_set_source_rgba (cr, 1, 1, 1, 0.05 + 0.22 * light);
		cairo_set_line_width (cr, 1.2);
		cairo_stroke (cr);
	}
	// cap: machined top, light from the top left
	auto g = cairo_pattern_create_linear (c - 22, c - 22, c + 22, c + 22);
	cairo_pattern_add_color_stop_rgb (g, 0, kKnobLight.r, kKnobLight.g, kKnobLight.b);
	cairo_pattern_add_color_stop_rgb (g, 1, kKnobDark.r, kKnobDark.g, kKnobDark.b);
	cairo_arc (cr, c, c, 25, 0, 2 * M_PI);
	cairo_set_source (cr, g);
	cairo_fill (cr);
	cairo_pattern_destroy (g);
	// concentric machining rings
	for (double r = 3; r < 24.5; r += 1.5)
	{
		cairo_arc (cr, c, c, r, 0, 2 * M_PI);
		cairo_set_source_rgba (cr, 1, 1, 1, std::fmod (r, 3.0) < 1 ? 0.03 : 0.012);
		cairo_set_line_width (cr, 0.6);
		cairo_stroke (cr);
	}
	// bevel: light upper rim, dark lower rim
	auto rim = cairo_pattern_create_linear (c, c - 25, c, c + 25);
	cairo_pattern_add_color_stop_rgba (rim, 0, 1, 1, 1, 0.35);
	cairo_pattern_add_color_stop_rgba (rim, 0.5, 1, 1, 1, 0.0);
	cairo_pattern_add_color_stop_rgba (rim, 1, 0, 0, 0, 0.5);
	cairo_arc (cr, c, c, 24.5, 0, 2 * M_PI);
	cairo_set_source (cr, rim);
	cairo_set_line_width (cr, 1.2);
	cairo_stroke (cr);
	cairo_pattern_destroy (rim);

	// pointer: a bright line from near the centre to the rim, with a dark edge
	const double p0 = 9, p1 = 23;
	cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
	cairo_move_to (cr, c + p0 * std::cos (angle), c + p0 * std::sin (angle));
	cairo_line_to (cr, c + p1 * std::cos (angle), c + p1 * std::sin (angle));
	cairo_set_line_width (cr, 5);
	cairo_set_source_rgba (cr, 0, 0, 0, 0.55);
	cairo_stroke (cr);
	cairo_move_to (cr, c + p0 * std::cos (angle), c + p0 * std::sin (angle));
	cairo_line_to (cr, c + p1 * std::cos (angle), c + p1 * std::sin (angle));
	cairo_set_line_width (cr, 3);
	setRgb (cr, kPointer);
	cairo_stroke (cr);
	cairo_set_line_cap (cr, CAIRO_LINE_CAP_BUTT);
}

bool writeKnob (const std::string& folder, const KnobStyle& style)
{
	for (double scale : {1.0, 2.0})
	{
		Canvas canvas (kKnobSize, kKnobSize * style.detents, scale);
		for (int d = 0; d < style.detents; ++d)
		{
			cairo_save (canvas.cr);
			cairo_rectangle (canvas.cr, 0, d * kKnobSize, kKnobSize, kKnobSize);
			cairo_clip (canvas.cr);
			cairo_translate (canvas.cr, 0, d * kKnobSize);
			drawKnobFrame (canvas.cr, style, d);
			cairo_restore (canvas.cr);
		}
		const std::string suffix = scale > 1 ? "#2x.png" : ".png";
		if (!canvas.write (folder + "/" + style.name + suffix))
			return false;
	}
	return true;
}

//------------------------------------------------------------------------
// Selector frames: one row per position, an LED and the position's label; the frame
// of position k has row k lit.
constexpr double kSelectorWidth = 84;
constexpr double kSelectorRow = 30;

struct SelectorStyle
{
	const char* name;
	std::vector<std::string> labels;
};

void drawSelectorFrame (cairo_t* cr, const SelectorStyle& style, int selected)
{
	const double h = kSelectorRow * style.labels.size ();
	roundedRect (cr, 0.5, 0.5, kSelectorWidth - 1, h - 1, 5);
	setRgb (cr, kWell);
	cairo_fill_preserve (cr);
	cairo_set_source_rgba (cr, 1, 1, 1, 0.08);
	cairo_set_line_width (cr, 1);
	cairo_stroke (cr);
	for (size_t i = 0; i < style.labels.size (); ++i)
	{
		const double top = i * kSelectorRow;
		const bool lit = static_cast<int> (i) == selected;
		if (i > 0)
		{
			cairo_set_source_rgba (cr, 1, 1, 1, 0.05);
			cairo_rectangle (cr, 6, top, kSelectorWidth - 12, 1);
			cairo_fill (cr);
		}
		if (lit)
		{
			// the selected row is raised a little
			roundedRect (cr, 3, top + 3, kSelectorWidth - 6, kSelectorRow - 6, 4);
			cairo_set_source_rgba (cr, 1, 1, 1, 0.07);
			cairo_fill (cr);
		}
		// LED
		const double lx = 14, ly = top + kSelectorRow / 2;
		if (lit)
		{
			for (int g = 4; g >= 1; --g)
			{
				cairo_arc (cr, lx, ly, 3.5 + g * 1.2, 0, 2 * M_PI);
				setRgb (cr, kAccent, 0.07);
				cairo_fill (cr);
			}
		}
		cairo_arc (cr, lx, ly, 3.5, 0, 2 * M_PI);
		setRgb (cr, lit ? kAccent : rgb (0x3a2a12));
		cairo_fill (cr);
		if (lit)
		{
			cairo_arc (cr, lx - 1, ly - 1, 1.3, 0, 2 * M_PI);
			cairo_set_source_rgba (cr, 1, 1, 0.9, 0.8);
			cairo_fill (cr);
		}
		text (cr, style.labels[i], 26, ly + 4.5, 12.5, true, lit ? kSelectorText : kSelectorDim, 1.0, -1);
	}
}

bool writeSelector (const std::string& folder, const SelectorStyle& style)
{
	const double frameHeight = kSelectorRow * style.labels.size ();
	const int frames = static_cast<int> (style.labels.size ());
	for (double scale : {1.0, 2.0})
	{
		Canvas canvas (kSelectorWidth, frameHeight * frames, scale);
		for (int k = 0; k < frames; ++k)
		{
			cairo_save (canvas.cr);
			cairo_rectangle (canvas.cr, 0, k * frameHeight, kSelectorWidth, frameHeight);
			cairo_clip (canvas.cr);
			cairo_translate (canvas.cr, 0, k * frameHeight);
			drawSelectorFrame (canvas.cr, style, k);
			cairo_restore (canvas.cr);
		}
		const std::string suffix = scale > 1 ? "#2x.png" : ".png";
		if (!canvas.write (folder + "/" + style.name + suffix))
			return false;
	}
	return true;
}

} // namespace

//------------------------------------------------------------------------
int main (int argc, char** argv)
{
	if (argc != 2)
	{
		std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
		return 2;
	}
	const std::string folder = argv[1];
	bool ok = true;

	for (double scale : {1.0, 2.0})
	{
		Canvas canvas (kPanelWidth, kPanelHeight, scale);
		drawPanel (canvas.cr, scale);
		ok = canvas.write (folder + (scale > 1 ? "/panel#2x.png" : "/panel.png")) && ok;
	}

	const KnobStyle knobs[] = {
	    {"knob_gain", 49, true, 12, 2},   // -12..+12 dB: major every 6 dB, minor every 1 dB
	    {"knob_amount", 41, false, 4, 2}, // 0..10: major every 1, minor every 0.5
	    {"knob_width", 41, true, 4, 2},   // -5..+5
	};
	for (const auto& k : knobs)
		ok = writeKnob (folder, k) && ok;

	const SelectorStyle selectors[] = {
	    {"selector_hpf", {"OFF", "30 Hz", "50 Hz", "70 Hz"}},
	    {"selector_lf", {"30 Hz", "50 Hz", "70 Hz", "110 Hz"}},
	    {"selector_hf", {"5 kHz", "8 kHz", "12 kHz", "18 kHz"}},
	};
	for (const auto& s : selectors)
		ok = writeSelector (folder, s) && ok;

	return ok ? 0 : 1;
}
