//------------------------------------------------------------------------
// LumBrask: reading the number at the start of a typed text.
//------------------------------------------------------------------------
#include "controller/numbertext.h"

#include "pluginterfaces/base/fstrdefs.h"
#include "pluginterfaces/base/ustring.h"

namespace Talven {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

//------------------------------------------------------------------------
// The SDK's UTF-16 to UTF-8 conversion behind UString::scanFloat throws on
// an unpaired surrogate. A text holding one is scanned from a copy in
// which each unpaired surrogate reads U+FFFD, so that a stray unit gives
// the same answer as any other non-digit instead of an exception.
//------------------------------------------------------------------------
bool isHighSurrogate (char16 c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate (char16 c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool hasUnpairedSurrogate (const char16* text)
{
	for (int32 i = 0; text[i] != 0; ++i)
	{
		if (isHighSurrogate (text[i]) && isLowSurrogate (text[i + 1]))
			++i; // a valid pair
		else if (isHighSurrogate (text[i]) || isLowSurrogate (text[i]))
			return true;
	}
	return false;
}

void copyWithoutUnpairedSurrogates (const char16* text, String128 out)
{
	constexpr int32 kLast = 127; // room for the terminating NUL
	int32 n = 0;
	for (int32 i = 0; text[i] != 0 && n < kLast; ++i)
	{
		char16 c = text[i];
		if (isHighSurrogate (c) && isLowSurrogate (text[i + 1]))
		{
			if (n + 2 > kLast)
				break; // never split a pair at the end of the copy
			out[n++] = c;
			out[n++] = text[++i];
			continue;
		}
		if (isHighSurrogate (c) || isLowSurrogate (c))
			c = 0xFFFD;
		out[n++] = c;
	}
	out[n] = 0;
}

} // namespace

//------------------------------------------------------------------------
bool scanNumber (const TChar* text, double& x)
{
	if (!hasUnpairedSurrogate (text))
		return UString (const_cast<TChar*> (text), tstrlen (text)).scanFloat (x);
	String128 copy;
	copyWithoutUnpairedSurrogates (text, copy);
	return UString (copy, 128).scanFloat (x);
}

//------------------------------------------------------------------------
} // namespace Talven
