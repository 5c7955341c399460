//------------------------------------------------------------------------
// lumbrask_snapshot <resource folder> <output.png> [zoom] [content scale]
// Renders the editor, with a few settings turned and the meters fed, to a PNG.
//------------------------------------------------------------------------
#include "editorsnapshot.h"

#include "params.h"

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
	if (argc < 3 || argc > 5)
	{
		std::fprintf (stderr, "usage: %s <resource folder> <output.png> [zoom] [content scale]\n",
		              argv[0]);
		return 2;
	}
	const double zoom = argc > 3 ? std::atof (argv[3]) : 1.0;
	const double scale = argc > 4 ? std::atof (argv[4]) : 1.0;
	Talven::EditorSnapshot snapshot;
	std::string error;
	if (!snapshot.load (argv[1], error))
	{
		std::fprintf (stderr, "snapshot: %s\n", error.c_str ());
		return 1;
	}
	// a plausible mastering setting
	snapshot.setParameter (Talven::kParamHpf, 1.0 / 3.0);    // 30 Hz
	snapshot.setParameter (Talven::kParamColor, 14.0 / 40.0); // 3.50
	snapshot.setParameter (Talven::kParamLfShape, 27.0 / 48.0); // +1.5 dB
	snapshot.setParameter (Talven::kParamHfShape, 28.0 / 48.0); // +2 dB
	snapshot.setParameter (Talven::kParamShave, 10.0 / 40.0);  // 2.50
	snapshot.setParameter (Talven::kParamWiden, 24.0 / 40.0);  // +1
	snapshot.setParameter (Talven::kParamOutputGain, 26.0 / 48.0); // +1 dB
	Talven::feedMeters (snapshot);
	if (!snapshot.render (argv[2], zoom, scale))
	{
		std::fprintf (stderr, "snapshot: cannot write %s\n", argv[2]);
		return 1;
	}
	return 0;
}
