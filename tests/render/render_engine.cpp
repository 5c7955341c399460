//------------------------------------------------------------------------
// The fixed render (renderscenario.h) through the DSP engine itself, as the
// processor drives it: sample-rate set-up, the current steps, reset, then
// per block the block's steps and the block.
//
//   lumbrask_render_engine <output file>
//
// Built with the platform's tolerance draw, and once more on Linux with the
// Windows draw (LUMBRASK_WINDOWS_TOLERANCES), to stand for the Windows engine.
//------------------------------------------------------------------------
#include "renderscenario.h"

#include "dsp/dspengine.h"
#include "dsp/tolerancedraw.h"

#include <cstdio>

int main (int argc, char** argv)
{
	using namespace Talven;
	if (argc != 2)
	{
		std::fprintf (stderr, "usage: %s <output file>\n", argv[0]);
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
