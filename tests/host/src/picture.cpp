//------------------------------------------------------------------------
// Pictures: see testhost/picture.h.
//------------------------------------------------------------------------
#include "testhost/picture.h"

#include <algorithm>
#include <cstdlib>

namespace TestHost {

namespace {

constexpr int kBlock = 4; // coarse scale: block size in pixels
constexpr int kTile = 16; // tile size in pixels

int channelDifference (uint32_t a, uint32_t b)
{
	int d = 0;
	for (int shift : {0, 8, 16})
		d = std::max (d, std::abs (static_cast<int> ((a >> shift) & 0xFF) - static_cast<int> ((b >> shift) & 0xFF)));
	return d;
}

/** Marks the pixels within radius of an edge of the picture (mask is width * height). */
void markEdges (const Picture& p, int contrast, int radius, std::vector<uint8_t>& mask)
{
	const auto index = [&] (int x, int y) { return static_cast<size_t> (y) * p.width + x; };
	std::vector<uint8_t> edge (mask.size (), 0), wide (mask.size (), 0);
	for (int y = 0; y < p.height; ++y)
		for (int x = 0; x < p.width; ++x)
		{
			const auto c = p.at (x, y);
			if (x + 1 < p.width && channelDifference (c, p.at (x + 1, y)) > contrast)
				edge[index (x, y)] = edge[index (x + 1, y)] = 1;
			if (y + 1 < p.height && channelDifference (c, p.at (x, y + 1)) > contrast)
				edge[index (x, y)] = edge[index (x, y + 1)] = 1;
		}
	// widen by radius: along rows, then along columns
	for (int y = 0; y < p.height; ++y)
		for (int x = 0; x < p.width; ++x)
			if (edge[index (x, y)])
				for (int dx = std::max (0, x - radius); dx <= std::min (p.width - 1, x + radius); ++dx)
					wide[index (dx, y)] = 1;
	for (int y = 0; y < p.height; ++y)
		for (int x = 0; x < p.width; ++x)
			if (wide[index (x, y)])
				for (int dy = std::max (0, y - radius); dy <= std::min (p.height - 1, y + radius); ++dy)
					mask[index (x, dy)] = 1;
}

/** Averages of a picture over any rectangle, from summed-area tables per channel. */
class BoxAverages
{
public:
	explicit BoxAverages (const Picture& p) : w1 (static_cast<size_t> (p.width) + 1)
	{
		for (auto& t : sums)
			t.assign (w1 * (p.height + 1), 0);
		for (int y = 0; y < p.height; ++y)
			for (int x = 0; x < p.width; ++x)
				for (int ch = 0; ch < 3; ++ch)
				{
					auto& t = sums[ch];
					const size_t i = (y + 1) * w1 + x + 1;
					t[i] = ((p.at (x, y) >> (8 * ch)) & 0xFF) + t[i - 1] + t[i - w1] - t[i - w1 - 1];
				}
	}
	/** The average colour of [x0, x1) x [y0, y1), which must lie inside the picture. */
	uint32_t operator() (int x0, int y0, int x1, int y1) const
	{
		const size_t n = static_cast<size_t> (x1 - x0) * (y1 - y0);
		uint32_t c = 0;
		for (int ch = 0; ch < 3; ++ch)
		{
			const auto& t = sums[ch];
			const size_t sum = t[y1 * w1 + x1] + t[y0 * w1 + x0] - t[y0 * w1 + x1] - t[y1 * w1 + x0];
			c |= static_cast<uint32_t> ((sum + n / 2) / n) << (8 * ch);
		}
		return c;
	}

private:
	size_t w1;
	std::vector<size_t> sums[3];
};

/** Counts and tiles of one scale. compared / differing are flags per element of a
    width x height grid whose elements are unit pixels wide. */
PictureComparison::Scale score (const std::vector<uint8_t>& compared, const std::vector<uint8_t>& differing,
                                int width, int height, int unit, size_t minTileCount)
{
	PictureComparison::Scale s;
	// summed-area tables of both flags
	const size_t w1 = static_cast<size_t> (width) + 1;
	std::vector<size_t> sumCompared (w1 * (height + 1), 0), sumDiffering (sumCompared);
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			const size_t i = static_cast<size_t> (y) * width + x, t = (y + 1) * w1 + x + 1;
			s.compared += compared[i];
			s.differing += differing[i];
			sumCompared[t] = compared[i] + sumCompared[t - 1] + sumCompared[t - w1] - sumCompared[t - w1 - 1];
			sumDiffering[t] = differing[i] + sumDiffering[t - 1] + sumDiffering[t - w1] - sumDiffering[t - w1 - 1];
		}
	if (s.compared)
		s.matching = static_cast<double> (s.compared - s.differing) / s.compared;
	const auto sum = [&] (const std::vector<size_t>& table, int x0, int y0, int x1, int y1) {
		return table[y1 * w1 + x1] + table[y0 * w1 + x0] - table[y0 * w1 + x1] - table[y1 * w1 + x0];
	};
	// tiles overlapping by half, so that a fault lies whole inside one of them
	const int tile = std::max (kTile / unit, 2);
	for (int y0 = 0; y0 < height; y0 += tile / 2)
		for (int x0 = 0; x0 < width; x0 += tile / 2)
		{
			const int x1 = std::min (x0 + tile, width), y1 = std::min (y0 + tile, height);
			const size_t n = sum (sumCompared, x0, y0, x1, y1);
			if (n < minTileCount)
				continue;
			const double share = static_cast<double> (sum (sumDiffering, x0, y0, x1, y1)) / n;
			if (share > s.worstTile)
			{
				s.worstTile = share;
				s.worstTileX = x0 * unit;
				s.worstTileY = y0 * unit;
			}
		}
	return s;
}

} // namespace

