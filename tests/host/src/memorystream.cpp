//------------------------------------------------------------------------
// MemoryStream: an IBStream over a byte vector, with fault variants.
//------------------------------------------------------------------------
#include "testhost/memorystream.h"

#include <algorithm>
#include <cstring>

namespace TestHost {

using namespace Steinberg;

//------------------------------------------------------------------------
MemoryStream::MemoryStream (std::vector<std::uint8_t> bytes) : data (std::move (bytes))
{
}

//------------------------------------------------------------------------
std::vector<std::uint8_t> MemoryStream::int32Bytes (std::initializer_list<std::int32_t> values)
{
	return int32Bytes (std::vector<std::int32_t> (values));
}

//------------------------------------------------------------------------
std::vector<std::uint8_t> MemoryStream::int32Bytes (const std::vector<std::int32_t>& values)
{
	std::vector<std::uint8_t> bytes;
	bytes.reserve (values.size () * 4);
	for (std::int32_t v : values)
	{
		// Each value is written little-endian: -2 is 0xFFFFFFFE and becomes FE FF FF FF.
		const auto u = static_cast<std::uint32_t> (v);
		for (int shift = 0; shift < 32; shift += 8)
			bytes.push_back (static_cast<std::uint8_t> ((u >> shift) & 0xFF));
	}
	return bytes;
}

//------------------------------------------------------------------------
std::vector<std::int32_t> MemoryStream::int32s () const
{
	std::vector<std::int32_t> values;
	// Trailing bytes that do not make a whole group of four are ignored.
	for (size_t i = 0; i + 4 <= data.size (); i += 4)
	{
		std::uint32_t u = 0;
		// Rebuilds the value from the highest byte down, which reverses the little-endian layout
		// of int32Bytes.
		for (int k = 3; k >= 0; --k)
			u = (u << 8) | data[i + static_cast<size_t> (k)];
		values.push_back (static_cast<std::int32_t> (u));
	}
	return values;
}

//------------------------------------------------------------------------
void MemoryStream::setBytes (std::vector<std::uint8_t> bytes)
{
	// Resets the position but keeps any read or write limit; clear() resets those too.
	data = std::move (bytes);
	pos = 0;
}

//------------------------------------------------------------------------
void MemoryStream::clear ()
{
	data.clear ();
	pos = 0;
	readLimit = -1;
	writeLimit = -1;
}

//------------------------------------------------------------------------
tresult PLUGIN_API MemoryStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
	// The count is zeroed first so that even a rejected call reports 0 bytes read.
	if (numBytesRead)
		*numBytesRead = 0;
	if (numBytes < 0 || (numBytes > 0 && !buffer))
		return kInvalidArgument;

	std::int64_t end = size ();
	// A non-negative readLimit hides bytes at or after it: size 10, readLimit 6, pos 4 and a
	// request for 5 reads 2.
	if (readLimit >= 0)
		end = std::min (end, readLimit);
	// The position may lie past the end after a seek, giving 0 available; the read still returns
	// kResultOk with 0 bytes.
	const std::int64_t available = std::max<std::int64_t> (0, end - pos);
	const auto n = static_cast<int32> (std::min<std::int64_t> (numBytes, available));
	if (n > 0)
		std::memcpy (buffer, data.data () + pos, static_cast<size_t> (n));
	pos += n;
	if (numBytesRead)
		*numBytesRead = n;
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API MemoryStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
	if (numBytesWritten)
		*numBytesWritten = 0;
	if (numBytes < 0 || (numBytes > 0 && !buffer))
		return kInvalidArgument;

	std::int64_t n = numBytes;
	// A non-negative writeLimit cuts the write short without an error: limit 8, pos 6 and 5 bytes
	// writes 2 and still returns kResultOk.
	if (writeLimit >= 0)
		n = std::min<std::int64_t> (n, std::max<std::int64_t> (0, writeLimit - pos));
	if (n > 0)
	{
		// A test stream has no business growing past a gigabyte.
		if (pos > (std::int64_t (1) << 30) - n)
			return kOutOfMemory;
		// Writing past the end after a seek zero-fills the gap: size 4, pos 10 and 2 bytes give
		// size 12 with bytes 4 to 9 zero.
		if (pos + n > size ())
			data.resize (static_cast<size_t> (pos + n), 0);
		std::memcpy (data.data () + pos, buffer, static_cast<size_t> (n));
		pos += n;
	}
	if (numBytesWritten)
		*numBytesWritten = static_cast<int32> (n);
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API MemoryStream::seek (int64 offset, int32 mode, int64* result)
{
	std::int64_t base = 0;
	switch (mode)
	{
		case kIBSeekSet: base = 0; break;
		case kIBSeekCur: base = pos; break;
		case kIBSeekEnd: base = size (); break;
		default: return kInvalidArgument;
	}
	// There is no upper bound, so the position may go past the end; a negative target is rejected
	// and leaves the position unchanged.
	const std::int64_t target = base + offset;
	if (target < 0)
		return kInvalidArgument;
	pos = target;
	if (result)
		*result = pos;
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API MemoryStream::tell (int64* position)
{
	if (!position)
		return kInvalidArgument;
	*position = pos;
	return kResultOk;
}

//------------------------------------------------------------------------
tresult PLUGIN_API MemoryStream::queryInterface (const TUID iid, void** obj)
{
	if (!obj)
		return kInvalidArgument;
	*obj = nullptr;
	if (!iid)
		return kInvalidArgument;
	// A successful query adds a reference that the caller must release.
	if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, IBStream::iid))
	{
		addRef ();
		*obj = static_cast<IBStream*> (this);
		return kResultOk;
	}
	return kNoInterface;
}

//------------------------------------------------------------------------
} // namespace TestHost
