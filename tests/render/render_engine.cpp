//------------------------------------------------------------------------
// The fixed render (renderscenario.h) through the DSP engine itself, as the
// processor drives it: sample-rate set-up, the current steps, reset, then
// per block the block's steps and the block.
//
//   lumbrask_render_engine <output file>
//   lumbrask_render_engine --setups <output file>
//   lumbrask_render_engine --setups --expect <file>
//
// --setups writes (or compares) the set-up of every single setting instead:
// at each of a range of sample rates, each parameter at each of its steps,
// the engine's control targets and coefficients, whose set-up math (tangents,
// powers, exponentials) is computed in double precision.
//
// Built with the platform's tolerance draw, and once more on Linux with the
// Windows draw (LUMBRASK_WINDOWS_TOLERANCES), to stand for the Windows engine.
//------------------------------------------------------------------------
#include "renderscenario.h"

#include "dsp/dspengine.h"
#include "dsp/tolerancedraw.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace Talven;

constexpr double kSetupRates[] = {8000.0,  11025.0, 22050.0, 32000.0,  44100.0,
                                  48000.0, 88200.0, 96000.0, 176400.0, 192000.0};

void appendFloat (std::vector<std::uint32_t>& out, float v)
{
	std::uint32_t bits;
	std::memcpy (&bits, &v, 4);
	out.push_back (bits);
}

/** The set-up figures of one engine: every smoothed value and every coefficient. */
void appendSetup (std::vector<std::uint32_t>& out, DspEngine& e)
{
	for (SmoothedValue* v : e.smoothedValues ())
	{
		appendFloat (out, v->current);
		appendFloat (out, v->target);
		appendFloat (out, v->coefficient);
	}
	for (const auto& c : e.colorStages)
	{
		appendFloat (out, c.highPassCoef);
		appendFloat (out, c.attackCoef);
		appendFloat (out, c.releaseCoef);
	}
	const ShaveStage& shave = e.shaveStage;
	for (int ch = 0; ch < 2; ++ch)
	{
		appendFloat (out, shave.detectorCoef[ch]);
		appendFloat (out, shave.cutCoef[ch]);
	}
	appendFloat (out, shave.attackCoef);
	appendFloat (out, shave.fastReleaseCoef);
	appendFloat (out, shave.slowReleaseCoef);
	appendFloat (out, e.widenStage.sideLowPassCoef);
	appendFloat (out, e.widenStage.gainLeft);
	appendFloat (out, e.widenStage.gainRight);
	appendFloat (out, e.hissSource.lowPassCoef);
	for (double t : e.tolerances)
	{
		std::uint64_t bits;
		std::memcpy (&bits, &t, 8);
		out.push_back (static_cast<std::uint32_t> (bits));
		out.push_back (static_cast<std::uint32_t> (bits >> 32));
	}
}

/** One record per rate, parameter and step; each record's label beside it. */
void makeSetups (std::vector<std::vector<std::uint32_t>>& records, std::vector<std::string>& labels)
{
	auto engine = std::make_unique<DspEngine> ();
	for (double rate : kSetupRates)
	{
		for (ParamID id = 0; id < 10; ++id)
		{
			for (int32 step = 0; step < kParamSpecs[id].stepCount; ++step)
			{
				ParamSteps steps;
				*steps.stepFor (id) = step;
				engine->setParams (steps);
				engine->setSampleRate (rate);
				records.emplace_back ();
				appendSetup (records.back (), *engine);
				labels.push_back (std::to_string (static_cast<int> (rate)) + " Hz, parameter " +
				                  std::to_string (id) + " at step " + std::to_string (step));
			}
		}
	}
}

int setups (const char* path, bool expect)
{
	std::vector<std::vector<std::uint32_t>> records;
	std::vector<std::string> labels;
	makeSetups (records, labels);
	std::vector<std::uint32_t> all;
	for (const auto& r : records)
		all.insert (all.end (), r.begin (), r.end ());

	if (!expect)
	{
		FILE* f = std::fopen (path, "wb");
		const bool ok = f && std::fwrite (all.data (), 4, all.size (), f) == all.size ();
		if (!f || std::fclose (f) != 0 || !ok)
		{
			std::fprintf (stderr, "cannot write %s\n", path);
			return 1;
		}
		std::printf ("engine set-ups: %zu settings to %s\n", records.size (), path);
		return 0;
	}

	std::vector<std::uint32_t> stored (all.size () + 1);
	FILE* f = std::fopen (path, "rb");
	if (!f)
	{
		std::fprintf (stderr, "cannot open %s\n", path);
		return 1;
	}
	const size_t got = std::fread (stored.data (), 4, stored.size (), f);
	std::fclose (f);
	if (got != all.size ())
	{
		std::fprintf (stderr, "%s holds %zu words, the set-ups %zu\n", path, got, all.size ());
		return 1;
	}
	size_t differing = 0, offset = 0;
	for (size_t r = 0; r < records.size (); ++r)
	{
		for (size_t k = 0; k < records[r].size (); ++k)
		{
			if (records[r][k] != stored[offset + k] && differing++ < 5)
				std::fprintf (stderr, "differs: %s, figure %zu: 0x%08x vs 0x%08x\n", labels[r].c_str (), k,
				              records[r][k], stored[offset + k]);
		}
		offset += records[r].size ();
	}
	if (differing)
	{
		std::fprintf (stderr, "%zu figures differ\n", differing);
		return 1;
	}
	std::printf ("engine set-ups: %zu settings equal %s bit for bit\n", records.size (), path);
	return 0;
}

} // namespace

int main (int argc, char** argv)
{
	if (argc >= 3 && std::strcmp (argv[1], "--setups") == 0)
	{
		const bool expect = argc == 4 && std::strcmp (argv[2], "--expect") == 0;
		if (argc == 3 || expect)
			return setups (argv[argc - 1], expect);
	}
	if (argc != 2)
	{
		std::fprintf (stderr, "usage: %s <output file> | --setups [--expect] <file>\n", argv[0]);
		return 2;
	}

	std::vector<float> inL, inR;
	Render::makeInput (inL, inR);
	std::vector<float> outL (inL.size ()), outR (inR.size ());

	DspEngineHolder holder;
	holder.setSampleRate (Render::kSampleRate);
	holder.setParams (ParamSteps ());
	holder.reset ();

	size_t offset = 0;
	for (size_t b = 0; b < Render::kBlocks.size (); ++b)
	{
		const auto s = Render::settingOf (static_cast<int> (b));
		ParamSteps steps;
		for (ParamID id = 0; id < 10; ++id)
			*steps.stepFor (id) = s[id];
		holder.setParams (steps);
		const int n = Render::kBlocks[b];
		holder.process ({inL.data () + offset, inR.data () + offset}, {outL.data () + offset, outR.data () + offset},
		                n);
		offset += static_cast<size_t> (n);
	}

	if (!Render::writeRender (argv[1], outL, outR))
	{
		std::fprintf (stderr, "cannot write %s\n", argv[1]);
		return 1;
	}
	std::printf ("engine render (%s tolerance draw): %zu frames to %s\n",
	             kPlatformToleranceRule == ToleranceRule::Windows ? "Windows" : "Linux", outL.size (), argv[1]);
	return 0;
}
