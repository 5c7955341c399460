// comparePictures: the same scene drawn with and without antialiasing is alike;
// a missing shape, a shifted or scaled scene, a black window are not.
#include "testhost/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace TestHost;

constexpr uint32_t kBackground = 0x282C34, kKnob = 0xC87828, kPanel = 0xB0B8C0;

struct Scene
{
	double scale {1.};
	double shiftX {0.};
	bool smooth {true};
	bool withKnob {true};
	bool withLabel {true};
};

/** A panel, a knob (a disc) and a label (thin strokes, as glyphs) on a background, drawn with 4x4
    supersampling (smooth) or by pixel centres only. */
Picture draw (const Scene& s)
{
	Picture p;
	p.width = static_cast<int> (std::lround (160 * s.scale));
	p.height = static_cast<int> (std::lround (96 * s.scale));
	auto colourAt = [&] (double x, double y) {
		x = x / s.scale - s.shiftX;
		y /= s.scale;
		if (s.withKnob && std::hypot (x - 50., y - 40.) < 22.)
			return kKnob;
		if (x >= 90. && x < 150. && y >= 20. && y < 70.)
			return kPanel;
		if (s.withLabel && x >= 10. && x < 70. && y >= 78. && y < 90. && std::fmod (x - 10., 4.) < 2.)
			return kPanel; // a label: glyph-like strokes
		return kBackground;
	};
	const int n = s.smooth ? 4 : 1;
	for (int y = 0; y < p.height; ++y)
		for (int x = 0; x < p.width; ++x)
		{
			unsigned sum[3] {};
			for (int sy = 0; sy < n; ++sy)
				for (int sx = 0; sx < n; ++sx)
				{
					const auto c = colourAt (x + (sx + .5) / n, y + (sy + .5) / n);
					for (int ch = 0; ch < 3; ++ch)
						sum[ch] += (c >> (8 * ch)) & 0xFF;
				}
			uint32_t c = 0;
			for (int ch = 0; ch < 3; ++ch)
				c |= ((sum[ch] + n * n / 2) / (n * n)) << (8 * ch);
			p.pixels.push_back (c);
		}
	return p;
}

TEST (ComparePictures, PassesEdgeSmoothingAndCatchesRealFaults)
{
	const auto reference = draw ({});
	struct Case
	{
		const char* name;
		std::function<Picture ()> make;
		bool alike;
	};
	const std::vector<Case> cases {
	    {"the same picture", [] { return draw ({}); }, true},
	    {"edges without antialiasing", [] { return draw ({1., 0., false}); }, true},
	    {"slightly different colours",
	     [] {
		     auto p = draw ({1., 0., false});
		     for (auto& c : p.pixels)
			     c = (c & 0xFFFF00) | std::min<uint32_t> ((c & 0xFF) + 12, 0xFF);
		     return p;
	     },
	     true},
	    {"the scene a pixel to the right", [] { return draw ({1., 1., false}); }, true},
	    {"the knob missing", [] { return draw ({1., 0., false, false}); }, false},
	    {"the label missing", [] { return draw ({1., 0., false, true, false}); }, false},
	    {"the scene shifted by 6 pixels", [] { return draw ({1., 6., false}); }, false},
	    {"a black window", [] { return Picture {160, 96, std::vector<uint32_t> (160 * 96, 0)}; }, false},
	    {"another size", [] { return draw ({1.25, 0., false}); }, false},
	    {"an empty picture", [] { return Picture {}; }, false}};
	for (const auto& c : cases)
	{
		const auto result = comparePictures (c.make (), reference);
		EXPECT_EQ (result.alike (), c.alike) << c.name << ": " << result.describe ();
	}
}

TEST (ComparePictures, ASmallFaultShowsInItsTile)
{
	// a patch of 12 x 12 pixels is under 1 % of the picture, but owns its tile
	auto broken = draw ({1., 0., false});
	for (int y = 100; y < 112; ++y)
		for (int x = 60; x < 72; ++x)
			broken.pixels[static_cast<size_t> (y - 64) * broken.width + x + 60] = kKnob;
	const auto result = comparePictures (broken, draw ({}));
	EXPECT_GT (result.fine.matching, 0.99) << result.describe ();
	EXPECT_FALSE (result.alike ()) << result.describe ();
	// the worst tile holds the patch's centre
	EXPECT_LE (result.fine.worstTileX, 126);
	EXPECT_GT (result.fine.worstTileX + 16, 126);
	EXPECT_LE (result.fine.worstTileY, 42);
	EXPECT_GT (result.fine.worstTileY + 16, 42);
}

} // namespace