//------------------------------------------------------------------------
PictureComparison comparePictures (const Picture& a, const Picture& b, const PictureTolerance& t)
{
	PictureComparison result;
	const size_t n = static_cast<size_t> (std::max (a.width, 0)) * static_cast<size_t> (std::max (a.height, 0));
	result.sameSize = a.width == b.width && a.height == b.height && a.pixels.size () == n && b.pixels.size () == n;
	if (!result.sameSize || n == 0)
		return result;
	// fine: pixels away from edges
	std::vector<uint8_t> compared (n, 0), differing (n, 0);
	markEdges (a, t.edgeContrast, t.edgeRadius, compared);
	markEdges (b, t.edgeContrast, t.edgeRadius, compared);
	for (size_t i = 0; i < n; ++i)
	{
		compared[i] = !compared[i];
		differing[i] = compared[i] && channelDifference (a.pixels[i], b.pixels[i]) > t.pixelTolerance;
	}
	result.fine = score (compared, differing, a.width, a.height, 1, kTile * kTile / 8);
	// coarse: every block of each picture, against the other's block at the same place or
	// moved by up to shiftTolerance pixels (the best of them); both ways, so that neither
	// picture's detail can hide beside a moved block
	const BoxAverages averageA (a), averageB (b);
	const int blocksX = (a.width + kBlock - 1) / kBlock, blocksY = (a.height + kBlock - 1) / kBlock;
	const size_t m = static_cast<size_t> (blocksX) * blocksY;
	compared.assign (m, 1);
	differing.assign (m, 0);
	const int r = std::max (t.shiftTolerance, 0);
	auto matches = [&] (const BoxAverages& one, const BoxAverages& other, int x0, int y0, int x1, int y1) {
		const auto c = one (x0, y0, x1, y1);
		for (int dy = -r; dy <= r; ++dy)
			for (int dx = -r; dx <= r; ++dx)
				if (x0 + dx >= 0 && y0 + dy >= 0 && x1 + dx <= a.width && y1 + dy <= a.height &&
				    channelDifference (c, other (x0 + dx, y0 + dy, x1 + dx, y1 + dy)) <= t.blockTolerance)
					return true;
		return false;
	};
	for (int by = 0; by < blocksY; ++by)
		for (int bx = 0; bx < blocksX; ++bx)
		{
			const int x0 = bx * kBlock, y0 = by * kBlock;
			const int x1 = std::min (x0 + kBlock, a.width), y1 = std::min (y0 + kBlock, a.height);
			differing[static_cast<size_t> (by) * blocksX + bx] =
			    !matches (averageA, averageB, x0, y0, x1, y1) || !matches (averageB, averageA, x0, y0, x1, y1);
		}
	result.coarse = score (compared, differing, blocksX, blocksY, kBlock, 4);
	return result;
}

bool PictureComparison::alike (const PictureTolerance& t) const
{
	auto within = [&] (const Scale& s) {
		return s.compared > 0 && s.matching >= t.minMatching && s.worstTile <= t.maxTileMismatch;
	};
	return sameSize && within (fine) && within (coarse);
}

std::string PictureComparison::describe () const
{
	if (!sameSize)
		return "the pictures differ in size";
	auto text = [] (const char* name, const Scale& s) {
		return std::string (name) + ": " + std::to_string (s.differing) + " of " + std::to_string (s.compared) +
		       " differ (" + std::to_string (100. * (1. - s.matching)) + " %), worst tile at (" +
		       std::to_string (s.worstTileX) + ", " + std::to_string (s.worstTileY) + ") with " +
		       std::to_string (100. * s.worstTile) + " %";
	};
	return text ("fine (pixels away from edges)", fine) + "; " + text ("coarse (4 x 4 blocks)", coarse);
}

//------------------------------------------------------------------------
} // namespace TestHost
