//------------------------------------------------------------------------
// The module's resource folder, found from the path of its binary.
//------------------------------------------------------------------------
#include "public.sdk/source/main/moduleinit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Steinberg;

//------------------------------------------------------------------------
TEST (ModuleResourceFolder, IsTheBundlesResourcesBesideTheArchitectureFolder)
{
	// Each case pairs a binary path with the resource folder the test expects for it; an empty
	// folder means the path does not sit in a bundle's Contents/<architecture> layout.
	struct Case
	{
		const char* binary;
		const char* folder;
	};
	// The accepted cases drop the file name and the architecture folder and put Resources in their
	// place, but only when the parent is exactly a component named Contents. "Other",
	// "MyContents", a missing architecture folder or an empty one (the double slash) all give "".
	// Relative paths and UTF-8 bytes pass through unchanged, and on Windows either separator
	// counts, with the separators before Resources kept as they were.
	const Case cases[] = {
	    {"/usr/lib/vst3/A.vst3/Contents/x86_64-linux/A.so", "/usr/lib/vst3/A.vst3/Contents/Resources"},
	    {"A.vst3/Contents/x86_64-linux/A.so", "A.vst3/Contents/Resources"},
	    {"Contents/x86_64-linux/A.so", "Contents/Resources"},
	    {"/home/u/.vst3/Caf\xc3\xa9 \xe2\x98\x95.vst3/Contents/x86_64-linux/x.so",
	     "/home/u/.vst3/Caf\xc3\xa9 \xe2\x98\x95.vst3/Contents/Resources"},
	    // Not inside a bundle.
	    {"/usr/lib/A.so", ""},
	    {"/A.vst3/Other/x86_64-linux/A.so", ""},
	    {"/A.vst3/MyContents/x86_64-linux/A.so", ""},
	    {"/A.vst3/Contents/A.so", ""},
	    {"/A.vst3/Contents//A.so", ""},
	    {"A.so", ""},
	    {"", ""},
	    {"/", ""},
#if defined(_WIN32)
	    {"C:\\Program Files\\Common Files\\VST3\\A.vst3\\Contents\\x86_64-win\\A.vst3",
	     "C:\\Program Files\\Common Files\\VST3\\A.vst3\\Contents\\Resources"},
	    {"Z:/b/A.vst3/Contents/x86_64-win/A.vst3", "Z:/b/A.vst3/Contents/Resources"},
	    {"C:\\A.vst3\\Contents/x86_64-win\\A.vst3", "C:\\A.vst3\\Contents/Resources"},
	    {"C:\\A.vst3\\x86_64-win\\A.vst3", ""},
#else
	    // A backslash is an ordinary character of a Linux file name.
	    {"/b/A.vst3\\Contents\\x86_64-linux\\A.so", ""},
#endif
	};
	// Streaming c.binary names the failing input in the message.
	for (const auto& c : cases)
		EXPECT_EQ (resourceFolderOfBinary (c.binary), c.folder) << c.binary;
}

//------------------------------------------------------------------------
} // namespace
