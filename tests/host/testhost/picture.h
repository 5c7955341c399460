//------------------------------------------------------------------------
// Pictures of windows, and how alike two of them are.
//
// Two platforms draw the same editor with different engines: shapes without
// antialiasing on one, glyphs hinted apart on the other. comparePictures looks
// at two scales:
//   fine    every pixel away from an edge (a strong contrast between
//           neighbours) in either picture: the flat insides of shapes,
//           backgrounds and bitmaps. A missing control, a wrong bitmap or
//           colour, a black window change those; edge smoothing does not.
//   coarse  the averages of 4 x 4 pixel blocks, all of them, each against the
//           other picture's block at its place or up to 2 pixels beside it:
//           text and thin lines that the fine scale leaves out, and shapes
//           moved by more than that, change those; a pixel more or less along
//           an edge, or glyphs placed a pixel apart, do not.
// At each scale a fault that is small against the whole picture still shows
// as a tile where many of the compared pixels differ.
//------------------------------------------------------------------------
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TestHost {

//------------------------------------------------------------------------
struct Picture
{
	int width {0};
	int height {0};
	std::vector<uint32_t> pixels; // 0x00RRGGBB, row by row

	uint32_t at (int x, int y) const { return pixels[static_cast<size_t> (y) * width + x]; }
};

//------------------------------------------------------------------------
struct PictureTolerance
{
	/** Neighbours differing by more than this (largest channel difference) make an edge. */
	int edgeContrast {48};
	/** Pixels this close to an edge of either picture are not compared (fine scale). */
	int edgeRadius {2};
	/** The largest channel difference of two pixels that still match (fine scale). */
	int pixelTolerance {32};
	/** The largest channel difference of two block averages that still match (coarse scale). */
	int blockTolerance {48};
	/** Coarse scale: a block matches the other picture's block at its place or moved by
	    up to this many pixels (two font engines place glyphs a pixel or two apart). */
	int shiftTolerance {2};
	/** The share of compared pixels or blocks that must match. */
	double minMatching {0.97};
	/** Tiles of 16 x 16 pixels, overlapping by half: none may have more than this
	    share of its compared pixels (blocks) differing. */
	double maxTileMismatch {0.35};
};

//------------------------------------------------------------------------
struct PictureComparison
{
	struct Scale
	{
		size_t compared {0};  // pixels (fine) or blocks (coarse)
		size_t differing {0}; // of those, the ones beyond the tolerance
		double matching {0.};  // (compared - differing) / compared
		double worstTile {0.}; // largest share of differing ones in a tile
		int worstTileX {0}, worstTileY {0}; // its top left corner in pixels
	};
	bool sameSize {false};
	Scale fine, coarse;

	/** Same size, something compared, and both scales within the tolerance. */
	bool alike (const PictureTolerance& tolerance = {}) const;
	/** The figures as a line for a test's message. */
	std::string describe () const;
};

PictureComparison comparePictures (const Picture& a, const Picture& b, const PictureTolerance& tolerance = {});

//------------------------------------------------------------------------
} // namespace TestHost
