//------------------------------------------------------------------------
// The fixed render (renderscenario.h) through a built bundle, loaded and
// driven by the test host as a host does: stereo buses, setupProcessing at
// the render's rate, each block's settings as parameter changes at offset 0.
//
//   lumbrask_render_bundle <bundle folder> <output file>
//   lumbrask_render_bundle <bundle folder> --expect <file>
//
// With --expect it compares the render with a file written before (by the
// engine render) and fails on the first bit that differs.
//------------------------------------------------------------------------
#include "renderscenario.h"

#include "testhost/testhost.h"

#include <cstdio>
#include <cstring>

namespace {

// The processor's class ID as the host sees it (see tests/plugin/plugintest.h).
#if defined(_WIN32)
const Steinberg::TUID kProcessorCid = {'\x85', '\x9A', '\x69', '\xDA', '\x6F', '\xEC', '\xFD', '\x0C',
                                       '\x80', '\xD5', '\x9D', '\xF1', '\x4D', '\x45', '\x1A', '\x26'};
#else
const Steinberg::TUID kProcessorCid = {'\xDA', '\x69', '\x9A', '\x85', '\xEC', '\x6F', '\x0C', '\xFD',
                                       '\x80', '\xD5', '\x9D', '\xF1', '\x4D', '\x45', '\x1A', '\x26'};
#endif

} // namespace

int main (int argc, char** argv)
{
	using namespace Steinberg;
	const bool expect = argc == 4 && std::strcmp (argv[2], "--expect") == 0;
	if (argc != 3 && !expect)
	{
		std::fprintf (stderr, "usage: %s <bundle> <output file> | <bundle> --expect <file>\n", argv[0]);
		return 2;
	}
	const std::string file = argv[argc - 1];

	std::vector<float> inL, inR;
	Render::makeInput (inL, inR);
	std::vector<float> outL (inL.size ()), outR (inR.size ());
	{
		TestHost::PluginModule module;
		if (!module.load (argv[1]))
		{
			std::fprintf (stderr, "%s\n", module.error ().c_str ());
			return 1;
		}
		TestHost::HostContext context;
		TestHost::ProcessorSession session;
		if (!session.create (module, kProcessorCid) ||
		    session.start (&context, Render::kSampleRate, Render::kMaxBlock) != kResultOk)
		{
			std::fprintf (stderr, "cannot start the processor: %s\n", session.error ().c_str ());
			return 1;
		}
		TestHost::ProcessHarness harness (2, 2, Render::kMaxBlock);
		size_t offset = 0;
		for (size_t b = 0; b < Render::kBlocks.size (); ++b)
		{
			const auto s = Render::settingOf (static_cast<int> (b));
			for (Vst::ParamID id = 0; id < 10; ++id)
				harness.inputChanges ().addChange (id, static_cast<double> (s[id]) / (Render::kStepCounts[id] - 1), 0);
			const int n = Render::kBlocks[b];
			std::memcpy (harness.input (0), inL.data () + offset, sizeof (float) * static_cast<size_t> (n));
			std::memcpy (harness.input (1), inR.data () + offset, sizeof (float) * static_cast<size_t> (n));
			if (harness.process (session.processor (), n) != kResultOk)
			{
				std::fprintf (stderr, "process failed at block %zu\n", b);
				return 1;
			}
			std::memcpy (outL.data () + offset, harness.output (0), sizeof (float) * static_cast<size_t> (n));
			std::memcpy (outR.data () + offset, harness.output (1), sizeof (float) * static_cast<size_t> (n));
			offset += static_cast<size_t> (n);
		}
		session.release ();
	}

	if (expect)
	{
		if (!Render::compareRender (file, outL, outR))
			return 1;
		std::printf ("bundle render: %zu frames equal %s bit for bit\n", outL.size (), file.c_str ());
		return 0;
	}
	if (!Render::writeRender (file, outL, outR))
	{
		std::fprintf (stderr, "cannot write %s\n", file.c_str ());
		return 1;
	}
	std::printf ("bundle render: %zu frames to %s\n", outL.size (), file.c_str ());
	return 0;
}
