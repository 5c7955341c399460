//------------------------------------------------------------------------
// A DLL that takes tan from the C library: the module check must refuse it.
//------------------------------------------------------------------------
#include <cmath>

extern "C" __declspec (dllexport) double fixtureTangent (double x)
{
	return std::tan (x);
}
